/*
 * Shows the device's achievements and its per-mode leaderboards. Each screen loads the records
 * once, as it is created, and its drawing and describing work from that copy. Both draws set a
 * heading, ask records_layout where the rows go, then place text at the returned pitch and scale.
 * On the leaderboards, the tabs and the Left and Right keys all go through show_mode, which keeps
 * the board index and the tab colours in step. The draws share the renderer's font, colour, alpha
 * and alignment, so each puts back centred, opaque white at its end.
 */
#include "screens/records.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/assets.h"
#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "platform/renderer.h"
#include "screens/backdrop.h"
#include "services/identifiers.h"

namespace qm {

namespace {

constexpr std::pair<int, int> kShifts[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
// Indexed by mode number, the same number that picks a board in `records.boards`, so the order
// must match.
constexpr const char* kModeNames[3] = {"Normal", "Timed", "Puzzle"};

// The screen's heading, in the buttons' font with a one-pixel black outline.
void draw_heading(Game& gm, const std::string& text) {
  Renderer& r = gm.renderer();
  r.set_font(gm.g.fonts.buttonFont);
  r.set_colour(colours::black);
  // The black copies go down first; the white text then covers all but their rim.
  for (auto [dx, dy] : kShifts) r.text(gm.W() / 2 + dx, 28 * gm.scale() + dy, text);
  r.set_colour(colours::white);
  r.text(gm.W() / 2, 28 * gm.scale(), text);
}

// Text at a scale, narrowed further if it would run wider than `room`.
void fitted_text(Renderer& r, double x, double y, const std::string& text, double k, double room) {
  // The width is measured in the current font, so callers set the font first. Only the horizontal
  // scale gives way: text 200 wide at k = 0.8 takes 160, and in a room of 120 it is drawn at 0.6
  // across and still 0.8 down.
  const double w = r.text_width(text) * k;
  const double fit = w > room && w > 0 ? k * room / w : k;
  r.text_transformed(x, y, text, fit, k, 0);
}

// Builds what both screens share: the state, the backdrop and the way back.
void set_up_records_screen(Game& gm) {
  gm.set_state(State::records);
  set_up_backdrop(gm);
  // Made after the state, so it reads "Back".
  gm.create<objBackButton>(gm.W() / 2, gm.H() - 48 * gm.scale());
}

}  // namespace

// `first_row` is the top edge of the first row, while the returned `top` is that row's centre,
// hence the half pitch added.
RecordsLayout records_layout(double height, double scale, double first_row, int rows, double wanted_pitch) {
  // The 48 is the Back button's distance from the bottom in set_up_records_screen; move the two
  // together.
  const double room_bottom = height - (48 + 24 + 8) * scale;  // above the Back button
  RecordsLayout out{first_row + wanted_pitch / 2, wanted_pitch, 1};
  // No rows gives the full-size layout and keeps the division below from meeting zero.
  if (rows <= 0) return out;
  const double room = std::max(room_bottom - first_row, 0.0);
  // With height 480, scale 1, first row 64 and ten rows of 36, the room is 400 - 64 = 336 and 360
  // are wanted: the pitch becomes 33.6, the text scale about 0.93 and the first centre 80.8.
  if (rows * wanted_pitch > room) {
    out.pitch = room / rows;
    // The text stops shrinking at 0.4 even where the pitch goes on getting smaller.
    out.text_scale = std::max(out.pitch / wanted_pitch, 0.4);
    out.top = first_row + out.pitch / 2;
  }
  return out;
}

// --- objAchievements -----------------------------------------------------------------------------------

void objAchievements::on_create() {
  Game& gm = game();
  depth = depth::screen;
  set_up_records_screen(gm);
  records = load_device_records(gm);
}

void objAchievements::draw() {
  Game& gm = game();
  Renderer& r = gfx();
  const double s = scale(), cx = W() / 2;
  const auto& list = achievement_catalogue();
  int earned = 0;
  // Counted through the catalogue, so a stored name that the catalogue lacks adds nothing and the
  // count cannot pass the total.
  for (const AchievementInfo& a : list) earned += records.earned.count(a.name) ? 1 : 0;
  draw_heading(gm, "Achievements");
  r.set_font(g().fonts.statsFont);
  r.set_alpha(0.7);
  r.text(cx, 52 * s, std::to_string(earned) + " of " + std::to_string(list.size()) + " earned");
  r.set_alpha(1);

  const RecordsLayout lay = records_layout(H(), s, 64 * s, static_cast<int>(list.size()), 36 * s);
  const double k = lay.text_scale;
  const double left = cx - 144 * s, right = cx + 144 * s;
  const Sprite* star = gm.image("star", lazy_layout("star"));
  // Zero stands for "no star": the image is absent or has no width to divide by. Otherwise the
  // star is 20 units wide, shrunk with the text.
  const double star_k = star && star->width > 0 ? 20 * s * k / star->width : 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const AchievementInfo& a = list[i];
    const double y = lay.top + static_cast<double>(i) * lay.pitch;
    const auto got = records.earned.find(a.name);
    const bool is_earned = got != records.earned.end();
    // A gold star for an earned one, a faint dark one still to earn.
    if (star_k > 0)
      r.sprite(star, 0, left + 10 * s * k, y, star_k, star_k, 0, is_earned ? colours::white : colours::black,
               is_earned ? 1 : 0.3);
    // The rightmost 64 units are kept for the status. At scale 1 and full-size text the title
    // starts 120 left of centre and the status column 80 right of it, which leaves 192 for the
    // title after the gap of 8.
    const double text_left = left + 24 * s * k, status_x = right - 64 * s;
    r.set_halign(HAlign::left);
    r.set_colour(is_earned ? colours::white : mix(colours::white, backdrop_colour(), 0.35));
    fitted_text(r, text_left, y - 8 * s * k, a.title, k, status_x - text_left - 8 * s);
    r.set_alpha(0.8);
    fitted_text(r, text_left, y + 8 * s * k, a.how, 0.75 * k, status_x - text_left - 8 * s);
    r.set_alpha(1);
    r.set_halign(HAlign::right);
    if (is_earned) {
      r.set_colour(colours::orange);
      r.text_transformed(right, y - 8 * s * k, "Earned", k, k, 0);
      r.text_transformed(right, y + 8 * s * k, got->second, 0.75 * k, 0.75 * k, 0);
    } else {
      r.set_colour(colours::grey);
      r.text_transformed(right, y, "Not yet", k, k, 0);
    }
  }
  // draw_heading sets no alignment of its own and counts on finding it centred.
  r.set_halign(HAlign::centre);
  r.set_colour(colours::white);
  r.set_alpha(1);
}

// --- objLeaderboards -----------------------------------------------------------------------------------

void objLeaderboards::on_create() {
  Game& gm = game();
  depth = depth::screen;
  set_up_records_screen(gm);
  records = load_device_records(gm);
  const double s = scale();
  for (int m = 0; m < 3; ++m) {
    auto* tab = gm.create<objRecordsModeButton>(W() / 2 + (m - 1) * 104 * s, 72 * s);
    tab->mode = m;
    tab->text = kModeNames[m];
  }
  // Comes after the loop because show_mode colours the tabs that exist when it is called.
  show_mode(code(gm.mode()));
}

void objLeaderboards::show_mode(int mode) {
  // An unknown mode falls back to the first, so `shown` can index the boards without a check in
  // draw.
  shown = mode >= 0 && mode < 3 ? mode : 0;
  for (objRecordsModeButton* tab : game().all<objRecordsModeButton>())
    tab->set_image(tab->mode == shown ? g().sprites.purple_button_sprite : g().sprites.blue_button_sprite);
}

void objLeaderboards::on_key(Key key) {
  // Adding 2 steps back by one without going negative: from 0 to 2, from 1 to 0.
  if (key == Key::left) show_mode((shown + 2) % 3);
  if (key == Key::right) show_mode((shown + 1) % 3);
}

void objLeaderboards::draw() {
  Game& gm = game();
  Renderer& r = gfx();
  const double s = scale(), cx = W() / 2;
  draw_heading(gm, "Leaderboards");
  r.set_font(g().fonts.statsFont);

  const auto& board = records.boards[shown];
  // Room is laid out for a full board and the heading row however many rounds there are, so rows
  // stay put when the mode changes.
  const RecordsLayout lay =
      records_layout(H(), s, 112 * s, static_cast<int>(DeviceRecords::kBoardSize) + 1, 32 * s);
  const double k = lay.text_scale;
  // What each x means depends on the alignment used with it: the rank's left edge, the score's
  // right edge, the date's centre and the word's right edge.
  const double rank_x = cx - 140 * s, score_x = cx - 62 * s, date_x = cx - 10 * s, word_x = cx + 140 * s;
  // The column headings, then one row per round, best first.
  double y = lay.top;
  r.set_alpha(0.7);
  r.set_halign(HAlign::right);
  r.text_transformed(score_x, y, "Score", k, k, 0);
  r.set_halign(HAlign::centre);
  r.text_transformed(date_x, y, "Date", k, k, 0);
  r.set_halign(HAlign::right);
  r.text_transformed(word_x, y, "Longest Word", k, k, 0);
  r.set_alpha(1);
  if (board.empty()) {
    r.set_halign(HAlign::centre);
    r.set_colour(colours::grey);
    r.text_transformed(cx, y + 2 * lay.pitch, "No rounds yet", k, k, 0);
  }
  for (size_t i = 0; i < board.size(); ++i) {
    const RoundRecord& row = board[i];
    // Row 0 is the headings, so the first round stands one pitch lower.
    y = lay.top + static_cast<double>(i + 1) * lay.pitch;
    r.set_colour(colours::white);
    r.set_halign(HAlign::left);
    r.text_transformed(rank_x, y, std::to_string(i + 1), k, k, 0);
    r.set_colour(colours::orange);
    r.set_halign(HAlign::right);
    r.text_transformed(score_x, y, number_string(row.score), k, k, 0);
    r.set_colour(colours::white);
    r.set_halign(HAlign::centre);
    r.text_transformed(date_x, y, row.date, k, k, 0);
    r.set_colour(colours::orange);
    r.set_halign(HAlign::right);
    // The word has 150 - 52 = 98 units at scale 1; the 52 keeps it off the right half of the date.
    fitted_text(r, word_x, y, row.longest, k, word_x - date_x - 52 * s);
  }
  r.set_halign(HAlign::centre);
  r.set_colour(colours::white);
  r.set_alpha(1);
}

// --- objRecordsModeButton ------------------------------------------------------------------------------

void objRecordsModeButton::on_create() {
  // The base set-up runs first so that the font and size chosen here are the ones that stand.
  objButton::on_create();
  font = g().fonts.statsFont;
  set_size(0.17 * scale());
}

void objRecordsModeButton::act() {
  if (objLeaderboards* screen = game().first<objLeaderboards>()) screen->show_mode(mode);
}

void objAchievements::describe(FieldSink& out) const {
  out.begin_list("records");
  // Follows the catalogue, so achievements still to earn are listed too, with an empty "when".
  for (const AchievementInfo& a : achievement_catalogue()) {
    auto got = records.earned.find(a.name);
    const bool earned = got != records.earned.end();
    out.begin_group("");
    out("name", a.name)("title", a.title)("how", a.how)("earned", earned);
    if (earned)
      out("when", got->second);
    else
      out.none("when");
    out.end();
  }
  out.end();
}

void objLeaderboards::describe(FieldSink& out) const {
  // In mode number order, as kModeNames is.
  static const char* const modes[3] = {"normal", "timed", "puzzle"};
  out.begin_group("records");
  for (int m = 0; m < 3; ++m) {
    out.begin_list(modes[m]);
    for (const RoundRecord& r : records.boards[m]) {
      out.begin_group("");
      out("score", r.score)("date", r.date)("longest", r.longest);
      out.end();
    }
    out.end();
  }
  out.end();
}

}  // namespace qm
