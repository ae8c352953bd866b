/*
 * Builds the settings screen and runs its sliders and switches, which write straight into the
 * shared settings. The base on_create of each control works out its edges from the creation point;
 * the derived kind then fills in its label and stored value, so the base call has to come first. A
 * slider is grabbed on press, followed while held and let go on release, whereas a switch does all
 * its work on press. Nothing here saves the settings to a file.
 */
#include "screens/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/assets.h"
#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "platform/audio.h"
#include "platform/renderer.h"
#include "screens/backdrop.h"
#include "ui/popup.h"
#include "ui/widgets.h"

namespace qm {

namespace {

constexpr std::pair<int, int> kShifts[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// A label with a one-pixel black outline, in the current font and alignment.
void outlined_text(Renderer& r, double x, double y, const std::string& text) {
  r.set_colour(colours::black);
  for (auto [dx, dy] : kShifts) r.text(x + dx, y + dy, text);
  r.set_colour(colours::white);
  r.text(x, y, text);
}

std::string percent_label(const char* label, double volume) {
  // Rounded, since a plain cast would cut 0.29 * 100, which comes out just under 29, to 28.
  return std::string(label) + std::to_string(static_cast<long>(std::lround(volume * 100))) + "%";
}

}  // namespace

// --- objSettings ---------------------------------------------------------------------------------------

void objSettings::on_create() {
  Game& gm = game();
  const double w = W(), h = H(), s = scale();
  gm.set_state(State::settings);
  set_up_backdrop(gm);
  // Made after the state, so it reads "Back".
  gm.create<objBackButton>(w / 2, h - 48 * s);
  gm.create<objSoundSlider>(w / 2, settings_row_y(h, 0));
  gm.create<objMusicSlider>(w / 2, settings_row_y(h, 1));
  gm.create<objTimeBarToggle>(w / 2, settings_row_y(h, 2));
  gm.create<objAlarmToggle>(w / 2, settings_row_y(h, 3));
  gm.create<objMessageToggle>(w / 2, settings_row_y(h, 4));
  gm.create<objMotionToggle>(w / 2, settings_row_y(h, 5));
}

// On a screen 800 high, row 0 is at 100 and row 5 at 600.
double settings_row_y(double height, int row) { return (row + 1) * height / 8; }

// --- sliders -------------------------------------------------------------------------------------------

void objSlider::on_create() {
  const double s = scale();
  text.clear();
  value = 1;
  minValue = 0;
  maxValue = 1;
  width = 100 * s;
  height = 32 * s;
  w = 14 * s;
  // The knob waits at mid-track until show_volume places it.
  xx = x;
  x1 = x - width;
  x2 = x + width;
  y1 = y;
  y2 = y + height;
  pressed = false;
  depth = depth::widgets;
  col1 = mix(colours::white, game().clear_colour(), 0.9);
  col2 = mix(colours::white, game().clear_colour(), 0.7);
  // Rounded last, for drawing: the track's ends and the press band keep the unrounded position, so
  // they may differ from the label by up to half a pixel.
  x = std::round(x);
  y = std::round(y);
}

void objSlider::show_volume(const char* label, double volume) {
  text = percent_label(label, volume);
  // The track is twice `width` long: with `width` 100, a volume of 0.25 puts the knob 50 past the
  // left end. A volume outside 0 to 1 would put it off the track.
  xx = x1 + volume * 2 * width;
}

void objSlider::on_pressed() {
  // Nothing under an open pop-up takes a press: its OK button may lie right over a control.
  if (game().exists<objPopUp>()) return;
  const double px = game().pointer_x(), py = game().pointer_y();
  // The press only grabs; it is on_held that brings the knob to the pointer.
  if (px >= x1 - w && px <= x2 + w && py >= y1 && py <= y2) pressed = true;
}

void objSlider::on_held() {
  // A hold that began outside this slider's band must not move its knob.
  if (!pressed) return;
  xx = std::clamp(game().pointer_x(), x1, x2);
  // With the track from 80 to 280, a pointer at 130 gives 50 / 200 = 0.25. The clamp above keeps
  // the value between 0 and 1 when the pointer runs past an end.
  value = minValue + (xx - x1) / (2 * width) * maxValue;
}

void objSlider::on_released() { pressed = false; }

void objSlider::draw() {
  Renderer& r = gfx();
  const double s = scale(), cy = y + height / 2;
  r.set_colour(colours::black);
  r.set_alpha(0.5);
  r.line(x1, cy, x2, cy, 3 * s);
  r.circle(xx, cy, w + 2 * s);
  r.set_alpha(1);
  // The knob is the switches' glossy one, so the screen's controls all share the buttons' look.
  if (const Sprite* knob = game().image("switch_knob", lazy_layout("switch_knob"));
      knob && knob->height > 0) {
    // Scales the image so that its height is the knob's diameter.
    const double k = 2 * w / knob->height;
    r.sprite(knob, 0, xx, cy, k, k, 0, colours::white, 1);
  } else {
    // Without the image the knob is two plain discs, the inner one two thirds as wide.
    r.set_colour(col1);
    r.circle(xx, cy, w);
    r.set_colour(col2);
    r.circle(xx, cy, 2.0 / 3.0 * w);
  }
  r.set_colour(colours::white);
  r.set_font(g().fonts.arialFont);
  // Bottom alignment stands the label on y, just above the track; middle is put back afterwards
  // for whatever draws next.
  r.set_valign(VAlign::bottom);
  outlined_text(r, x, y, text);
  r.set_valign(VAlign::middle);
}

void objSoundSlider::on_create() {
  objSlider::on_create();
  show_volume("Sound Volume: ", g().settings.soundVolume);
}

void objSoundSlider::on_held() {
  objSlider::on_held();
  // The base's early return does not end this method, so the test is repeated; without it any hold
  // would overwrite the stored volume.
  if (!pressed) return;
  g().settings.soundVolume = value;
  text = percent_label("Sound Volume: ", value);
}

void objMusicSlider::on_create() {
  objSlider::on_create();
  show_volume("Music Volume: ", g().settings.musicVolume);
}

void objMusicSlider::on_held() {
  objSlider::on_held();
  if (!pressed) return;
  // Only the setting follows the drag; the audio is told in on_released.
  g().settings.musicVolume = value;
  text = percent_label("Music Volume: ", value);
}

void objMusicSlider::on_released() {
  objSlider::on_released();
  // Runs on a release that ended no drag as well, and then just sends the stored volume again.
  game().audio().music_gain(g().settings.musicVolume);
}

// --- switches ------------------------------------------------------------------------------------------

void objToggle::on_create() {
  const double s = scale();
  text.clear();
  value = 1;
  width = 110 * s;
  height = 16 * s;
  w = 64 * s;
  x1 = x - width;
  x2 = x + width;
  y1 = y - height;
  y2 = y + height;
  // Off is the left half of the box. With x2 = 290 and w = 64 the box spans 226 to 290, and the
  // knob's left edge rests at 226 when off and at 258 when on.
  xx = x2 - w;
  xt = x2 - w;
  depth = depth::widgets;
  col1 = mix(colours::white, game().clear_colour(), 0.9);
  col2 = mix(colours::white, game().clear_colour(), 0.7);
  x = std::round(x);
  y = std::round(y);
}

// Call it after objToggle::on_create, which resets the value and the knob's places. Any nonzero
// `current` counts as on. The template's body is in this source file, so the kinds that use it
// belong here too.
template <class Help>
void objToggle::set_up(const char* label, int current) {
  text = label;
  value = current != 0 ? 1 : 0;
  xx = value == 1 ? x2 - w / 2 : x2 - w;
  // xt keeps the off place, so a switch that is on slides across as the screen opens.
  game().create<Help>(x - 136 * scale(), y);
}

void objToggle::on_pressed() {
  if (game().exists<objPopUp>()) return;
  const double px = game().pointer_x(), py = game().pointer_y();
  if (px < x2 - w || px > x2 || py < y1 || py > y2) return;
  value = value == 1 ? 0 : 1;
  xx = value == 1 ? x2 - w / 2 : x2 - w;
  // Comes after the flip, because the kinds store `value` as it then stands.
  apply_value();
}

void objToggle::draw() {
  Renderer& r = gfx();
  const double s = scale();
  // The easing advances once per draw and touches only xt; presses and the stored value never wait
  // for it.
  xt = smooth_move(xt, xx, 0.3);
  Game& gm = game();
  const Sprite* track = gm.image(value == 1 ? "switch_on" : "switch_off", lazy_layout("switch_on"));
  const Sprite* knob = gm.image("switch_knob", lazy_layout("switch_knob"));
  const double cx = x2 - w / 2, box_h = y2 - y1;
  // The box, with the buttons' soft dark rim around it.
  if (track && track->width > 0 && track->height > 0) {
    // Separate factors stretch the image to the box exactly, whatever its proportions.
    const double kx = w / track->width, ky = box_h / track->height;
    for (auto [dx, dy] : kShifts) r.sprite(track, 0, cx + 2 * dx, y + 2 * dy, kx, ky, 0, colours::black, 0.4);
    r.sprite(track, 0, cx, y, kx, ky, 0, colours::white, 1);
  }
  // Each word stands in its own half of the box, in the buttons' face with their soft shadow, so the knob
  // hides exactly one of them ("off" while on, "on" while off).
  r.set_font(g().fonts.buttonFont);
  const double room = w / 2 - 8 * s;
  // The wider word sets the scale for both, so "on" and "off" come out the same size.
  const double widest = std::max(r.text_width("off"), r.text_width("on"));
  const double tall = r.text_height("off");
  double k = 1;
  if (widest > room && widest > 0) k = room / widest;
  // At scale 1 each word has 24 across and 26 down. Words 30 wide and 40 tall first get k = 0.8,
  // which leaves them 32 tall, so k drops to 0.65. This step can only lower k, so the width still
  // fits.
  if (tall * k > box_h - 6 * s && tall > 0) k = (box_h - 6 * s) / tall;
  for (auto [word, wx] : {std::pair{"on", x2 - 3 * w / 4}, std::pair{"off", x2 - w / 4}}) {
    r.set_colour(colours::black);
    r.set_alpha(0.3);
    r.text_transformed(wx, y + 1, word, k, k, 0);
    r.set_colour(colours::white);
    r.set_alpha(1);
    r.text_transformed(wx, y - 1, word, k, k, 0);
  }
  // The knob over one half, a disc as tall as the box.
  if (knob && knob->height > 0) {
    const double kk = box_h / knob->height;
    r.sprite(knob, 0, xt + w / 4, y + 1, kk, kk, 0, colours::black, 0.35);
    // xt is the left edge of the covered half, and a quarter of the box further on is that half's
    // centre.
    r.sprite(knob, 0, xt + w / 4, y, kk, kk, 0, colours::white, 1);
  }
  r.set_font(g().fonts.arialFont);
  r.set_halign(HAlign::left);
  outlined_text(r, x1, y, text);
  r.set_halign(HAlign::centre);
}

void objTimeBarToggle::on_create() {
  // Needed before set_up, which works from the edges found here.
  objToggle::on_create();
  set_up<objTimeBarHelp>("Time Bar", g().settings.timeBar);
}
void objTimeBarToggle::apply_value() { g().settings.timeBar = value; }

void objAlarmToggle::on_create() {
  objToggle::on_create();
  set_up<objAlarmHelp>("Level Alarm", g().settings.alarmSound);
}
void objAlarmToggle::apply_value() { g().settings.alarmSound = value; }

void objMessageToggle::on_create() {
  objToggle::on_create();
  set_up<objMessageHelp>("Pop Up Hints", g().settings.modeMessage);
}
void objMessageToggle::apply_value() { g().settings.modeMessage = value; }

void objMotionToggle::on_create() {
  objToggle::on_create();
  set_up<objMotionHelp>("Reduce Motion", g().settings.reduceMotion);
}
void objMotionToggle::apply_value() { g().settings.reduceMotion = value; }

void objSlider::describe(FieldSink& out) const { out("text", text)("value", value); }

// The band that grabs the knob; its centre is the middle of the track.
bool objSlider::press_box(PressBox* out) const {
  *out = {(x1 + x2) / 2, (y1 + y2) / 2, x2 - x1 + 2 * w, y2 - y1};
  // The same band as on_pressed tests, given as centre and size; change the two together.
  return true;
}

// `value` flips at the press, so it can already read on while the knob is still sliding.
void objToggle::describe(FieldSink& out) const { out("text", text)("value", value); }

// The switch box: the only part that takes a press.
bool objToggle::press_box(PressBox* out) const {
  *out = {x2 - w / 2, (y1 + y2) / 2, w, y2 - y1};
  // Matches the edges on_pressed tests: with x2 = 290 and w = 64, a box 64 wide centred on 258.
  return true;
}

}  // namespace qm
