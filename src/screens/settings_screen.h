// The settings screen: two volume sliders and four on/off switches, each switch with a help icon.
// A change is in its global at once; the settings file is written only when the player leaves with
// "Back" or the Back key, which returns to the menu or to the paused round exactly as it was left.
//
// Sliders and switches are kinds of their own: they take presses anywhere on the screen (a pop-up over
// them does not stop them), do not slide and make no sound.
#pragma once

#include <string>

#include "core/object.h"

namespace qm {

class objSettings : public Object {
 public:
  const char* kind() const override { return "objSettings"; }
  void on_create() override;
};

// A horizontal track below its creation point with its label just above that point. A press within
// the band (one knob radius past either end of the track) grabs the knob; while held, the knob's centre
// follows the pointer's x, held within the track.
class objSlider : public Object {
 public:
  const char* kind() const override { return "objSlider"; }
  void describe(FieldSink& out) const override;
  bool press_box(PressBox* out) const override;
  void on_create() override;
  void on_pressed() override;
  void on_held() override;
  void on_released() override;
  void draw() override;

  std::string text;
  double value = 1;
  double minValue = 0, maxValue = 1;
  double width = 0;   // half the track's length
  double height = 0;  // the press band's height
  double w = 0;       // knob radius
  double xx = 0;      // the knob's centre x
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  bool pressed = false;
  Colour col1, col2;

 protected:
  // Puts the knob at a volume's place on the track and writes the label from it.
  void show_volume(const char* label, double volume);
};

// Sound volume: every sound played from the next drag frame on uses the new gain.
class objSoundSlider : public objSlider {
 public:
  const char* kind() const override { return "objSoundSlider"; }
  void on_create() override;
  void on_held() override;
};

// Music volume: the music's loudness changes when the finger is lifted, not during the drag.
class objMusicSlider : public objSlider {
 public:
  const char* kind() const override { return "objMusicSlider"; }
  void on_create() override;
  void on_held() override;
  void on_released() override;
};

// A row with its label at the left end and the switch box at the right end. A press inside the box
// flips it (at the press, not the release); the knob eases across. The box is drawn as a short button
// (blue when on, grey when off) with a glossy knob over the half whose word it hides.
class objToggle : public Object {
 public:
  const char* kind() const override { return "objToggle"; }
  void describe(FieldSink& out) const override;
  bool press_box(PressBox* out) const override;
  void on_create() override;
  void on_pressed() override;
  void draw() override;

  // Stores `value` in the kind's global.
  virtual void apply_value() {}

  std::string text;
  int value = 1;
  double width = 0;   // half the row's width
  double height = 0;  // half the box's height
  double w = 0;       // the box's width
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double xx = 0;  // where the knob's left edge rests
  double xt = 0;  // where it is drawn; eases towards xx
  Colour col1, col2;

 protected:
  // The kind's label and current value, then its help icon left of the label.
  template <class Help>
  void set_up(const char* label, int current);
};

class objTimeBarToggle : public objToggle {
 public:
  const char* kind() const override { return "objTimeBarToggle"; }
  void on_create() override;
  void apply_value() override;
};

class objAlarmToggle : public objToggle {
 public:
  const char* kind() const override { return "objAlarmToggle"; }
  void on_create() override;
  void apply_value() override;
};

class objMessageToggle : public objToggle {
 public:
  const char* kind() const override { return "objMessageToggle"; }
  void on_create() override;
  void apply_value() override;
};

class objMotionToggle : public objToggle {
 public:
  const char* kind() const override { return "objMotionToggle"; }
  void on_create() override;
  void apply_value() override;
};

// Where the screen's rows stand: the two sliders, then the four switches, evenly down the screen above
// the Back button. Row i (0 to 5) is at (i + 1) / 8 of the height.
double settings_row_y(double height, int row);

}  // namespace qm
