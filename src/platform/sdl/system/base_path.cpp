/*
 * Copies the path SDL allocates into a string, then frees it.
 */
#include "platform/sdl/system/base_path.h"

#include <SDL.h>

namespace qm {

std::string program_folder() {
  char* path = SDL_GetBasePath();
  if (!path) return "";
  std::string out = path;
  SDL_free(path);
  return out;
}

}  // namespace qm
