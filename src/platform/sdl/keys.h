// The keys the game answers, read from SDL's key codes: shared by the window and the browser page.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/input.h"

namespace qm {

// The phone's Back key arrives as Backspace (or SDL's AC Back). A browser keeps its own Back button,
// so a page also takes Escape for it.
inline std::optional<Key> game_key(SDL_Keycode sym, bool escape_is_back) {
  switch (sym) {
    case SDLK_ESCAPE:
      if (!escape_is_back) return std::nullopt;
      return Key::back;
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
      return Key::back;
    case SDLK_SPACE:
      return Key::space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::enter;
    case SDLK_LEFT:
      return Key::left;
    case SDLK_RIGHT:
      return Key::right;
    default:
      return std::nullopt;
  }
}

}  // namespace qm
