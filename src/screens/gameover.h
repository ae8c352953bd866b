// The game-over screen: it closes every finished round. Its creation settles the round's records,
// unlocks, statistics, achievements, leaderboard post and video advert, once; then it reveals the
// stars one by one and offers "Back to Menu", "Restart" and the leaderboards button.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/meanings.h"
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
  void describe(FieldSink& out) const override;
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
  std::string leaderboard;    // the mode's leaderboard, as the platform names it
  std::string title;          // the mode's name, over the stars
  std::string round_longest;  // the round's longest word (the first accepted of its longest), "" if none
  WordMeaning longest_meaning;

 private:
  int mode_ = 0;
  double score_ = 0;
};

// The screen from the top: the mode's name, the stars with the points each takes written under it, then
// the rows, the round's longest word as one more row and its meaning under that, all above the buttons.
// In scale units: the title at 22, the stars at 78 (their tips at 38 and 118), their points at 124.
constexpr double kTitleY = 22, kStarsY = 78, kStarPointsY = 124;

// Where the rows stand: the first row's centre, the distance between rows and the size of their text
// (1: as laid out), and where the meaning's first line stands. The block (`rows` rows, the longest word
// if there is one and up to two lines of its meaning) stands in the middle of the room between the
// stars' points and the highest button, 32 x scale apart; where that room is short the rows close up
// to 26 x scale, and only then does the text shrink.
struct RowLayout {
  double top;
  double pitch;
  double text_scale;
  double meaning_top = 0;
};
RowLayout stats_row_layout(double width, double height, double scale, int rows, int meaning_lines = 0);
// The room the rows' block may fill, in pixels from the top.
double rows_room_top(double scale);
double rows_room_bottom(double height, double scale);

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
