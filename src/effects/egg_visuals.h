// The easter-egg effects that only show something: the flapping bird, snow and rain, the swelling
// heart and the grinning face. Each ends itself and goes with its scene.
#pragma once

#include <optional>

#include "core/object.h"
#include "effects/feedback.h"
#include "platform/particles.h"

namespace qm {

// A pixel-art bird that flaps across the screen from the left. It moves twice a frame, once by its own
// velocity and once in its late update, so it crosses at 10 x scale a frame; it ends past the right or
// bottom edge (not the top).
class objFlappy : public Object {
 public:
  static constexpr int flap_timer = 0;

  const char* kind() const override { return "objFlappy"; }
  void describe(FieldSink& out) const override;
  bool egg_effect() const override { return true; }
  void on_create() override;
  void on_timer(int i) override;
  void late_update() override;
  void draw() override;

  double jump = 0;  // the vertical speed a flap sets (negative is up)
  double grav = 0;  // added to the vertical speed every frame
  double image_index = 0;
  const Sprite* sprite = nullptr;
};

// The falling flakes and drops of every snow and rain effect of the scene, in one particle system,
// drawn in front of everything. It goes once the weather has stopped and the last one has fallen.
class objWeather : public Object {
 public:
  const char* kind() const override { return "objWeather"; }
  void describe(FieldSink& out) const override;
  bool egg_effect() const override { return true; }
  void on_create() override;
  void late_update() override;
  void draw() override;

  // One frame's worth of full-screen snow or rain, of medium density.
  void snow();
  void rain();
  int count() const { return system ? system->count() : 0; }

  std::optional<ParticleSystem> system;
  ParticleType* flake = nullptr;
  ParticleType* drop = nullptr;
  ParticleEmitter* emitter = nullptr;
  // Fractions of a particle carried over to the next frame, so density does not round away.
  double snow_due = 0, rain_due = 0;
};

// Ten seconds of snow (or rain): every late update starts one frame of it.
class objSnow : public Object {
 public:
  static constexpr int life_timer = 0;
  const char* kind() const override { return "objSnow"; }
  void describe(FieldSink& out) const override;
  bool egg_effect() const override { return true; }
  void on_create() override;
  void on_timer(int i) override;
  void late_update() override;
};

class objRain : public Object {
 public:
  static constexpr int life_timer = 0;
  const char* kind() const override { return "objRain"; }
  void describe(FieldSink& out) const override;
  bool egg_effect() const override { return true; }
  void on_create() override;
  void on_timer(int i) override;
  void late_update() override;
};

// A red-pink heart that swells and fades: solid for about 20 frames, gone after 31.
class objHeartEffect : public Object {
 public:
  const char* kind() const override { return "objHeartEffect"; }
  void describe(FieldSink& out) const override;
  bool egg_effect() const override { return true; }
  void on_create() override;
  void late_update() override;
  void draw() override;

  double scale = 1;  // its own drawing scale
  double alpha = 3;
  Colour colour = colours::white;
  const Sprite* sprite = nullptr;
};

// A grinning face that falls onto the screen exactly as a stamp does, then fades at half a stamp
// message's rate.
class objTrollface : public Stamp {
 public:
  const char* kind() const override { return "objTrollface"; }
  void describe(FieldSink& out) const override;
  bool egg_effect() const override { return true; }
  void on_create() override;

 protected:
  void landed_update() override;
};

// The scene's weather carrier, made on first use.
objWeather* weather(Game& game);

}  // namespace qm
