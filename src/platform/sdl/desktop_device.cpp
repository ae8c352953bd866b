/*
 * Messages and questions join one queue, and only the dialog in front is drawn and takes input.
 * `capture()` matches a press and its release, or a key, to that dialog and removes it; a question
 * then leaves an event that waits for `take_events()`. The button boxes come from `buttons()` for
 * both drawing and hit testing, so what is seen is what can be tapped. Until `attach()` supplies
 * the renderer and view size, dialogs can queue but nothing is drawn.
 */
#include "platform/sdl/desktop_device.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <sstream>
#include <utility>

namespace qm {

bool DesktopDevice::network_connected() const {
  // Connected when any interface other than loopback is up and running.
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if ((i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK)) {
      up = true;
      break;
    }
  }
  // The list is allocated by `getifaddrs`, so the loop breaks out to here instead of returning.
  freeifaddrs(list);
  return up;
}

// Id 0 marks a message; questions count from 1, so they never share it, and closing a message
// produces no event.
void DesktopDevice::message_box(const std::string& text) { dialogs_.push_back({0, text}); }

int DesktopDevice::question(const std::string& text) {
  int id = next_id_++;
  dialogs_.push_back({id, text});
  return id;
}

// Swapping empties the member, so each event is handed over once.
std::vector<AsyncEvent> DesktopDevice::take_events() {
  std::vector<AsyncEvent> out;
  out.swap(events_);
  return out;
}

void DesktopDevice::attach(Renderer* renderer, Look look, double scale, int w, int h) {
  renderer_ = renderer;
  look_ = look;
  scale_ = scale;
  w_ = w;
  h_ = h;
}

namespace {
// Button images are 600 x 144 pixels; a dialog's buttons are drawn at this share of the layout unit.
constexpr double kButtonSize = 1 / 4.5;
// In layout units: 600 / 4.5 = 133.3 wide and 144 / 4.5 = 32 high.
constexpr double kButtonW = 600 * kButtonSize, kButtonH = 144 * kButtonSize;
}  // namespace

std::vector<DesktopDevice::Box> DesktopDevice::buttons() const {
  // At scale 1 the buttons span 36 to 68 below the middle, inside the box's edge at 84. A
  // question's pair is 2 * 133.3 + 12 = 278.7 wide.
  const double s = scale_, bw = kButtonW * s, bh = kButtonH * s, cy = h_ / 2.0 + 52 * s, gap = 12 * s;
  if (dialogs_.empty()) return {};
  if (dialogs_.front().id == 0) return {{w_ / 2.0 - bw / 2, cy - bh / 2, w_ / 2.0 + bw / 2, cy + bh / 2}};
  return {{w_ / 2.0 - gap / 2 - bw, cy - bh / 2, w_ / 2.0 - gap / 2, cy + bh / 2},
          {w_ / 2.0 + gap / 2, cy - bh / 2, w_ / 2.0 + gap / 2 + bw, cy + bh / 2}};
}

DesktopDevice::Box DesktopDevice::frame() const {
  // The box keeps 8 units clear at each side: at scale 1 a view 320 wide gives min(152, 150) =
  // 150, one 300 wide gives 142.
  const double s = scale_, half = std::min(w_ / 2.0 - 8 * s, 150 * s);
  return {w_ / 2.0 - half, h_ / 2.0 - 84 * s, w_ / 2.0 + half, h_ / 2.0 + 84 * s};
}

// Needs a dialog in the queue, as does `answer()`. The dialog is copied first because
// `pop_front()` destroys it.
void DesktopDevice::close_unanswered() {
  Dialog d = dialogs_.front();
  dialogs_.pop_front();
  // A press belongs to the dialog it began on; kept, its release could act on the next one.
  pressed_button_ = -1;
  pressed_outside_ = false;
  if (d.id != 0) {
    AsyncEvent ev;
    ev.kind = AsyncEvent::Kind::question;
    ev.id = d.id;
    ev.closed = true;
    events_.push_back(ev);
  }
}

void DesktopDevice::answer(int button) {
  Dialog d = dialogs_.front();
  dialogs_.pop_front();
  pressed_button_ = -1;
  if (d.id != 0) {
    AsyncEvent ev;
    ev.kind = AsyncEvent::Kind::question;
    ev.id = d.id;
    ev.yes = button == 0;
    events_.push_back(ev);
  }
}

bool DesktopDevice::capture(FrameInput& in) {
  if (dialogs_.empty()) return false;
  // The keys answer the dialog in front and never reach the game: a Backspace that says no must not
  // also leave the screen underneath.
  for (Key k : in.keys) {
    // Each key acts on whichever dialog is then in front, so two Enters in one frame answer two
    // questions, and the queue may run empty midway.
    if (dialogs_.empty()) break;
    if (k == Key::enter) answer(0);
    if (k == Key::back) close_unanswered();
  }
  in.keys.clear();
  auto hit = [&](double x, double y) {
    auto bs = buttons();
    for (size_t i = 0; i < bs.size(); ++i)
      if (x >= bs[i].x1 && x <= bs[i].x2 && y >= bs[i].y1 && y <= bs[i].y2) return static_cast<int>(i);
    return -1;
  };
  auto outside = [&](double x, double y) {
    const Box f = frame();
    return x < f.x1 || x > f.x2 || y < f.y1 || y > f.y2;
  };
  // Press comes before release, so a tap that starts and ends within one frame still counts.
  if (in.pressed) {
    pressed_button_ = hit(in.x, in.y);
    pressed_outside_ = outside(in.x, in.y);
  }
  if (in.released && !dialogs_.empty()) {
    int b = hit(in.x, in.y);
    // A tap outside a question closes it; a message waits for its button.
    if (b >= 0 && b == pressed_button_)
      answer(b);
    else if (pressed_outside_ && outside(in.x, in.y) && dialogs_.front().id != 0)
      close_unanswered();
    pressed_button_ = -1;
    pressed_outside_ = false;
  }
  // True even if the last dialog has just closed: this frame's input was still the dialog's.
  return true;
}

namespace {
// Breaks a sentence into lines of at most `width` pixels, joined by '#'.
std::string wrap(Renderer& r, const std::string& text, double width) {
  std::istringstream in(text);
  std::string word, line, out;
  while (in >> word) {
    std::string candidate = line.empty() ? word : line + " " + word;
    // A word wider than the limit gets a line to itself, since an empty line is never broken. If
    // two words fit, "aa bb cc" becomes "aa bb#cc".
    if (!line.empty() && r.text_width(candidate) > width) {
      out += (out.empty() ? "" : "#") + line;
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.empty()) out += (out.empty() ? "" : "#") + line;
  return out;
}
}  // namespace

void DesktopDevice::draw_dialog(double vx, double vy) {
  if (dialogs_.empty() || !renderer_) return;
  Renderer& r = *renderer_;
  const double s = scale_;
  const Dialog& d = dialogs_.front();
  // Either the pointer or the font it points to may still be null.
  auto font = [&](const FontId* f) { return f && *f ? *f : look_.fallback_font; };
  // As the game's own pop-up: the screen dimmed, a dark rounded box, white text.
  r.set_colour(colours::black);
  r.set_alpha(0.6);
  r.rect(vx, vy, vx + w_, vy + h_);
  const double half = std::min(w_ / 2.0 - 8 * s, 150 * s);
  r.set_alpha(0.95);
  r.roundrect(vx + w_ / 2.0 - half, vy + h_ / 2.0 - 84 * s, vx + w_ / 2.0 + half, vy + h_ / 2.0 + 84 * s);
  r.set_alpha(1);
  r.set_colour(colours::white);
  r.set_font(font(look_.body_font));
  // Wrapping leaves 12 units of padding at each side: 276 of the full 300.
  r.text(vx + w_ / 2.0, vy + h_ / 2.0 - 24 * s, wrap(r, d.text, 2 * half - 24 * s));
  const char* labels[2] = {d.id == 0 ? "OK!" : "Yes", "No"};
  const Sprite* images[2] = {look_.yes_button ? *look_.yes_button : nullptr,
                             look_.no_button ? *look_.no_button : nullptr};
  auto bs = buttons();
  r.set_font(font(look_.label_font));
  for (size_t i = 0; i < bs.size(); ++i) {
    // Boxes are in view pixels; adding the view's origin places them where the renderer draws.
    const double cx = vx + (bs[i].x1 + bs[i].x2) / 2, cy = vy + (bs[i].y1 + bs[i].y2) / 2;
    const bool pressed = static_cast<int>(i) == pressed_button_;
    const Colour tint = pressed ? colours::grey : colours::white;
    if (const Sprite* img = images[i]) {
      const double k = kButtonSize * s;
      // Four faint black copies, shifted 2 pixels each way, form an outline behind the image.
      for (auto [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
        r.sprite(img, 0, cx + dx, cy + dy, k, k, 0, colours::black, 0.4);
      r.sprite(img, 0, cx, cy, k, k, 0, tint, 1);
    } else {
      r.set_colour(i == 0 ? Colour::rgb(60, 120, 220) : Colour::rgb(200, 60, 60));
      r.roundrect(vx + bs[i].x1, vy + bs[i].y1, vx + bs[i].x2, vy + bs[i].y2);
    }
    // A pressed button loses its shadow and its label drops a pixel, so it looks pushed in.
    if (!pressed) {
      r.set_colour(colours::black);
      r.set_alpha(0.2);
      r.text(cx, cy + 1, labels[i]);
    }
    r.set_alpha(1);
    r.set_colour(tint);
    r.text(cx, pressed ? cy : cy - 1, labels[i]);
  }
  r.set_colour(colours::white);
}

}  // namespace qm
