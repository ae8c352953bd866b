// The base of every game kind: an entity that knows its game.
#pragma once

#include "core/game.h"
#include "runtime/entity.h"

namespace qm {

class FieldSink;
struct PressBox;

class Object : public Entity {
 public:
  // The kind's state fields, each named once, for the simulator's `state` and the browser test's hook
  // (core/fields.h). A kind that extends another describes the base kind's fields first.
  virtual void describe(FieldSink& /*out*/) const {}
  // Whether the kind is an easter egg's running effect, which the simulator's `state` lists apart.
  virtual bool egg_effect() const { return false; }
  // A control (a button, a help icon, a slider, a switch) gives the rectangle a tap presses it in, in
  // scene pixels; anything else, or a control with nothing to press yet, answers false.
  virtual bool press_box(PressBox* /*out*/) const { return false; }

 protected:
  Game& game() const { return game_of(*this); }
  Globals& g() const { return game().g; }
  double scale() const { return game().g.scale; }
  double W() const { return game().g.width; }
  double H() const { return game().g.height; }
  Renderer& gfx() const { return game().renderer(); }
};

}  // namespace qm
