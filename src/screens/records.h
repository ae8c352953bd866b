// The device's own achievements and leaderboards screens, which stand in for the platform's views where
// no game-services platform exists. Both wear the menu's backdrop, and their "Back" returns to the
// screen that opened them as it was left.
#pragma once

#include <string>

#include "services/device_records.h"
#include "ui/widgets.h"

namespace qm {

// Every achievement with its name, what earns it, and whether and when it was earned, one row each.
class objAchievements : public Object {
 public:
  const char* kind() const override { return "objAchievements"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void draw() override;

  DeviceRecords records;  // as read when the screen opened
};

// Each mode's ten best rounds on this device: score, date and longest word. One mode shows at a time,
// picked by its tab (or Left and Right); it opens on the mode last played.
class objLeaderboards : public Object {
 public:
  const char* kind() const override { return "objLeaderboards"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void on_key(Key key) override;
  void draw() override;
  void show_mode(int mode);

  DeviceRecords records;
  int shown = 0;  // the mode whose board shows
};

// A tab of the leaderboards screen: shows its mode's board. The shown mode's tab is purple.
class objRecordsModeButton : public objButton {
 public:
  const char* kind() const override { return "objRecordsModeButton"; }
  void on_create() override;

  int mode = 0;

 protected:
  void act() override;
};

// Where the rows of a records screen stand: the first row's centre, the distance between rows and the
// size of their text (1: as laid out); rows shrink only when the screen is too short for them.
struct RecordsLayout {
  double top;
  double pitch;
  double text_scale;
};
RecordsLayout records_layout(double height, double scale, double first_row, int rows, double wanted_pitch);

}  // namespace qm
