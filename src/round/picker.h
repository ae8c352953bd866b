// objWordPicker: the selection, the word and its score, the tick and cross buttons, and what an
// accepted word sets off. Also the floating "+points" text.
#pragma once

#include <string>
#include <vector>

#include "core/object.h"
#include "runtime/handle.h"

namespace qm {

class objWordPicker : public Object {
 public:
  const char* kind() const override { return "objWordPicker"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void on_pressed() override;
  void on_released() override;
  void late_update() override;
  void draw() override;

  void rebuild_word();
  // Drops the whole selection, a drag under way included: no tile stays selected and no word shows.
  void clear_selection();
  void submit_word();
  // The selection without entries whose entity is gone.
  void remove_entry(const Entity* e);
  int index_of(const Entity* e) const;
  bool in_cross_area(double x, double y) const;
  bool in_tick_area(double x, double y) const;

  std::vector<Handle<Entity>> list;
  std::string word;
  double current_score = 0;
  double multiplier = 1;
  int bombs = 0, lightninggems = 0, multipliergems = 0;
  Colour colour = colours::white;
  Colour normal_colour = colours::white;
  Colour error_colour = colours::white;
  int tick_pressed = 0, cross_pressed = 0;
  int dragging = 0;
  int drag_index = 0;
  double xx = 0, yy = 0;
  // Frames left of the shake a word the dictionary does not know gets (0: still).
  int reject_shake = 0;
  static constexpr int kRejectShakeFrames = 9;

 private:
  void end_drag();
};

// The selection's marks under the tiles: a glow around each selected tile and the links between them,
// so that the letters on top keep their full contrast. The picker makes it and draws the rings over the
// tiles' rims itself.
class objSelectionMarks : public Object {
 public:
  const char* kind() const override { return "objSelectionMarks"; }
  void on_create() override;
  void draw() override;
};

// How far the rejected word is moved sideways in a frame of its shake (`frames_left` counts down from
// kRejectShakeFrames): a quick side to side that dies away.
double reject_offset(int frames_left, double scale);

class objText : public Object {
 public:
  const char* kind() const override { return "objText"; }
  void on_create() override;
  void on_timer(int i) override;
  void late_update() override;
  void draw() override;
  std::string text;
  Colour colour = colours::black;
  double alpha = 3;
};

bool word_exists(const Game& game, const std::string& word);
// The word in progress: the width of its dark edge, and the sideways squeeze that keeps a text of this
// width between the cross and the tick (1 when it fits).
double word_edge(double scale);
double word_squeeze(double text_width, double screen_width, double scale);
// Books points into the round's pending score and shows them, only while the round is playing.
void get_score(Game& game, double points, double x, double y);
void text_popup(Game& game, double x, double y, const std::string& text);

}  // namespace qm
