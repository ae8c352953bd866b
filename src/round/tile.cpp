#include "round/tile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/fields.h"
#include "core/helpers.h"
#include "core/outlines.h"
#include "core/sounds.h"
#include "effects/feedback.h"
#include "effects/particles.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/physics.h"
#include "round/blast.h"
#include "round/mode.h"
#include "round/picker.h"

namespace qm {

namespace {
Material tile_material(double density, double restitution, double angular_damping) {
  Material m;
  m.density = density;
  m.restitution = restitution;
  m.linear_damping = 0.1;
  m.angular_damping = angular_damping;
  m.friction = 0.2;
  return m;
}
}  // namespace

std::optional<TileKind> tile_kind_from_code(int code) {
  if (code < static_cast<int>(TileKind::letter) || code > static_cast<int>(TileKind::square_gem))
    return std::nullopt;
  return static_cast<TileKind>(code);
}

objLetter* create_tile(Game& game, TileKind kind, double x, double y, double radius) {
  objLetter* t = nullptr;
  switch (kind) {
    case TileKind::bomb:
      t = game.create<objBomb>(x, y);
      break;
    case TileKind::hex_gem:
      t = game.create<objHexGem>(x, y);
      break;
    case TileKind::square_gem:
      t = game.create<objSquareGem>(x, y);
      break;
    case TileKind::letter:
      t = game.create<objLetter>(x, y);
      break;
  }
  if (radius > 0) t->set_radius(radius);
  return t;
}

int tile_count(const Game& game) { return game.count<objLetter>(); }

void compose_tile_images(Game& game) {
  const Sprites& s = game.g.sprites;
  const double k = game.scale();
  // Each as the tile's body makes it: its radius over its outline's, at its outline's opacity.
  struct Look {
    const Sprite* sprite;
    double scale, alpha;
  };
  std::vector<Look> looks;
  for (int r = objLetter::kSmallest; r <= objLetter::kLargest; ++r)
    looks.push_back({s.circle_sprite, r * k / objLetter::kOutlineRadius, objLetter::kOutlineAlpha});
  looks.push_back({s.bomb_sprite, objBomb::kRadius * k / objBomb::kOutlineRadius, objBomb::kOutlineAlpha});
  looks.push_back(
      {s.hex_gem_sprite, objHexGem::kRadius * k / objHexGem::kOutlineRadius, objHexGem::kOutlineAlpha});
  looks.push_back({s.square_gem_sprite, objSquareGem::kRadius * k / objSquareGem::kOutlineRadius,
                   objSquareGem::kOutlineAlpha});
  // The largest first: each one after is no taller than those placed, so it packs after them where they
  // stand, and the atlas is made once rather than again for each.
  std::stable_sort(looks.begin(), looks.end(),
                   [](const Look& a, const Look& b) { return a.scale > b.scale; });
  for (const Look& l : looks) game.outlines().place(game.renderer(), l.sprite, 0, l.scale, l.alpha);
}

void objLetter::on_create() {
  sprite = g().sprites.circle_sprite;
  letter = 0;
  selected = 0;
  pressed = 0;
  build();
}

void objLetter::build() {
  radius = (kSmallest + game().rules_random().irandom(kLargest - kSmallest)) * scale();
  make_body();
}

void objLetter::set_radius(double r) {
  radius = r;
  make_body();
}

void objLetter::make_body() {
  draw_scale = radius / outline_radius();
  hit_area = sprite;
  hit_xscale = hit_yscale = draw_scale;
  PhysicsWorld* p = game().physics();
  if (!p) return;
  if (body >= 0) p->remove(body);
  // Every kind's density is its size in layout units, so it is the same number at every screen width.
  // Growing it with the screen made bombs and gems ten to twenty times heavier than plain tiles on
  // phones, more than the solver can hold: they pressed the light tiles into each other.
  const double density = radius / (20 * scale());
  switch (tile_kind()) {
    case TileKind::letter:
      body = p->add_circle(x, y, radius, tile_material(density, 0.3, 0.2), true);
      break;
    case TileKind::bomb:
      body = p->add_circle(x, y, radius, tile_material(density, 0.1, 0.2), true);
      break;
    case TileKind::hex_gem: {
      // Corners at 0, 300, 240, 180, 120 and 60 degrees counter-clockwise: left and right corners,
      // flat top and bottom.
      double h = radius * std::sqrt(3.0) / 2;
      std::vector<double> xy = {radius,  0, radius / 2,  h,  -radius / 2, h,
                                -radius, 0, -radius / 2, -h, radius / 2,  -h};
      body = p->add_polygon(x, y, xy, tile_material(density, 0.1, 0.2), true);
      break;
    }
    case TileKind::square_gem:
      body = p->add_box(x, y, radius, radius, tile_material(density, 0.3, 0.1), true);
      break;
  }
}

void objBomb::build() {
  sprite = g().sprites.bomb_sprite;
  radius = kRadius * scale();
  make_body();
}

void objHexGem::build() {
  sprite = g().sprites.hex_gem_sprite;
  radius = kRadius * scale();
  make_body();
}

void objSquareGem::build() {
  sprite = g().sprites.square_gem_sprite;
  radius = kRadius * scale();
  make_body();
}

// Tiles overlap only at their rims, where the outline and the reflection are clear or nearly so: drawn
// layer by layer they look as drawn tile by tile, at a third of the draws.
class TileLayers : public DrawGroup {
 public:
  void draw(const std::vector<Entity*>& run) override {
    if (run.empty()) return;
    Game& gm = static_cast<objLetter*>(run.front())->game();
    Renderer& r = gm.renderer();
    Outlines& outlines = gm.outlines();
    // Every image into the atlas first: making room there may move the images placed before.
    for (Entity* e : run) {
      const auto* t = static_cast<objLetter*>(e);
      outlines.place(r, t->sprite, 0, t->draw_scale, t->outline_alpha());
    }
    parts_.clear();
    for (Entity* e : run) {
      const auto* t = static_cast<objLetter*>(e);
      std::optional<TargetPartCopy> c = outlines.find(t->sprite, 0, t->draw_scale, t->outline_alpha());
      if (!c) {
        flush(r, outlines.atlas());
        Outlines::draw_copies(r, t->sprite, 0, t->x, t->y, t->draw_scale, t->image_angle, t->outline_alpha());
        continue;
      }
      c->x = t->x;
      c->y = t->y;
      c->angle = t->image_angle;
      parts_.push_back(*c);
    }
    flush(r, outlines.atlas());
    copies_.clear();
    for (Entity* e : run) {
      const auto* t = static_cast<objLetter*>(e);
      if (const double ra = t->reflection_alpha(); ra > 0) {
        SpriteCopy c;
        c.x = t->x;
        c.y = t->y;
        c.xscale = c.yscale = t->draw_scale;
        c.alpha = ra;
        copies_.push_back(c);
      }
    }
    r.sprite_batch(gm.g.sprites.reflection_sprite, 0, copies_);
    if (gm.state() == State::paused || gm.device().in_background()) return;
    texts_.clear();
    for (Entity* e : run) {
      const auto* t = static_cast<objLetter*>(e);
      if (t->letter >= 'A' && t->letter <= 'Z')
        texts_.push_back(TextCopy{t->x, t->y, std::string(1, static_cast<char>(t->letter)),
                                  t->letter_colour(), r.alpha()});
    }
    if (texts_.empty()) return;
    r.set_font(gm.g.letter_font);
    r.text_batch(texts_);
    r.set_colour(colours::white);
  }

 private:
  void flush(Renderer& r, int atlas) {
    if (!parts_.empty()) r.draw_target_parts(atlas, parts_);
    parts_.clear();
  }
  std::vector<TargetPartCopy> parts_;
  std::vector<SpriteCopy> copies_;
  std::vector<TextCopy> texts_;
};

namespace {
TileLayers tile_layers;
}

DrawGroup* objLetter::draw_group() { return &tile_layers; }

void objLetter::draw() { tile_layers.draw({this}); }

bool objLetter::nearest_under_pointer() const {
  // Hit areas of touching tiles overlap; a finger means the tile whose centre it is closest to, so one
  // tap never takes two tiles. Ties go to the older tile.
  const Game& gm = game();
  const double px = gm.pointer_x(), py = gm.pointer_y();
  const double mine = (x - px) * (x - px) + (y - py) * (y - py);
  for (const objLetter* t : gm.all<objLetter>()) {
    if (t == this || !t->hit_test(px, py)) continue;
    const double d = (t->x - px) * (t->x - px) + (t->y - py) * (t->y - py);
    if (d < mine || (d == mine && t->order() < order())) return false;
  }
  return true;
}

void objLetter::on_pressed_over() {
  if (nearest_under_pointer()) pressed = 1;
}

void objLetter::on_pointer_left() {
  objWordPicker* picker = game().first<objWordPicker>();
  if (!picker || game().state() != State::playing) return;
  if (selected == 1 && picker->dragging == 0 && pressed == 1) {
    int index = picker->index_of(this);
    if (index < 0) return;
    selected = 0;
    picker->dragging = 1;
    picker->drag_index = index;
    auto* drag = game().create<objDrag>(game().pointer_x(), game().pointer_y());
    picker->list[index] = Handle<Entity>(drag);
  }
}

void objLetter::on_released_over() {
  Game& gm = game();
  // Whatever the release does, it ends the press: a press left standing would turn a later touch
  // elsewhere into a drag of this tile.
  const int was_pressed = pressed;
  pressed = 0;
  objWordPicker* picker = gm.first<objWordPicker>();
  if (!picker || gm.state() != State::playing || !nearest_under_pointer()) return;
  if (picker->dragging == 1) {
    if (selected == 0) {
      // The placeholder's place: normally drag_index, unless an entry before it left the list meanwhile.
      int i = picker->index_of(gm.first<objDrag>());
      if (i < 0) i = picker->drag_index;
      if (i >= 0 && i < static_cast<int>(picker->list.size()) &&
          dynamic_cast<objDrag*>(picker->list[i].get())) {
        picker->list[i] = Handle<Entity>(this);
        selected = 1;
        picker->rebuild_word();
      }
    }
  } else if (was_pressed == 1) {
    if (selected == 0) {
      picker->list.emplace_back(this);
      selected = 1;
      picker->rebuild_word();
      PlayingId p = audio_play(gm, sndLetterSelect, 1);
      gm.audio().set_pitch(p, 1 + static_cast<double>(picker->list.size()) / 10);
      gm.create<objSelectEffect>(x, y);
    } else {
      picker->remove_entry(this);
      selected = 0;
      picker->rebuild_word();
    }
  }
}

void objLetter::late_update() {
  // A tile whose hit area has wholly left the screen is gone for good. The test is on the hit shape
  // itself: its bounding box would keep a tile that lies past a corner of the screen.
  const Game& gm = game();
  const double left = gm.camera_x, top = gm.camera_y, right = left + W(), bottom = top + H();
  const double half = 104 * draw_scale;
  bool outside = false;
  if (tile_kind() == TileKind::square_gem) {
    // The square, turned with the tile: apart from the screen along one of the four axes of the two
    // rectangles (separating axes).
    const double a = image_angle * 3.14159265358979323846 / 180;
    const double c = std::cos(a), sn = std::sin(a);
    const double reach = half * (std::fabs(c) + std::fabs(sn));
    outside = x + reach < left || x - reach > right || y + reach < top || y - reach > bottom;
    for (auto [ux, uy] : {std::pair{c, -sn}, {sn, c}}) {
      const double centre = x * ux + y * uy;
      double lo = 1e300, hi = -1e300;
      for (auto [cx, cy] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}}) {
        const double p = cx * ux + cy * uy;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
      }
      if (centre + half < lo || centre - half > hi) outside = true;
    }
  } else {
    const double nx = std::clamp(x, left, right), ny = std::clamp(y, top, bottom);
    outside = (x - nx) * (x - nx) + (y - ny) * (y - ny) > half * half;
  }
  if (outside) game().destroy(this);
}

void objLetter::on_destroy() {
  Game& gm = game();
  if (objMode* m = gm.first<objMode>()) m->tile_destroyed();
  spark(gm, x, y);
  if (objWordPicker* p = gm.find_any<objWordPicker>()) p->remove_entry(this);
}

void objBomb::on_destroy() {
  objLetter::on_destroy();
  game().create<objExplosion>(x, y);
}

void objSquareGem::on_destroy() {
  objLetter::on_destroy();
  game().create<objLightning>(x, y);
}

void objDrag::late_update() {
  x = game().pointer_x();
  y = game().pointer_y();
}

void objLetter::describe(FieldSink& out) const {
  out("id", id())("letter", std::string(1, static_cast<char>(letter ? letter : '?')))("x", x)("y", y);
  out("radius", radius)("selected", selected)("pressed", pressed);
}

}  // namespace qm
