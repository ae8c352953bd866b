// The letter tiles: objLetter (plain) and the three special kinds that extend it, and objDrag, the
// placeholder that stands in the selection while a selected tile is dragged.
#pragma once

#include <optional>

#include "core/object.h"

namespace qm {

// The four tile kinds, numbered by the codes that saved rounds store.
enum class TileKind : int { letter = 2, bomb = 3, hex_gem = 4, square_gem = 5 };

// The kind a saved code stands for; none for a code outside 2..5.
std::optional<TileKind> tile_kind_from_code(int code);

class objLetter : public Object {
 public:
  const char* kind() const override { return "objLetter"; }
  void describe(FieldSink& out) const override;
  virtual TileKind tile_kind() const { return TileKind::letter; }
  // The kind's code, as saved rounds store it.
  int kind_code() const { return static_cast<int>(tile_kind()); }

  void on_create() override;
  void on_destroy() override;
  void on_pressed_over() override;
  void on_released_over() override;
  void on_pointer_left() override;
  void late_update() override;
  // One tile drawn alone; next to each other in the draw order, the tiles are drawn together in three
  // layers (every tile's outlined image, then the reflections, then the letters), each one draw.
  void draw() override;
  DrawGroup* draw_group() override;

  // Whether, of the tiles whose hit area holds the pointer, this one's centre is the nearest.
  bool nearest_under_pointer() const;
  // Rebuilds the body, drawn scale and hit area at a given radius (a restored tile keeps its own).
  void set_radius(double r);

  int letter = 0;
  double radius = 0;
  int selected = 0;
  int pressed = 0;
  const Sprite* sprite = nullptr;
  double draw_scale = 1;

  // The outline's size in image pixels (the drawn scale is the radius over it) and its opacity, by kind.
  static constexpr double kOutlineRadius = 124, kOutlineAlpha = 0.3;
  // A plain tile's radius in layout units, one of these drawn at random; the other kinds have one each.
  static constexpr int kSmallest = 22, kLargest = 28;

 protected:
  // The kind's own size, image and body.
  virtual void build();
  void make_body();
  virtual double outline_radius() const { return kOutlineRadius; }
  virtual double outline_alpha() const { return kOutlineAlpha; }
  virtual double reflection_alpha() const { return 1; }  // 0: none
  virtual Colour letter_colour() const { return colours::black; }
  friend class TileLayers;
};

class objBomb : public objLetter {
 public:
  const char* kind() const override { return "objBomb"; }
  TileKind tile_kind() const override { return TileKind::bomb; }
  void on_destroy() override;
  static constexpr double kOutlineAlpha = 0.2;
  static constexpr int kRadius = 25;

 protected:
  void build() override;
  double outline_alpha() const override { return kOutlineAlpha; }
  double reflection_alpha() const override { return 0.5; }
  Colour letter_colour() const override { return colours::white; }
};

class objHexGem : public objLetter {
 public:
  const char* kind() const override { return "objHexGem"; }
  TileKind tile_kind() const override { return TileKind::hex_gem; }
  static constexpr double kOutlineRadius = 122, kOutlineAlpha = 0.2;
  static constexpr int kRadius = 27;

 protected:
  void build() override;
  double outline_radius() const override { return kOutlineRadius; }
  double outline_alpha() const override { return kOutlineAlpha; }
  double reflection_alpha() const override { return 0; }
};

class objSquareGem : public objLetter {
 public:
  const char* kind() const override { return "objSquareGem"; }
  TileKind tile_kind() const override { return TileKind::square_gem; }
  void on_destroy() override;
  static constexpr double kOutlineRadius = 122, kOutlineAlpha = 0.2;
  static constexpr int kRadius = 22;

 protected:
  void build() override;
  double outline_radius() const override { return kOutlineRadius; }
  double outline_alpha() const override { return kOutlineAlpha; }
  double reflection_alpha() const override { return 0; }
};

class objDrag : public Object {
 public:
  const char* kind() const override { return "objDrag"; }
  void late_update() override;
};

// Creates a tile of a kind at (x, y); radius > 0 overrides the kind's own size.
objLetter* create_tile(Game& game, TileKind kind, double x, double y, double radius = 0);
int tile_count(const Game& game);

// Composes into the tiles' atlas the outlined image of every tile a fresh round drops at this screen's
// scale: each plain tile size and each special kind. The round's loader does it on a frame that has
// time to spare, so that the round's first tiles find their images there.
void compose_tile_images(Game& game);

}  // namespace qm
