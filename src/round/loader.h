// objLevelLoader: fills the dictionary once per run, resets the round's globals, decides on the
// advert and checks the dictionary before the round starts.
#pragma once

#include <string>

#include "core/object.h"

namespace qm {

class objLevelLoader : public Object {
 public:
  const char* kind() const override { return "objLevelLoader"; }
  void on_create() override;
  void on_timer(int i) override;
  void late_update() override;
  void draw() override;

  int load = 1;
  int progress = -10;
  std::string str;
  std::string file_name;

 private:
  void step(int n);
};

// The message shown when the dictionary is not the one the game shipped with.
inline constexpr const char* kDataEditedMessage =
    "Your game data files have been edited. Please re-install Quillomo and try again.";

}  // namespace qm
