// The keys and the pointer the game answers, read from SDL's events: shared by the window and the
// browser page.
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

// The one pointer from the mouse: its left button and its moves, at the view's coordinates (SDL maps
// them). SDL's mouse copies of touches are left out, as the fingers arrive on their own.
inline void mouse_to_input(const SDL_Event& e, QueuedInput& input) {
  if (e.type == SDL_MOUSEMOTION) {
    if (e.motion.which != SDL_TOUCH_MOUSEID) input.move(e.motion.x, e.motion.y);
    return;
  }
  if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
  if (e.type == SDL_MOUSEBUTTONDOWN) input.press(e.button.x, e.button.y);
  if (e.type == SDL_MOUSEBUTTONUP) input.release(e.button.x, e.button.y);
}

// The one pointer from a finger, already at the view's coordinates (x, y).
inline void finger_to_input(Uint32 type, float x, float y, QueuedInput& input) {
  if (type == SDL_FINGERDOWN) input.press(x, y);
  if (type == SDL_FINGERUP) input.release(x, y);
  if (type == SDL_FINGERMOTION) input.move(x, y);
}

}  // namespace qm
