// Linked into the browser test's page only: the page's script reads the game's state through
// Module._quillomo_test_state(). The page a player gets has no such function.
#include <nlohmann/json.hpp>
#include <string>

#include "app/web_page.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/openal_audio.h"
#include "platform/web/web_window.h"
#include "sim/page_state.h"

namespace qm {
namespace {

// The game as the page reads it, with the page's own canvas size, sound and desktop-style dialog.
std::string test_state(const WebPage& page) {
  nlohmann::json s = page_state(*page.game);
  s["canvas"] = {page.window->canvas_width(), page.window->canvas_height()};
  s["sound"] = page.audio->has_output();
  s["voices"] = page.audio->voice_count();
  // The desktop-style dialog in front (the continue question): its buttons' centres, yes first.
  nlohmann::json dialog = nlohmann::json::array();
  for (const DesktopDevice::Box& b : page.device->buttons())
    dialog.push_back({{"x", (b.x1 + b.x2) / 2}, {"y", (b.y1 + b.y2) / 2}});
  s["dialog"] = dialog;
  return s.dump();
}

}  // namespace
}  // namespace qm

// Kept by the link's list of exported functions.
extern "C" const char* quillomo_test_state() {
  static std::string text;
  const qm::WebPage& page = qm::web_page();
  text = page.game ? qm::test_state(page) : std::string("null");
  return text.c_str();
}
