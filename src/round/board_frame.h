// The board's theme: the backdrop behind the tiles and the frame around the board.
#pragma once

#include <vector>

#include "core/object.h"

namespace qm {

struct IRect;  // platform/renderer.h

// The colour a theme's frame fills the screen above and below the board with, taken as the average of
// its fill (two stripes): the round's clear colour, so that the bars beside a wide screen and the
// loading screen before a round continue the frame rather than show a colour of their own.
Colour board_surround_colour(int theme);

// The theme's frame strip and board backdrop, composed from their files now rather than at the round's
// first frame: the round's loader has idle frames to spare, the first frame has none.
void compose_board_strip(Game& game, int theme);
void compose_board_backdrop(Game& game, int theme);

class objBorder : public Object {
 public:
  const char* kind() const override { return "objBorder"; }
  void on_create() override;
  void on_destroy() override;
  void on_scene_start() override;
  void on_scene_end() override;
  void draw() override;
  // Composes the frame, its dark outline included, into new render targets: one for each strip of the
  // screen it covers (above, below, left and right of the board), none for the board's clear middle.
  void render_frame();
  // The strips, in screen pixels, that the frame and its outline cover.
  std::vector<IRect> pieces() const;
  // Every strip's target is there.
  bool strips_ready() const;
  // The strips, each on whole screen pixels. Drawn once a frame: by the backdrop when it draws them with
  // itself, else at the frame's own depth.
  void draw_strips();
  // The strips are on the screen this frame already, in the backdrop's still picture.
  void strips_shown();

  // How far the outline reaches from the frame, in screen pixels.
  static constexpr int kOutline = 2;

  double board_x = 0, board_y = 0, board_width = 0, board_height = 0;
  int width = 0, height = 0;
  double chunk_size = 0;
  const Sprite* border_sprite = nullptr;
  std::vector<int> targets;  // one for each of pieces()
  std::vector<int> cells;    // the edge cells' image frames, in the order they are drawn

  // The frame as its images draw it, without its outline, moved by (dx, dy).
  void paint(double dx, double dy);

 private:
  void free_targets();
  long strips_drawn_ = -1;  // the renderer's frame the strips were last drawn in
};

class objBackground : public Object {
 public:
  const char* kind() const override { return "objBackground"; }
  void on_create() override;
  void on_destroy() override;
  void draw() override;
  double board_x = 0, board_y = 0, draw_scale = 1;
  const Sprite* backdrop = nullptr;
  // The backdrop and the frame as one picture, where the renderer keeps it (-1: none).
  int still = -1;
};

}  // namespace qm
