/*
 * Implements the sliding buttons and help icons and what a press on them does. A press over a
 * widget marks it pressed unless a pop-up is open or a page is turning; a release over it then
 * calls act or on_activate, which turns a menu page, changes the scene, opens a pop-up or calls a
 * platform service. Screens opened over another one record the scene and state they came from in
 * the globals, and objBackButton::go_back reads them to return.
 */
#include "ui/widgets.h"

#include <cmath>
#include <utility>

#include "core/assets.h"
#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "core/sounds.h"
#include "core/transition.h"
#include "effects/feedback.h"
#include "persistence/settings.h"
#include "platform/renderer.h"
#include "platform/services.h"
#include "services/device_records.h"
#include "ui/popup.h"

namespace qm {

namespace {

// The four neighbouring offsets at which a sprite is drawn again behind itself, for a soft shadow
// or an outline.
constexpr std::pair<int, int> kShifts[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

bool popup_open(const Game& gm) { return gm.exists<objPopUp>(); }

// The position passed here does not last, as objPopUp::on_create moves the box to the middle of
// the camera's view. The texts are set right after creation because the pop-up measures them when
// its timer fires.
objPopUp* open_popup(Game& gm, const std::string& title, const std::string& body) {
  auto* p = gm.create<objPopUp>(gm.W() / 2, gm.H() / 2);
  p->title = title;
  p->body = body;
  return p;
}

// A records screen returns to the scene it was opened from as it was left, as the settings screen does:
// the menu's page, the game-over screen (whose creation must not run twice) or a paused round.
void open_records_screen(Game& gm, Scene scene) {
  // Scene and state are noted before room_change, while they still describe the screen being left;
  // go_back restores from these two.
  gm.g.previous_room = gm.scene();
  gm.g.previous_state = gm.state();
  gm.set_keep_intact(gm.scene(), true);
  gm.room_change(scene);
}

// The achievements and leaderboards views live on the phone's game services. A desktop or a browser
// has none: there the device's own records screens stand in. On a phone that cannot reach them the
// player is told so.
void open_services_view(Game& gm, bool achievements) {
  if (device_keeps_records(gm)) {
    open_records_screen(gm, achievements ? Scene::achievements : Scene::leaderboards);
    return;
  }
  Device& dev = gm.device();
  GameServices& services = gm.platform().services;
  // All three conditions must hold, or the player gets the message below. While signed out, a
  // press only starts the sign-in and asks for no view.
  if (dev.os() == OsKind::android && dev.network_connected() && services.available()) {
    if (!services.signed_in())
      services.sign_in();
    else if (achievements)
      services.show_achievements();
    else
      services.show_leaderboards();
    return;
  }
  dev.message_box(achievements ? "Could not connect to achievements, please try again later."
                               : "Could not connect to leaderboards, please try again later.");
}

}  // namespace

// True while the camera is more than one unit from the page it is heading for: at 360 with a
// target of 720 it is turning, at 719.5 it counts as arrived. The tolerance matters because an
// eased camera can stay a fraction short. A scene without a PagedScreen is not turning.
bool page_turning(const Game& game) {
  const PagedScreen* p = game.first<PagedScreen>();
  return p && std::fabs(game.camera_x - p->target_xview) > 1;
}

// --- objSmoothMove ----------------------------------------------------------------------------------

void objSmoothMove::on_create() {
  // The target starts at the widget's own place, so it stays still until something sets another
  // target.
  targetx = x;
  targety = y;
  k = 0.15;
  enabled = true;
}

// Disabling a widget does not stop it: it slides back to where it started, and enabling it sends
// it to the target again.
void objSmoothMove::late_update() {
  x = smooth_move(x, enabled ? targetx : xstart, k);
  y = smooth_move(y, enabled ? targety : ystart, k);
}

// --- objButton --------------------------------------------------------------------------------------

void objButton::on_create() {
  // Subclasses call this first and then set their own text, sprite and size; called last, it would
  // clear the label and put the blue sprite back.
  objSmoothMove::on_create();
  depth = depth::widgets;
  pressed = false;
  text.clear();
  font = g().fonts.buttonFont;
  set_image(g().sprites.blue_button_sprite);
  set_size(scale() / 3);
}

// The drawn sprite and the hit area change together, so that presses land on what the player sees.
// set_size does the same for the scale.
void objButton::set_image(const Sprite* s) {
  sprite_ = s;
  hit_area = s;
}

void objButton::set_size(double size) {
  size_ = size;
  hit_xscale = hit_yscale = size;
}

void objButton::on_pressed_over() {
  if (popup_open(game()) || page_turning(game())) return;
  audio_play(game(), sndClickDown, 1);
  pressed = true;
}

// Kept apart from on_released_over so that the click can be given without running act. It makes no
// sound for a release whose press began elsewhere.
void objButton::release_feedback() {
  if (!pressed || popup_open(game())) return;
  audio_play(game(), sndClickUp, 1);
  end_all_shakes(game());
}

void objButton::on_released_over() {
  release_feedback();
  // Requiring pressed ignores a finger that slid onto the button from outside. The leaving_scene
  // test keeps a further release from acting once a scene change is under way.
  if (pressed && !leaving_scene(game())) act();
}

// Has to run after on_released_over, which still reads the flag to decide whether to act.
void objButton::on_released() { pressed = false; }

void objButton::draw() {
  Renderer& r = gfx();
  r.set_font(font);
  for (auto [dx, dy] : kShifts)
    r.sprite(sprite_, 0, x + 2 * dx, y + 2 * dy, size_, size_, 0, colours::black, 0.4);
  if (pressed) {
    r.sprite(sprite_, 0, x, y, size_, size_, 0, colours::grey, 1);
    r.set_colour(colours::grey);
    r.text(x, y + text_dy, text);
  } else {
    // The unpressed label is drawn twice, a faint black copy one unit below its place and a white
    // one a unit above, which makes it look raised. The pressed label is a single grey copy.
    r.sprite(sprite_, 0, x, y, size_, size_, 0, colours::white, 1);
    r.set_colour(colours::black);
    r.set_alpha(0.2);
    r.text(x, y + text_dy + 1, text);
    r.set_colour(colours::white);
    r.set_alpha(1);
    r.text(x, y + text_dy - 1, text);
  }
  // Puts the renderer's colour and alpha back, since both are shared with whatever draws next.
  r.set_colour(colours::white);
  r.set_alpha(1);
}

void objButton::draw_icon() {
  Renderer& r = gfx();
  for (auto [dx, dy] : kShifts) r.sprite(sprite_, 0, x + dx, y + dy, size_, size_, 0, colours::black, 0.4);
  r.sprite(sprite_, 0, x, y, size_, size_, 0, pressed ? colours::grey : colours::white, 1);
}

// --- text buttons -----------------------------------------------------------------------------------

void objPlayButton::on_create() {
  objButton::on_create();
  text = game().scene() == Scene::menu ? "Play!" : "Resume";
}

// The paged screen lays its pages side by side, one screen width each. With a width of 360, Play
// heads for 720, Statistics for 0, and Back for 360 between them. Outside the menu the same button
// resumes a paused round.
void objPlayButton::act() {
  Game& gm = game();
  if (gm.state() == State::menu) {
    if (PagedScreen* m = gm.first<PagedScreen>()) m->target_xview = 2 * W();
  } else if (gm.state() == State::paused) {
    gm.resume_round();
  }
}

void objStatsButton::on_create() {
  objButton::on_create();
  text = "Statistics";
}

void objStatsButton::act() {
  if (PagedScreen* m = game().first<PagedScreen>()) m->target_xview = 0;
  end_all_shakes(game());
}

void objAchievementsButton::on_create() {
  objButton::on_create();
  text = "Achievements";
}

void objAchievementsButton::act() { open_services_view(game(), true); }

void objRestartButton::on_create() {
  objButton::on_create();
  text = "Restart";
}

void objRestartButton::act() {
  g().load = 0;
  game().room_change(Scene::level_loading);
}

void objBackButton::on_create() {
  objButton::on_create();
  // Label and colour are chosen once, from the state at creation, so the state must be set before
  // this button is made.
  if (game().state() == State::over) {
    text = "Back to Menu";
    set_image(g().sprites.red_button_sprite);
  } else {
    text = "Back";
  }
}

// What Back does depends on the state alone. In the menu it only turns the page; the records,
// settings and shop screens go to the recorded scene and then get the recorded state back; a
// finished round goes to the menu.
void objBackButton::go_back() {
  Game& gm = game();
  switch (gm.state()) {
    case State::menu:
      if (PagedScreen* m = gm.first<PagedScreen>()) m->target_xview = W();
      break;
    case State::records:
      // With no scene recorded, this falls back to the menu too.
      gm.room_change(g().previous_room.value_or(Scene::menu));
      gm.set_state(g().previous_state);
      break;
    case State::settings:
    case State::shop: {
      // A screen reached without the cog has nowhere recorded to return to: the menu then.
      gm.room_change(g().previous_room.value_or(Scene::menu));
      gm.set_state(g().previous_state);
      // Settings and shop share this case, so leaving either one saves; the records case above
      // does not.
      save_settings(gm);
      break;
    }
    case State::over:
      gm.room_change(Scene::menu);
      break;
    default:  // a running or paused round has its own ways out
      break;
  }
}

void objLeaderboardsButton::on_create() {
  objButton::on_create();
  Game& gm = game();
  const GameServices& services = gm.platform().services;
  // The device's own board already holds the round: there is nothing left to submit.
  const bool reachable = gm.device().network_connected() && services.signed_in() && services.available();
  // The label is decided once, at creation; nothing here changes it if the player signs in later.
  // A phone that is signed out and keeps no records of its own shows "Submit Score".
  text = reachable || device_keeps_records(gm) ? "Leaderboards" : "Submit Score";
}

void objLeaderboardsButton::act() { open_services_view(game(), false); }

void objMoreGamesButton::on_create() {
  objButton::on_create();
  set_image(g().sprites.purple_button_sprite);
  text = "More Games";
  // The name must match the one act fires, as the event is preloaded here and fired there.
  game().platform().adverts.event_preload("more_games");
}

void objMoreGamesButton::act() { game().platform().adverts.event_fire("more_games"); }

void objShopItemButton::on_create() {
  objButton::on_create();
  font = g().fonts.statsFont;
  set_size(0.2 * scale());
}

// The button knows its item only through the ItemActivation interface. If the parent is gone or is
// of another type, the press does nothing.
void objShopItemButton::act() {
  if (auto* item = dynamic_cast<ItemActivation*>(parent.get())) item->activate_item();
}

// --- icon buttons -----------------------------------------------------------------------------------

void objShopButton::on_create() {
  objButton::on_create();
  set_image(g().sprites.shop_button_sprite);
  set_size(0.5 * scale());
}

void objShopButton::act() { game().device().message_box("In-game shop coming soon!"); }

void objSettingsButton::on_create() {
  objButton::on_create();
  set_image(g().sprites.cog_button_sprite);
  set_size(0.5 * scale());
}

// Records the return point as open_records_screen does, and marks the current scene to be kept, so
// that Back finds it as it was left.
void objSettingsButton::act() {
  Game& gm = game();
  g().previous_room = gm.scene();
  g().previous_state = gm.state();
  gm.set_keep_intact(gm.scene(), true);
  gm.room_change(Scene::settings);
}

void objLeadersButton::on_create() {
  objButton::on_create();
  set_image(g().sprites.leaders_button_sprite);
  set_size(0.5 * scale());
}

void objLeadersButton::act() { open_services_view(game(), false); }

// --- help icons -------------------------------------------------------------------------------------

void objHelpButton::on_create() {
  depth = depth::widgets;
  set_image(g().sprites.help_button_sprite);
  set_size(0.5 * scale());
  col = colours::white;
  pressed = true;
}

void objHelpButton::set_image(const Sprite* s) {
  sprite_ = s;
  hit_area = s;
}

void objHelpButton::set_size(double size) {
  size_ = size;
  hit_xscale = hit_yscale = size;
}

// Turning grey is the icon's only answer to a press; unlike objButton it plays no sound.
void objHelpButton::on_pressed_over() {
  if (popup_open(game()) || page_turning(game())) return;
  pressed = true;
  col = colours::grey;
}

void objHelpButton::on_released_over() {
  if (pressed && !popup_open(game()) && !leaving_scene(game())) on_activate();
}

void objHelpButton::on_released() {
  col = colours::white;
  pressed = false;
}

// The padlock is recognised by comparing sprite pointers, so it gets its outline only if the icon
// was set from the same image that this lookup returns.
void objHelpButton::draw() {
  Renderer& r = gfx();
  // The padlock gets a white outline so it stands out on a grey mode button.
  if (sprite_ && sprite_ == game().image("padlock", lazy_layout("padlock")))
    for (auto [dx, dy] : kShifts)
      r.sprite_fog(sprite_, 0, x + dx, y + dy, size_, size_, 0, colours::white, 1);
  // Drawn after the outline copies, so that it covers all of them but a thin rim.
  r.sprite(sprite_, 0, x, y, size_, size_, 0, col, 1);
}

// The pop-up takes its width from the body as given and wraps nothing, so these texts carry their
// own '#' breaks to stay narrow.
void objTimeBarHelp::on_activate() {
  open_popup(
      game(), "Time Bar",
      "The Time Bar is the orange#progress bar at the top of the#screen. It indicates when the#next row of "
      "letters will fall.#If progress bars stress you out,#then by all means, turn it off.");
}

void objAlarmHelp::on_activate() {
  open_popup(
      game(), "Level Alarm",
      "The Level Alarm is the alarm#that goes off when you're#close to losing the level.#I think we can all "
      "agree that#it can be stressful, so feel#free to turn it off.");
}

void objMessageHelp::on_activate() {
  open_popup(
      game(), "Pop Up Hints",
      "The Pop Up Hints are the#messages which are displayed#at the start of each round.#Once you understand "
      "each mode,#you can probably turn this#off to avoid having to press#OK every time.");
}

void objMotionHelp::on_activate() {
  open_popup(game(), "Reduce Motion",
             "Reduce Motion keeps the#screen still: no shaking,#faint flashes, stamps that#land gently and "
             "no#vibration. It is always on#when your device asks apps#for less motion.");
}

// The parent supplies the text through InfoSource; with no such parent the icon does nothing.
void objShopItemHelp::on_activate() {
  if (auto* owner = dynamic_cast<InfoSource*>(parent.get())) owner->show_info();
}

void objButton::describe(FieldSink& out) const { out("text", text); }

bool objButton::press_box(PressBox* out) const { return sprite_press_box(*this, out); }

// Only a shop item's help icon has a parent: the item (or mode button) it explains.
void objHelpButton::describe(FieldSink& out) const { out.none("parent"); }

bool objHelpButton::press_box(PressBox* out) const { return sprite_press_box(*this, out); }

// Names the parent by its kind, and reports none once the parent is gone.
void objShopItemHelp::describe(FieldSink& out) const {
  if (const Entity* p = parent.get())
    out("parent", p->kind());
  else
    out.none("parent");
}

}  // namespace qm
