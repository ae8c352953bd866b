// objControl: starts the game, loads the images and fonts behind the loading screen, answers the Back
// key in every scene and releases the fonts at the end. It lives for the whole run.
#pragma once

#include "core/controller.h"

namespace qm {

class objControl : public Controller {
 public:
  const char* kind() const override { return "objControl"; }
  void describe(FieldSink& out) const override;
  bool persistent() const override { return true; }

  void on_create() override;
  void late_update() override;
  void draw() override;
  void on_key(Key key) override;
  void on_scene_start() override;
  void on_game_end() override;

  int progress = -10;
  double a = 1;
  Colour bar_colour = Colour::rgb(52, 60, 67);
  // A Back press that came while a wipe was leaving a scene, kept for the scene it leads to.
  bool back_waiting = false;

 private:
  // `carried`: the press came while a wipe was leaving the last scene.
  void back_key(bool carried);
};

}  // namespace qm
