#include "game/control.h"

#include <chrono>
#include <cmath>

#include "core/assets.h"
#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "core/transition.h"
#include "effects/particles.h"
#include "game/loading.h"
#include "platform/device.h"
#include "round/pause.h"
#include "screens/menu.h"
#include "screens/word_list.h"
#include "services/achievements.h"
#include "services/adverts.h"
#include "ui/popup.h"
#include "ui/widgets.h"

namespace qm {

void objControl::on_create() {
  Game& gm = game();
  Globals& gl = g();
  gm.set_control(this);
  depth = depth::loading;

  // The random streams: from the clock, unless the run asks for a fixed seed.
  gm.seed_random(gm.config().seed.value_or(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));

  // Screen size and layout unit.
  Device& dev = gm.device();
  if (dev.os() == OsKind::android || dev.os() == OsKind::ios) {
    gl.width = dev.display_width();
    gl.height = dev.display_height();
  } else {
    gl.width = gm.config().view_width;
    gl.height = gm.config().view_height;
  }
  if (gl.width <= 0) gl.width = 320;
  if (gl.height <= 0) gl.height = 568;
  gl.scale = gl.width / 320.0;

  state = State::menu;
  bar_colour = Colour::rgb(52, 60, 67);
  a = 1;
  gfx().set_halign(HAlign::centre);
  gfx().set_valign(VAlign::middle);

  // A double tap stays two taps: the platform layer never turns taps into a second button, so nothing
  // is set for it here.
  gl.gamesPlayedThisSession = 0;
  gl.words.clear();
  // A font file that is missing or damaged is drawn in another of the game's fonts (then in a common
  // system one), so that the damaged-data message and every button still read.
  gfx().set_fallback_fonts({font_file(gm, "Arial.ttf"), font_file(gm, "AGENCYB.ttf"),
                            font_file(gm, "Vrinda.ttf"), font_file(gm, "Britanic.ttf"),
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"});
  // The loading screen's own font comes first: it shows while everything else loads.
  gl.fonts.messageFont = gfx().font_add("messageFont", font_file(gm, "AGENCYB.ttf"), 48 * gl.scale, true);

  define_particles(gm);

  sign_in_at_start(gm);

  // The video-advert network (on Android only); no video is due yet.
  setup_adverts(gm);

  // Ten idle frames before the first loading step, so the loading screen is up before it stalls.
  load = 1;
  progress = -10;
}

void objControl::late_update() {
  // A Back press made while a wipe left the last scene acts on the scene the wipe led to.
  if (back_waiting && !leaving_scene(game())) {
    back_waiting = false;
    back_key(true);
  }
  if (load != 1) return;
  // Every other idle frame before the first step has the graphics card make ready a way of drawing
  // the game's frames use (the first frame, which shows the loading screen, is left alone): the
  // frames between catch up with the frame rate, so the menu comes no later.
  if (progress < -1 && progress % 2 == 0 && progress > -10) gfx().warm_up();
  run_loading_step(game(), progress);
  if (progress == kLoadingSteps - 1) load = 0;
  ++progress;
}

void objControl::draw() {
  Renderer& r = gfx();
  if (game().scene() == Scene::start_loading) {
    // The loading scene's backdrop: the first menu pattern, twice its size, barely there.
    const Sprite* back = game().image("menu_backdrop_1", lazy_layout("menu_backdrop_1"));
    double tw = back->width * 2, th = back->height * 2;
    if (back->texture >= 0 && tw > 1 && th > 1)
      for (double yy = 0; yy < H(); yy += th)
        for (double xx = 0; xx < W(); xx += tw) r.sprite(back, 0, xx, yy, 2, 2, 0, colours::white, 0.05);
  }
  if (real_gt(a, 0)) {
    if (load == 0) a -= 0.1;
    r.set_alpha(a);
    r.set_colour(bar_colour);
    r.rect(0, H() / 2 - 32 * scale(), W() * progress / static_cast<double>(kLoadingBarSteps),
           H() / 2 + 32 * scale());
    r.set_colour(colours::white);
    r.set_font(g().fonts.messageFont);
    r.text(W() / 2, H() / 2, "Loading");
    r.set_alpha(1);
  } else if (real_eq(a, 0)) {
    game().room_change(Scene::menu);
    a = -1;
  }
}

void objControl::on_key(Key key) {
  if (key == Key::back) back_key(false);
}

void objControl::back_key(bool carried) {
  Game& gm = game();
  // Acting now would change the scene being left; the press waits for the wipe to switch instead.
  if (leaving_scene(gm)) {
    back_waiting = true;
    return;
  }
  auto popups = gm.all<objPopUp>();
  if (!popups.empty()) {
    for (objPopUp* p : popups) gm.destroy(p);
    return;
  }
  if (objWordList* list = gm.first<objWordList>()) {
    list->close();
    return;
  }
  if (state == State::playing) {
    for (objPauseButton* b : gm.all<objPauseButton>()) game_pause(gm, b, true);
  } else if (state == State::paused) {
    game_resume(gm);
  } else {
    // Back on the main page ends the game, but only on a menu that has stood still: faded in, its camera
    // at rest and no wipe on screen. A second Back pressed to leave the game-over screen quickly, held
    // across the wipe, must not also close the application.
    if (objMenu* m = gm.first<objMenu>(); m && real_eq(m->target_xview, W()) && !carried &&
                                          !gm.exists<objTransition>() && !real_gt(m->a, 0) &&
                                          std::fabs(gm.camera_x - W()) <= 1)
      gm.device().end_application();
    for (objBackButton* b : gm.all<objBackButton>()) b->go_back();
  }
}

void objControl::on_scene_start() { game().set_keep_intact(game().scene(), false); }

void objControl::on_game_end() {
  Renderer& r = gfx();
  Fonts& f = g().fonts;
  for (FontId* font : {&f.arialFont, &f.vrindaFont, &f.buttonFont, &f.statsFont, &f.messageFont, &f.wordFont,
                       &f.meaningFont}) {
    if (*font) r.font_delete(*font);
    *font = nullptr;
  }
}

void objControl::describe(FieldSink& out) const { out("load", load)("progress", progress)("a", a); }

}  // namespace qm
