// The letter tiles: objLetter (plain) and the three special kinds that extend it, and objDrag, the
// placeholder that stands in the selection while a selected tile is dragged.
#pragma once

#include "core/object.h"

namespace qm {

class objLetter : public Object {
 public:
  const char* kind() const override { return "objLetter"; }
  virtual int kind_code() const { return 2; }

  void on_create() override;
  void on_destroy() override;
  void on_pressed_over() override;
  void on_released_over() override;
  void on_pointer_left() override;
  void late_update() override;
  void draw() override;

  // Rebuilds the body, drawn scale and hit area at a given radius (a restored tile keeps its own).
  void set_radius(double r);

  int letter = 0;
  double radius = 0;
  int selected = 0;
  int pressed = 0;
  const Sprite* sprite = nullptr;
  double draw_scale = 1;

 protected:
  // The kind's own size, image and body.
  virtual void build();
  void make_body();
  virtual double outline_radius() const { return 124; }
  virtual double outline_alpha() const { return 0.3; }
  virtual double reflection_alpha() const { return 1; }  // 0: none
  virtual Colour letter_colour() const { return colours::black; }
};

class objBomb : public objLetter {
 public:
  const char* kind() const override { return "objBomb"; }
  int kind_code() const override { return 3; }
  void on_destroy() override;

 protected:
  void build() override;
  double outline_alpha() const override { return 0.2; }
  double reflection_alpha() const override { return 0.5; }
  Colour letter_colour() const override { return colours::white; }
};

class objHexGem : public objLetter {
 public:
  const char* kind() const override { return "objHexGem"; }
  int kind_code() const override { return 4; }

 protected:
  void build() override;
  double outline_radius() const override { return 122; }
  double outline_alpha() const override { return 0.2; }
  double reflection_alpha() const override { return 0; }
};

class objSquareGem : public objLetter {
 public:
  const char* kind() const override { return "objSquareGem"; }
  int kind_code() const override { return 5; }
  void on_destroy() override;

 protected:
  void build() override;
  double outline_radius() const override { return 122; }
  double outline_alpha() const override { return 0.2; }
  double reflection_alpha() const override { return 0; }
};

class objDrag : public Object {
 public:
  const char* kind() const override { return "objDrag"; }
  void late_update() override;
};

// Creates a tile of kind code 2..5 at (x, y); radius > 0 overrides the kind's own size.
objLetter* create_tile(Game& game, int kind_code, double x, double y, double radius = 0);
int tile_count(const Game& game);

}  // namespace qm
