/*
 * Reports the game's settings, statistics and other globals to a FieldSink, and works out the
 * rectangle in which a sprite takes a tap. Each describe chains its calls, since the sink returns
 * itself, so fields arrive in the order written. A member's C++ type picks the sink's method:
 * turning an int into a double changes what readers receive.
 */
#include "core/fields.h"

#include <cmath>

#include "core/globals.h"
#include "platform/renderer.h"
#include "runtime/entity.h"

namespace qm {

bool sprite_press_box(const Entity& e, PressBox* out) {
  const Sprite* s = e.hit_area;
  if (!s) return false;
  const double xs = e.hit_xscale, ys = e.hit_yscale;
  const double l = s->hit_left, r = s->hit_right, t = s->hit_top, b = s->hit_bottom;
  // The signed scale moves the centre to the other side when the image is mirrored, while the size
  // below takes the absolute scale. With x 100, hits 20 to 60, origin 50 and scale -2, the centre
  // is 120 and the width 80.
  out->cx = e.x + ((l + r) / 2 - s->origin_x) * xs;
  out->cy = e.y + ((t + b) / 2 - s->origin_y) * ys;
  out->w = (r - l) * std::abs(xs);
  out->h = (b - t) * std::abs(ys);
  return true;
}

void describe(const Settings& st, FieldSink& out) {
  out("soundVolume", st.soundVolume)("musicVolume", st.musicVolume)("ads", st.ads)("timeBar", st.timeBar);
  out("alarmSound", st.alarmSound)("modeMessage", st.modeMessage)("theme", st.theme);
  out("normalLocked", st.normalLocked)("timedLocked", st.timedLocked)("puzzleLocked", st.puzzleLocked);
  out("reduceMotion", st.reduceMotion);
}

void describe(const Stats& ss, FieldSink& out) {
  out("normalhighscore", ss.normalhighscore)("timedhighscore", ss.timedhighscore);
  out("puzzlehighscore", ss.puzzlehighscore)("longestword", ss.longestword);
  out("favouriteword", ss.favouriteword)("gamesplayed", ss.gamesplayed)("timeplayed", ss.timeplayed);
  out("lettersused", ss.lettersused)("highestlevel", ss.highestlevel)("normalstars", ss.normalstars);
  out("timedstars", ss.timedstars)("puzzlestars", ss.puzzlestars);
}

void describe(const Globals& g, FieldSink& out) {
  out("width", g.width)("height", g.height)("scale", g.scale)("load", g.load)("showAd", g.showAd);
  out("gamesPlayedThisSession", g.gamesPlayedThisSession)("points", g.points)("level", g.level);
  out("time", g.time)("letters", g.letters)("ad_height", g.ad_height);
  // With no previous room the field is still reported, as empty text.
  out("previous_room", g.previous_room ? scene_name(*g.previous_room) : "");
  out("previous_state", g.previous_state)("AppId", g.AppId)("ZoneId", g.ZoneId);
}

}  // namespace qm
