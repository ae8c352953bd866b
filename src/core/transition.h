// objTransition: the black wipe that sweeps across the screen and switches scenes while it covers it.
#pragma once

#include "core/object.h"

namespace qm {

class objTransition : public Object {
 public:
  const char* kind() const override { return "objTransition"; }
  bool persistent() const override { return true; }
  void on_create() override;
  void late_update() override;
  void draw() override;

  Scene next = Scene::menu;
  double xx = 0;
  double inc = 0;
  int changed = 0;
};

// Whether a wipe is covering the screen on its way to another scene. Player input that would act on
// the scene being left (buttons, the Back key) waits until the wipe has switched: otherwise its changes
// of state would land in the wrong scene.
bool leaving_scene(const Game& game);

}  // namespace qm
