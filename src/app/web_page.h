// What the page's wiring (web_main.cpp) shares with the build made for the browser test: the objects
// that live as long as the page.
#pragma once

namespace qm {

class Game;
class OpenAlAudio;
class DesktopDevice;
class WebWindow;

struct WebPage {
  Game* game = nullptr;
  OpenAlAudio* audio = nullptr;
  DesktopDevice* device = nullptr;
  WebWindow* window = nullptr;
};

// Set by main() once the game has booted; empty until then.
WebPage& web_page();

}  // namespace qm
