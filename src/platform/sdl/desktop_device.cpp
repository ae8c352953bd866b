#include "platform/sdl/desktop_device.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <sstream>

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
  freeifaddrs(list);
  return up;
}

void DesktopDevice::message_box(const std::string& text) { dialogs_.push_back({0, text}); }

int DesktopDevice::question(const std::string& text) {
  int id = next_id_++;
  dialogs_.push_back({id, text});
  return id;
}

std::vector<AsyncEvent> DesktopDevice::take_events() {
  std::vector<AsyncEvent> out;
  out.swap(events_);
  return out;
}

void DesktopDevice::attach(Renderer* renderer, FontId font, double scale, int w, int h) {
  renderer_ = renderer;
  font_ = font;
  scale_ = scale;
  w_ = w;
  h_ = h;
}

std::vector<DesktopDevice::Box> DesktopDevice::buttons() const {
  const double s = scale_, bw = 80 * s, bh = 28 * s, cy = h_ / 2.0 + 52 * s;
  if (dialogs_.empty()) return {};
  if (dialogs_.front().id == 0) return {{w_ / 2.0 - bw / 2, cy - bh / 2, w_ / 2.0 + bw / 2, cy + bh / 2}};
  return {{w_ / 2.0 - 10 * s - bw, cy - bh / 2, w_ / 2.0 - 10 * s, cy + bh / 2},
          {w_ / 2.0 + 10 * s, cy - bh / 2, w_ / 2.0 + 10 * s + bw, cy + bh / 2}};
}

void DesktopDevice::answer(int button) {
  Dialog d = dialogs_.front();
  dialogs_.pop_front();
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
  auto hit = [&](double x, double y) {
    auto bs = buttons();
    for (size_t i = 0; i < bs.size(); ++i)
      if (x >= bs[i].x1 && x <= bs[i].x2 && y >= bs[i].y1 && y <= bs[i].y2) return static_cast<int>(i);
    return -1;
  };
  if (in.pressed) pressed_button_ = hit(in.x, in.y);
  if (in.released) {
    int b = hit(in.x, in.y);
    if (b >= 0 && b == pressed_button_) answer(b);
    pressed_button_ = -1;
  }
  return true;
}

namespace {
// Breaks a sentence into lines of at most `width` pixels, joined by '#'.
std::string wrap(Renderer& r, const std::string& text, double width) {
  std::istringstream in(text);
  std::string word, line, out;
  while (in >> word) {
    std::string candidate = line.empty() ? word : line + " " + word;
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
  r.set_font(font_);
  r.set_colour(colours::black);
  r.set_alpha(0.5);
  r.rect(vx, vy, vx + w_, vy + h_);
  double bw = std::min(w_ - 24 * s, 280 * s);
  r.set_alpha(0.97);
  r.set_colour(Colour::rgb(245, 245, 250));
  r.roundrect(vx + w_ / 2.0 - bw / 2, vy + h_ / 2.0 - 80 * s, vx + w_ / 2.0 + bw / 2, vy + h_ / 2.0 + 76 * s);
  r.set_alpha(1);
  r.set_colour(Colour::rgb(30, 30, 40));
  r.text(vx + w_ / 2.0, vy + h_ / 2.0 - 22 * s, wrap(r, d.text, bw - 24 * s));
  const char* labels[2] = {d.id == 0 ? "OK" : "Yes", "No"};
  auto bs = buttons();
  for (size_t i = 0; i < bs.size(); ++i) {
    r.set_colour(i == 0 ? Colour::rgb(60, 120, 220) : Colour::rgb(150, 150, 160));
    r.roundrect(vx + bs[i].x1, vy + bs[i].y1, vx + bs[i].x2, vy + bs[i].y2);
    r.set_colour(colours::white);
    r.text(vx + (bs[i].x1 + bs[i].x2) / 2, vy + (bs[i].y1 + bs[i].y2) / 2, labels[i]);
  }
  r.set_colour(colours::white);
}

}  // namespace qm
