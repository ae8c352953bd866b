// The game-over screen: it closes every finished round. Its creation settles the round's records,
// unlocks, statistics, achievements, leaderboard post and video advert, once; then it reveals the
// stars one by one and offers "Back to Menu", "Restart" and the leaderboards button.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/object.h"

namespace qm {

// One row of the results: a plain record.
struct objStatsItem {
  std::string name;
  std::string value;     // as shown: numbers as whole numbers
  bool is_new = false;   // a new record: the row carries "NEW"
  bool loading = false;  // the value is still awaited: a spinner stands in for it
  double angle = 0;      // the spinner's angle
};

class objGameover : public Object {
 public:
  static constexpr int star_timer = 0;

  const char* kind() const override { return "objGameover"; }
  void on_create() override;
  void on_timer(int i) override;
  void on_async(const AsyncEvent& event) override;
  void draw() override;

  // The stars landed or falling on the screen.
  int stars_shown() const;

  std::vector<objStatsItem> stats_list;
  double best_score = 0;
  std::string time;
  int new_level = 0;
  double level = 0, letters = 0;
  // star[n][mode]: the score the n-th star (1 to 3) of this screen needs in a mode.
  std::array<std::array<double, 3>, 4> star{};
  const Sprite* star_sprite = nullptr;
  std::string leaderboard;  // the mode's leaderboard, as the platform names it

 private:
  int mode_ = 0;
  double score_ = 0;
};

// Where the rows stand: the first row's centre, the distance between rows and the size of their text
// (1: as laid out). On a phone the rows hang from a quarter of the screen's height, 32 x scale apart.
// On a screen wider for its height (a tablet) that would run them into the buttons: there they move
// up, and if need be close up and shrink, to fit between the stars and the buttons.
struct RowLayout {
  double top;
  double pitch;
  double text_scale;
};
RowLayout stats_row_layout(double width, double height, double scale, int rows);

// The stars a score records (best stars, unlocks, the three-star achievements): 1000, 2000 and 3000 in
// every mode.
int recorded_stars(double score);
// The score the first recorded star takes: what unlocks the next mode.
double first_star_score();
// The stars this screen shows for a score in a mode: the recorded ones, so that what a player sees is
// what unlocks the next mode.
int shown_stars(double score, int mode);
// Fills `star` of the screen with every mode's thresholds.
void get_mode_thresholds(objGameover& screen);

}  // namespace qm
