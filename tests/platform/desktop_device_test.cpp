// The desktop's own dialogs: they hold the pointer while shown and answer between frames.
#include "platform/sdl/desktop_device.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

FrameInput tap_at(double x, double y, bool press) {
  FrameInput in;
  in.x = x;
  in.y = y;
  in.pressed = press;
  in.released = !press;
  return in;
}

TEST(DesktopDevice, AQuestionHoldsThePointerUntilAnsweredAndTheAnswerCarriesItsHandle) {
  DesktopDevice d;
  d.attach(nullptr, {}, 1, 320, 480);
  FrameInput idle;
  EXPECT_FALSE(d.capture(idle));  // nothing shown: the game keeps the pointer
  int first = d.question("Continue?");
  int second = d.question("Really?");
  EXPECT_NE(first, second);
  // "Yes" sits left of the centre, "No" right, 52 below the middle.
  FrameInput press = tap_at(120, 292, true), release = tap_at(120, 292, false);
  EXPECT_TRUE(d.capture(press));
  EXPECT_TRUE(d.take_events().empty());  // a press alone answers nothing
  EXPECT_TRUE(d.capture(release));
  auto events = d.take_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, first);
  EXPECT_TRUE(events[0].yes);
  FrameInput no_press = tap_at(200, 292, true), no_release = tap_at(200, 292, false);
  d.capture(no_press);
  d.capture(no_release);
  events = d.take_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, second);
  EXPECT_FALSE(events[0].yes);
  EXPECT_FALSE(d.showing());
}

TEST(DesktopDevice, AMessageBoxClosesOnItsButtonAndSendsNoAnswer) {
  DesktopDevice d;
  d.attach(nullptr, {}, 1, 320, 480);
  d.message_box("Hello");
  FrameInput miss_press = tap_at(10, 10, true), miss_release = tap_at(10, 10, false);
  d.capture(miss_press);
  d.capture(miss_release);
  EXPECT_TRUE(d.showing());
  FrameInput ok_press = tap_at(160, 292, true), ok_release = tap_at(160, 292, false);
  d.capture(ok_press);
  d.capture(ok_release);
  EXPECT_FALSE(d.showing());
  EXPECT_TRUE(d.take_events().empty());
}

TEST(DesktopDevice, EnterSaysYesBackClosesUnansweredAndNeitherKeyReachesTheGame) {
  struct Case {
    Key key;
    bool question;
    bool answered;  // an event arrives for the question
    bool yes;
    bool closed;  // closed unanswered: its "no" is not taken
  };
  for (Case c : {Case{Key::enter, true, true, true, false}, Case{Key::back, true, true, false, true},
                 Case{Key::enter, false, false, false, false}, Case{Key::back, false, false, false, false},
                 Case{Key::space, true, false, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.key));
    DesktopDevice d;
    d.attach(nullptr, {}, 1, 320, 480);
    int id = c.question ? d.question("Continue?") : (d.message_box("Hello"), 0);
    FrameInput in;
    in.keys = {c.key};
    EXPECT_TRUE(d.capture(in));
    EXPECT_TRUE(in.keys.empty());
    auto events = d.take_events();
    ASSERT_EQ(events.size(), c.answered ? 1u : 0u);
    if (c.answered) {
      EXPECT_EQ(events[0].id, id);
      EXPECT_EQ(events[0].yes, c.yes);
      EXPECT_EQ(events[0].closed, c.closed);
    }
    EXPECT_EQ(d.showing(), c.key == Key::space);
    // Once nothing shows, keys go to the game again.
    if (!d.showing()) {
      FrameInput later;
      later.keys = {Key::back};
      EXPECT_FALSE(d.capture(later));
      EXPECT_EQ(later.keys.size(), 1u);
    }
  }
}

TEST(DesktopDevice, ATapOutsideAQuestionClosesItUnansweredButAMessageWaitsForItsButton) {
  // The box spans 10..310 x 156..324 on a 320 x 480 view; a tap inside it but off the buttons, or one
  // that only begins or only ends outside, closes nothing.
  struct Case {
    double press_x, press_y, release_x, release_y;
    bool closes;
  };
  for (Case c : {Case{160, 40, 160, 40, true}, Case{5, 300, 5, 300, true}, Case{160, 200, 160, 200, false},
                 Case{160, 40, 160, 200, false}, Case{160, 200, 160, 40, false}}) {
    SCOPED_TRACE(testing::Message() << c.press_x << "," << c.press_y << " -> " << c.release_x << ","
                                    << c.release_y);
    DesktopDevice d;
    d.attach(nullptr, {}, 1, 320, 480);
    int id = d.question("Continue?");
    FrameInput press = tap_at(c.press_x, c.press_y, true), release = tap_at(c.release_x, c.release_y, false);
    d.capture(press);
    d.capture(release);
    auto events = d.take_events();
    EXPECT_EQ(d.showing(), !c.closes);
    ASSERT_EQ(events.size(), c.closes ? 1u : 0u);
    if (c.closes) {
      EXPECT_EQ(events[0].id, id);
      EXPECT_TRUE(events[0].closed);
      EXPECT_FALSE(events[0].yes);
    }
  }
  DesktopDevice d;
  d.attach(nullptr, {}, 1, 320, 480);
  d.message_box("Hello");
  FrameInput press = tap_at(160, 40, true), release = tap_at(160, 40, false);
  d.capture(press);
  d.capture(release);
  EXPECT_TRUE(d.showing());
}

}  // namespace
}  // namespace qm
