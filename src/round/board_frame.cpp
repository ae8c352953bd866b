#include "round/board_frame.h"

#include "core/assets.h"
#include "core/depths.h"
#include "round/level.h"

namespace qm {

namespace {
const char* strip_for(int theme) {
  switch (theme) {
    case 1:
      return "border_space";
    case 2:
      return "border_third";
    default:
      return "border_default";
  }
}
const char* backdrop_for(int theme) { return theme == 1 ? "backdrop_space" : "backdrop_default"; }
}  // namespace

void objBorder::on_create() {
  depth = depth::board_frame;
  chunk_size = 32 * scale();
  const char* name = strip_for(g().settings.theme);
  border_sprite = game().image(name, lazy_layout(name));
  target = -1;
}

void objBorder::on_destroy() {
  gfx().target_free(target);
  target = -1;
}

void objBorder::on_scene_start() { render_frame(); }

void objBorder::on_scene_end() {
  if (!game().keep_intact(game().scene())) game().destroy(this);
}

void objBorder::render_frame() {
  Renderer& r = gfx();
  Random& rnd = game().random();
  if (target >= 0) r.target_free(target);
  target = r.target_create(static_cast<int>(W()), static_cast<int>(H()));
  r.target_set(target);
  r.target_clear(colours::black, 0);
  const Sprite* s = border_sprite;
  r.set_filter(false);
  r.sprite_stretched(s, 16, 0, 0, W(), board_y - chunk_size);
  double below = board_y + board_height + chunk_size;
  r.sprite_stretched(s, 16, 0, below, W(), H() - below);
  r.set_filter(true);
  const double k = scale() / 3;
  auto cell = [&](int frame, int c, int row) {
    r.sprite(s, frame, board_x + c * chunk_size, board_y + row * chunk_size, k, k, 0, colours::white, 1);
  };
  cell(12, -1, -1);
  cell(13, 9, -1);
  cell(15, -1, 11);
  cell(14, 9, 11);
  for (int c = 0; c <= 8; ++c) cell(9 + rnd.irandom(2), c, -1);
  for (int c = 0; c <= 8; ++c) cell(0 + rnd.irandom(2), c, 11);
  for (int row = 0; row <= 10; ++row) cell(6 + rnd.irandom(2), -1, row);
  for (int row = 0; row <= 10; ++row) cell(3 + rnd.irandom(2), 9, row);
  r.target_reset();
}

void objBorder::draw() {
  Renderer& r = gfx();
  if (!r.target_exists(target)) {
    render_frame();
    return;
  }
  for (auto [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
    r.draw_target(target, dx, dy, colours::black, 0.75);
  r.draw_target(target, 0, 0, colours::white, 1);
}

void objBackground::on_create() {
  depth = depth::backdrop;
  if (objLevel* level = game().first<objLevel>()) {
    board_x = level->board_x;
    board_y = level->board_y;
    draw_scale = level->board_width / 500;
  }
  const char* name = backdrop_for(g().settings.theme);
  backdrop = game().image(name, lazy_layout(name));
}

void objBackground::draw() { gfx().sprite(backdrop, 0, board_x, board_y, draw_scale, draw_scale); }

}  // namespace qm
