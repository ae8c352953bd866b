// The board's theme: the backdrop behind the tiles and the frame around the board.
#pragma once

#include "core/object.h"

namespace qm {

class objBorder : public Object {
 public:
  const char* kind() const override { return "objBorder"; }
  void on_create() override;
  void on_destroy() override;
  void on_scene_start() override;
  void on_scene_end() override;
  void draw() override;
  // Composes the frame into a new render target.
  void render_frame();

  double board_x = 0, board_y = 0, board_width = 0, board_height = 0;
  int width = 0, height = 0;
  double chunk_size = 0;
  const Sprite* border_sprite = nullptr;
  int target = -1;
};

class objBackground : public Object {
 public:
  const char* kind() const override { return "objBackground"; }
  void on_create() override;
  void draw() override;
  double board_x = 0, board_y = 0, draw_scale = 1;
  const Sprite* backdrop = nullptr;
};

}  // namespace qm
