#include "screens/gameover.h"

#include <algorithm>
#include <cmath>

#include "core/assets.h"
#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "effects/feedback.h"
#include "persistence/settings.h"
#include "platform/renderer.h"
#include "screens/word_list.h"
#include "services/achievements.h"
#include "services/adverts.h"
#include "services/device_records.h"
#include "services/identifiers.h"
#include "ui/popup.h"
#include "ui/widgets.h"

namespace qm {

namespace {

// The points each star takes, one table for what the screen shows and what is recorded (best stars,
// the unlocks, the three-star achievements), the same in every mode: stored records keep their meaning.
constexpr double kStarThresholds[3] = {1000, 2000, 3000};

// A mode's place in the tables of the three modes (Normal's for anything else).
int valid_mode(int mode) {
  return mode >= code(Mode::normal) && mode <= code(Mode::puzzle) ? mode : code(Mode::normal);
}

// How far above the screen's lower edge the "Words" button stands: over the other three, 52 apart.
constexpr double kWordsButtonRise = 204;

// What stands before a new record's name, so that "NEW" fits in front of it.
constexpr const char* kNewGap = "         ";

std::string whole(double v) { return number_string(std::round(v)); }

void open_unlock_popup(Game& gm, const char* mode_name) {
  auto* p = gm.create<objPopUp>(gm.W() / 2, gm.H() / 2);
  p->title = "Mode Unlocked!";
  p->body = std::string("Congratulations! You've unlocked#") + mode_name +
            " Mode. Return to the main#menu to try it out now!";
}

}  // namespace

int recorded_stars(double score) {
  int n = 0;
  while (n < 3 && score >= kStarThresholds[n]) ++n;
  return n;
}

double first_star_score() { return kStarThresholds[0]; }

int shown_stars(double score, int /*mode*/) { return recorded_stars(score); }

double rows_room_top(double scale) { return (kStarPointsY + 12) * scale; }

double rows_room_bottom(double height, double scale) { return height - (kWordsButtonRise + 28) * scale; }

RowLayout stats_row_layout(double /*width*/, double height, double scale, int rows, int meaning_lines) {
  constexpr double kPitch = 32, kClosePitch = 26, kMeaningLine = 15;
  const double room_top = rows_room_top(scale),
               room = std::max(rows_room_bottom(height, scale) - room_top, 0.0);
  RowLayout out{room_top, kPitch * scale, 1};
  if (rows <= 0) return out;
  const double lines = meaning_lines * kMeaningLine * scale;
  out.pitch = std::clamp((room - lines) / rows, kClosePitch * scale, kPitch * scale);
  const double needed = rows * out.pitch + lines;
  if (needed > room) {
    out.text_scale = std::max(room / needed, 0.4);  // below that nothing is legible anyway
    out.pitch *= out.text_scale;
  }
  const double block = rows * out.pitch + lines * out.text_scale;
  out.top = room_top + std::max(room - block, 0.0) / 2 + out.pitch / 2;
  out.meaning_top = out.top + (rows - 0.5) * out.pitch + kMeaningLine * scale * out.text_scale / 2;
  return out;
}

void get_mode_thresholds(objGameover& screen) {
  for (int n = 1; n <= 3; ++n)
    for (int m = 0; m < 3; ++m) screen.star[n][m] = kStarThresholds[n - 1];
}

void objGameover::on_create() {
  Game& gm = game();
  Globals& gl = g();
  Settings& set = gl.settings;
  Stats& st = gl.stats;
  mode_ = valid_mode(code(gm.mode()));
  score_ = gl.points;
  const double s = scale();

  // The recorded stars: the mode's best, its three-star achievement, and the next mode's unlock
  // on a first star.
  const int stars = recorded_stars(score_);
  struct ModeRecord {
    double* best_stars;
    Achievement three_stars;
    int* unlocks;  // the lock the first star opens, if any
    const char* unlocked_name;
  };
  const ModeRecord records[3] = {
      {&st.normalstars, Achievement::normal_three_stars, &set.timedLocked, "Timed"},
      {&st.timedstars, Achievement::timed_three_stars, &set.puzzleLocked, "Puzzle"},
      {&st.puzzlestars, Achievement::puzzle_three_stars, nullptr, nullptr},
  };
  const ModeRecord& rec = records[mode_];
  if (stars > *rec.best_stars) *rec.best_stars = stars;
  if (stars == 3) complete_achievement(gm, rec.three_stars);
  if (stars >= 1 && rec.unlocks && *rec.unlocks != 0) {
    *rec.unlocks = 0;
    open_unlock_popup(gm, rec.unlocked_name);
    save_settings(gm);
  }
  // A score of 5000 is an achievement of its own, whatever the mode.
  if (score_ >= 5000) complete_achievement(gm, Achievement::score_5000);

  // The high score; equalling it is no record.
  stats_list.clear();
  double* highscores[3] = {&st.normalhighscore, &st.timedhighscore, &st.puzzlehighscore};
  double& highscore = *highscores[mode_];
  bool new_highscore = false;
  if (score_ > highscore) {
    highscore = score_;
    new_highscore = true;
  }
  best_score = highscore;

  // The round's time as the clock showed it, and the highest level reached in any round.
  time = format_time(gl.time);
  new_level = 0;
  if (gl.level > st.highestlevel) {
    st.highestlevel = gl.level;
    new_level = 1;
  }
  level = gl.level;
  letters = gl.letters;

  // Lifetime statistics.
  st.gamesplayed += 1;
  gl.gamesPlayedThisSession += 1;
  st.timeplayed += gl.time;
  st.lettersused += gl.letters;

  // The longest word, newest first: a word as long as the stored one replaces it, so among this
  // round's longest the first accepted is kept.
  for (const std::string& word : gl.log)
    if (word.size() >= st.longestword.size()) st.longestword = word;

  // The rows.
  stats_list.push_back({"Score", whole(score_), false});
  stats_list.push_back({"Highscore", whole(best_score), new_highscore});
  stats_list.push_back({"Level", whole(level), false});
  stats_list.push_back({"Highest Level", whole(st.highestlevel), new_level == 1});
  stats_list.push_back({"Time", time, false});
  stats_list.push_back({"Letters Used", whole(letters), false});

  // The records are written before anything can end the run.
  save_stats(gm);
  // The device's own board of this mode's best rounds, with the round's longest word (the first
  // accepted of its longest).
  round_longest.clear();
  for (const std::string& word : gl.log)
    if (word.size() >= round_longest.size()) round_longest = word;
  record_round(gm, mode_, score_, round_longest);
  // The screen tells the round's story: its mode over the stars, its longest word and what it means.
  static constexpr const char* kModeNames[3] = {"Normal Mode", "Timed Mode", "Puzzle Mode"};
  title = kModeNames[mode_];
  if (!round_longest.empty()) longest_meaning = word_meaning(gm, round_longest);

  // The rows hang from here.
  depth = depth::screen;
  x = W() / 2;
  y = H() / 4;

  // The star thresholds of this mode, and the star image the reveal draws.
  get_mode_thresholds(*this);
  star_sprite = gm.image("star", lazy_layout("star"));

  // Granted again at every round end while they hold.
  if (st.normalhighscore > 0 && st.timedhighscore > 0 && st.puzzlehighscore > 0)
    complete_achievement(gm, Achievement::all_modes_scored);
  if (gl.time >= 7200) complete_achievement(gm, Achievement::two_hours);
  if (st.lettersused >= 10000) complete_achievement(gm, Achievement::ten_thousand_letters);

  // The mode's best goes to its leaderboard; its top entry, when it comes, fills a seventh row.
  const std::string board = leaderboard_of_mode(mode_);
  leaderboard = service_id(board);
  if (post_round_score(gm, board, best_score)) stats_list.push_back({"Top Score", "", false, true});

  // The round-end video, when the draw says one is due.
  show_round_end_video(gm);

  // They stand where they are made.
  gm.create<objBackButton>(W() / 2, H() - 48 * s);
  gm.create<objRestartButton>(W() / 2, H() - 100 * s);
  gm.create<objLeaderboardsButton>(W() / 2, H() - 152 * s);
  // The round's words and what they mean, above the rest.
  gm.create<objWordsButton>(W() / 2, H() - kWordsButtonRise * s);

  // The stars come out one every half second.
  set_timer(star_timer, seconds(0.5));
}

int objGameover::stars_shown() const { return game().count<objStar>(); }

void objGameover::on_timer(int i) {
  if (i != star_timer) return;
  Game& gm = game();
  const int n = gm.count<objStar>();
  const double top = kStarsY * scale();
  if (n < 3 && score_ >= star[n + 1][mode_]) gm.create<objStar>(W() * (n + 1) / 4, top);
  set_timer(star_timer, seconds(0.5));
}

void objGameover::on_async(const AsyncEvent& event) {
  // Only the answer about this round's leaderboard; a late one about another is not ours.
  if (event.kind != AsyncEvent::Kind::services || leaderboard.empty() || event.leaderboard != leaderboard)
    return;
  for (objStatsItem& row : stats_list) {
    if (!row.loading) continue;
    row.value = whole(event.score);
    row.loading = false;
  }
}

void objGameover::draw() {
  Renderer& r = gfx();
  const double s = scale();
  r.set_font(g().fonts.statsFont);

  // The mode's name, as the stamps are written: white on a dark edge.
  r.set_font(g().fonts.messageFont);
  const double edge = std::max(1.0, std::round(s));
  const double tk = 0.55;
  r.set_colour(colours::black);
  for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}})
    r.text_transformed(W() / 2 + dx * edge, kTitleY * s + dy * edge, title, tk, tk, 0);
  r.set_colour(colours::white);
  r.text_transformed(W() / 2, kTitleY * s, title, tk, tk, 0);
  r.set_font(g().fonts.statsFont);

  // Where the stars land: faint dark shapes, with the points each takes under it, readable whether or
  // not the star has come down.
  const double top = kStarsY * s;
  for (int n = 1; n <= 3; ++n) {
    const double sx = W() * n / 4;
    r.sprite(star_sprite, 0, sx, top, s / 3, s / 3, 0, colours::black, 0.2);
    const bool earned = score_ >= star[n][mode_];
    outlined_text(r, sx, kStarPointsY * s, whole(star[n][mode_]), colours::black, 1);
    if (!earned) {
      // Points still to earn are dimmer, but as legible.
      r.set_colour(Colour::rgb(150, 150, 175));
      r.text(sx, kStarPointsY * s, whole(star[n][mode_]));
    }
    r.set_colour(colours::white);
  }
  r.set_alpha(1);

  // In the browser the meaning may still be on its way.
  if (longest_meaning.status == WordMeaning::Status::loading)
    longest_meaning = word_meaning(game(), round_longest);
  const bool has_word = !round_longest.empty();
  const bool shows_meaning = has_word && longest_meaning.status != WordMeaning::Status::none;
  std::string meaning_lines;
  if (shows_meaning) {
    r.set_font(g().fonts.meaningFont);
    meaning_lines = wrap_text(r, meaning_text(longest_meaning), 256 * s, 2);
    r.set_font(g().fonts.statsFont);
  }
  const int n_lines =
      shows_meaning ? 1 + static_cast<int>(std::count(meaning_lines.begin(), meaning_lines.end(), '#')) : 0;

  // The rows.
  const int rows = static_cast<int>(stats_list.size()) + (has_word ? 1 : 0);
  const RowLayout lay = stats_row_layout(W(), H(), s, rows, n_lines);
  const double f = lay.text_scale;
  const double left = x - 128 * s, right = x + 128 * s;
  const Sprite* spinner = g().sprites.loading_sprite;
  for (size_t i = 0; i < stats_list.size(); ++i) {
    objStatsItem& row = stats_list[i];
    const double ry = lay.top + static_cast<double>(i) * lay.pitch;
    std::string name = row.name;
    double name_x = left;
    r.set_halign(HAlign::left);
    if (row.is_new) {
      r.set_colour(colours::orange);
      r.text_transformed(left, ry, "NEW", f, f, 0);
      name = kNewGap + name;
      // In a font with narrow spaces the gap would not clear "NEW": the name moves right until it does.
      name_x += std::max(0.0, r.text_width("NEW ") - r.text_width(kNewGap)) * f;
    }
    r.set_colour(colours::white);
    r.text_transformed(name_x, ry, name, f, f, 0);
    if (row.loading) {
      r.set_halign(HAlign::centre);
      const double cx = right - 8 * s * f;
      const double size = 0.25 * s * f;
      r.sprite(spinner, 0, cx, ry, size, size, row.angle, colours::white, 0.5);
      r.sprite(spinner, 0, cx, ry, -size, size, -row.angle / 3, colours::white, 0.25);
      row.angle += 8;
    } else {
      r.set_halign(HAlign::right);
      r.set_colour(colours::orange);
      r.text_transformed(right, ry, row.value, f, f, 0);
    }
  }
  if (has_word) {
    const double ry = lay.top + static_cast<double>(stats_list.size()) * lay.pitch;
    r.set_halign(HAlign::left);
    r.set_colour(colours::white);
    r.text_transformed(left, ry, "Longest Word", f, f, 0);
    r.set_halign(HAlign::right);
    r.set_colour(colours::orange);
    r.text_transformed(right, ry, round_longest, f, f, 0);
    if (shows_meaning) {
      r.set_halign(HAlign::centre);
      r.set_valign(VAlign::top);
      r.set_font(g().fonts.meaningFont);
      r.set_colour(colours::white);
      r.set_alpha(0.85);
      r.text_transformed(W() / 2, lay.meaning_top - 7.5 * s * f, meaning_lines, f, f, 0);
      r.set_valign(VAlign::middle);
    }
  }
  r.set_halign(HAlign::centre);
  r.set_colour(colours::white);
  r.set_alpha(1);
}

void objGameover::describe(FieldSink& out) const {
  out("stars", stars_shown())("best_score", best_score)("new_level", new_level);
  out("leaderboard", service_name(leaderboard));
  out.begin_list("rows");
  for (const objStatsItem& r : stats_list) {
    out.begin_group("");
    out("name", r.name)("value", r.value)("new", r.is_new)("loading", r.loading);
    out.end();
  }
  out.end();
}

}  // namespace qm
