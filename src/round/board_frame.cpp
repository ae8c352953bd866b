#include "round/board_frame.h"

#include <algorithm>
#include <cmath>

#include "core/assets.h"
#include "core/depths.h"
#include "platform/renderer.h"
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

Colour board_surround_colour(int theme) {
  switch (theme) {
    case 1:
      return Colour::rgb(27, 32, 49);  // the hull's night blue
    case 2:
      return Colour::rgb(65, 44, 28);  // the planks' dark brown
    default:
      return Colour::rgb(50, 44, 107);  // the bricks' deep violet
  }
}

void compose_board_strip(Game& game, int theme) {
  const char* name = strip_for(theme);
  game.image(name, lazy_layout(name));
}

void compose_board_backdrop(Game& game, int theme) {
  const char* name = backdrop_for(theme);
  game.image(name, lazy_layout(name));
}

void objBorder::on_create() {
  depth = depth::board_frame;
  chunk_size = 32 * scale();
  const char* name = strip_for(g().settings.theme);
  border_sprite = game().image(name, lazy_layout(name));
}

void objBorder::on_destroy() { free_targets(); }

void objBorder::free_targets() {
  for (int t : targets) gfx().target_free(t);
  targets.clear();
}

void objBorder::on_scene_start() { render_frame(); }

void objBorder::on_scene_end() {
  if (!game().keep_intact(game().scene())) game().destroy(this);
}

std::vector<IRect> objBorder::pieces() const {
  const int w = static_cast<int>(W()), h = static_cast<int>(H());
  // The board's middle, less the outline's reach into it, is all the frame leaves clear.
  const int top = std::clamp(static_cast<int>(std::ceil(board_y + kOutline)), 0, h);
  const int bottom = std::clamp(static_cast<int>(std::floor(board_y + board_height - kOutline)), top, h);
  const int left = std::clamp(static_cast<int>(std::ceil(board_x + kOutline)), 0, w);
  const int right = std::clamp(static_cast<int>(std::floor(board_x + board_width - kOutline)), left, w);
  std::vector<IRect> out;
  for (IRect p : {IRect{0, 0, w, top}, IRect{0, bottom, w, h - bottom}, IRect{0, top, left, bottom - top},
                  IRect{right, top, w - right, bottom - top}})
    if (p.w > 0 && p.h > 0) out.push_back(p);
  return out;
}

void objBorder::paint(double dx, double dy) {
  if (cells.size() != 2 * 9 + 2 * 11) return;  // no cells chosen yet
  Renderer& r = gfx();
  const Sprite* s = border_sprite;
  r.set_filter(false);
  r.sprite_stretched(s, 16, dx, dy, W(), board_y - chunk_size);
  double below = board_y + board_height + chunk_size;
  r.sprite_stretched(s, 16, dx, dy + below, W(), H() - below);
  r.set_filter(true);
  const double k = scale() / 3;
  auto cell = [&](int frame, int c, int row) {
    r.sprite(s, frame, dx + board_x + c * chunk_size, dy + board_y + row * chunk_size, k, k, 0,
             colours::white, 1);
  };
  cell(12, -1, -1);
  cell(13, 9, -1);
  cell(15, -1, 11);
  cell(14, 9, 11);
  size_t i = 0;
  for (int c = 0; c <= 8; ++c) cell(cells[i++], c, -1);
  for (int c = 0; c <= 8; ++c) cell(cells[i++], c, 11);
  for (int row = 0; row <= 10; ++row) cell(cells[i++], -1, row);
  for (int row = 0; row <= 10; ++row) cell(cells[i++], 9, row);
}

void objBorder::render_frame() {
  Renderer& r = gfx();
  Random& rnd = game().looks_random();
  // Each edge cell takes one of two looks, drawn in the order the random numbers were always taken.
  cells.clear();
  for (int c = 0; c <= 8; ++c) cells.push_back(9 + rnd.irandom(2));
  for (int c = 0; c <= 8; ++c) cells.push_back(0 + rnd.irandom(2));
  for (int row = 0; row <= 10; ++row) cells.push_back(6 + rnd.irandom(2));
  for (int row = 0; row <= 10; ++row) cells.push_back(3 + rnd.irandom(2));
  free_targets();
  const bool filter = r.filter();
  const Blend blend = r.blend();
  r.set_blend(Blend::normal);
  constexpr int m = kOutline;
  for (const IRect& p : pieces()) {
    // The frame's own pixels of the piece, with a margin its outline comes from, then the piece as the
    // frame looks: four dark copies of them a little to each side, and the frame over them.
    const int raw = r.target_create(p.w + 2 * m, p.h + 2 * m);
    r.target_set(raw);
    r.target_clear(colours::black, 0);
    paint(m - p.x, m - p.y);
    r.target_reset();
    const int piece = r.target_create(p.w, p.h);
    r.target_set(piece);
    r.target_clear(colours::black, 0);
    const IRect all{0, 0, p.w + 2 * m, p.h + 2 * m};
    for (auto [dx, dy] : {std::pair{-m, 0}, {m, 0}, {0, -m}, {0, m}})
      r.draw_target_part(raw, all, dx - m, dy - m, 0, 0, 1, 1, 0, colours::black, 0.75);
    r.draw_target_part(raw, all, -m, -m);
    r.target_reset();
    r.target_free(raw);
    targets.push_back(piece);
  }
  r.set_filter(filter);
  r.set_blend(blend);
}

bool objBorder::strips_ready() const {
  const Renderer& r = game().renderer();
  bool whole = targets.size() == pieces().size();
  for (int t : targets) whole = whole && r.target_exists(t);
  return whole;
}

void objBorder::draw() {
  if (!strips_ready()) {
    render_frame();
    return;
  }
  if (strips_drawn_ != gfx().frames_begun()) draw_strips();
}

void objBorder::strips_shown() { strips_drawn_ = gfx().frames_begun(); }

void objBorder::draw_strips() {
  Renderer& r = gfx();
  strips_drawn_ = r.frames_begun();
  const std::vector<IRect> at = pieces();
  // The strips land on whole screen pixels, moved as one while the camera shakes: a renderer that
  // places copies at whole pixels would otherwise round them apart, and open a seam between them.
  const double dx = std::trunc(-game().camera_x) + game().camera_x;
  const double dy = std::trunc(-game().camera_y) + game().camera_y;
  for (size_t i = 0; i < at.size() && i < targets.size(); ++i)
    r.draw_target_part(targets[i], IRect{0, 0, at[i].w, at[i].h}, at[i].x + dx, at[i].y + dy);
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

void objBackground::on_destroy() { gfx().target_free(still); }

void objBackground::draw() {
  Renderer& r = gfx();
  // Nothing lies between the backdrop and the frame, and neither changes while the camera rests: the
  // two go on as one picture, which a window keeps and lays on in one copy.
  objBorder* frame = game().first<objBorder>();
  if (!frame || frame->suspended() || !frame->strips_ready() || !r.still_possible()) {
    r.sprite(backdrop, 0, board_x, board_y, draw_scale, draw_scale);
    return;
  }
  if (r.draw_still(still)) return frame->strips_shown();
  still = r.still_begin(still);
  r.sprite(backdrop, 0, board_x, board_y, draw_scale, draw_scale);
  frame->draw_strips();
  r.still_end();
}

}  // namespace qm
