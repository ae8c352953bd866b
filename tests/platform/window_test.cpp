// The window's first size against the display's usable area.
#include "platform/sdl/window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

TEST(WindowFirstSizeTest, LargestPhoneShapeWithinNineTenthsOfTheUsableArea) {
  struct Case {
    int usable_w, usable_h;
    int w, h;  // expected
  };
  const Case cases[] = {
      {1366, 768, 387, 688},    // a small laptop: the former 450 x 800 did not fit
      {1366, 741, 369, 656},    // the same with a panel
      {1920, 1050, 531, 944},   // a desktop screen less its panel
      {2560, 1440, 729, 1296},  // larger screens get a larger window
      {800, 1280, 648, 1152},   // a portrait screen: its width is the limit
      {100, 100, 90, 160},      // too small for anything: the smallest window
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.usable_w) + " x " + std::to_string(c.usable_h);
    const auto [w, h] = SdlWindow::first_size(c.usable_w, c.usable_h);
    EXPECT_EQ(w, c.w) << what;
    EXPECT_EQ(h, c.h) << what;
    EXPECT_EQ(w * 16, h * 9) << what;
    if (c.w > 90) {
      EXPECT_LE(h, c.usable_h * 0.9) << what;
      EXPECT_LE(w, c.usable_w * 0.9) << what;
      // One step larger would no longer fit.
      EXPECT_TRUE(h + 16 > c.usable_h * 0.9 || w + 9 > c.usable_w * 0.9) << what;
    }
  }
}

// The window's events on SDL's dummy driver, pushed as the system would send them.
class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    window = std::make_unique<SdlWindow>(90, 160, "events");
    if (!window->ok()) GTEST_SKIP() << "no dummy video driver: " << window->error();
    renderer = window->create_renderer();
  }
  void TearDown() override {
    renderer.reset();
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  void window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  bool pump() { return window->pump(input, device, *renderer); }

  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<Renderer> renderer;
  DesktopDevice device;
  QueuedInput input;
};

TEST_F(WindowEvents, AnotherWindowTakingTheFocusPutsTheGameInTheBackgroundAsMinimisingDoes) {
  struct Step {
    Uint8 event;
    bool background;  // after it
  };
  // An expose or a show while another window has the focus (it was moved over ours) does not bring the
  // game back; only the focus does, and a minimised window stays in the background until restored.
  const Step steps[] = {{SDL_WINDOWEVENT_FOCUS_LOST, true},   {SDL_WINDOWEVENT_EXPOSED, true},
                        {SDL_WINDOWEVENT_SHOWN, true},        {SDL_WINDOWEVENT_FOCUS_GAINED, false},
                        {SDL_WINDOWEVENT_MINIMIZED, true},    {SDL_WINDOWEVENT_FOCUS_GAINED, true},
                        {SDL_WINDOWEVENT_RESTORED, false},    {SDL_WINDOWEVENT_HIDDEN, true},
                        {SDL_WINDOWEVENT_FOCUS_LOST, true},   {SDL_WINDOWEVENT_SHOWN, true},
                        {SDL_WINDOWEVENT_FOCUS_GAINED, false}};
  ASSERT_TRUE(pump());
  EXPECT_FALSE(device.in_background());
  for (const Step& s : steps) {
    window_event(s.event);
    ASSERT_TRUE(pump());
    EXPECT_EQ(device.in_background(), s.background) << static_cast<int>(s.event);
  }
}

TEST_F(WindowEvents, EscapeIsBackOnlyWhileADialogShowsAndClosingTheWindowEndsThePump) {
  auto escape = [&] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    EXPECT_TRUE(pump());
    return input.next_frame().keys;
  };
  EXPECT_TRUE(escape().empty());
  device.question("Continue?");
  EXPECT_EQ(escape(), std::vector<Key>{Key::back});
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(pump());
}

// A second copy of the game started on the same save folder signals the running one, which brings its
// window to the front at its next pump (and goes on running).
TEST_F(WindowEvents, ASecondCopysSignalBringsTheWindowToTheFront) {
  watch_stop_signals();
  ASSERT_TRUE(pump());
  EXPECT_EQ(window->times_raised(), 0);
  EXPECT_TRUE(ask_to_come_forward(getpid()));
  EXPECT_TRUE(pump());
  EXPECT_EQ(window->times_raised(), 1);
  EXPECT_TRUE(pump());
  EXPECT_EQ(window->times_raised(), 1);
  EXPECT_FALSE(stop_asked());
  EXPECT_FALSE(ask_to_come_forward(0));
  for (int sig : {SIGTERM, SIGINT, SIGUSR1}) std::signal(sig, SIG_DFL);
}

}  // namespace
}  // namespace qm
