/*
 * Builds a paged, full-screen list of the round's words over whatever was on screen. Creation
 * suspends the active entities, gathers the entries from the log, fetches their meanings and lays
 * them out. Each later update asks again for meanings still loading, repeats the layout when one
 * settles, and moves the camera. Pages are camera offsets of one screen width, so `pages` and the
 * entries' own `page` and `top` belong together and are set only by the layout. Closing resumes
 * what creation suspended.
 */
#include "screens/word_list.h"

#include <algorithm>
#include <cmath>

#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "platform/renderer.h"
#include "screens/backdrop.h"

namespace qm {

namespace {

// In layout units: the bands above and below the pages, the margins at the sides, and the room between
// two entries.
constexpr double kTopBand = 72, kBottomBand = 100, kMargin = 24, kGap = 10;
constexpr int kMeaningLines = 3;

// Null while no list is open, which is what both buttons test before they act.
objWordList* word_list_of(const Game& game) { return game.first<objWordList>(); }

}  // namespace

std::vector<objWordList::Entry> round_words(const Globals& g) {
  std::vector<objWordList::Entry> out;
  // The log runs newest first: walked from its end, the words come in the order they were played.
  for (size_t i = g.log.size(); i-- > 0;) {
    objWordList::Entry e;
    e.word = g.log[i];
    // The scores can run shorter than the log; -1 then makes draw() leave the score out and
    // describe() report none.
    e.score = i < g.log_scores.size() ? g.log_scores[i] : -1;
    out.push_back(std::move(e));
  }
  // The sort must be stable to keep words of one length in order of play: CAT, HOUSE, DOG becomes
  // HOUSE, CAT, DOG.
  std::stable_sort(out.begin(), out.end(), [](const objWordList::Entry& a, const objWordList::Entry& b) {
    return a.word.size() > b.word.size();
  });
  return out;
}

// --- objWordList -----------------------------------------------------------------------------------------

void objWordList::on_create() {
  Game& gm = game();
  depth = depth::shop_bands;
  // What the list covers waits, as a paused round does, and comes back when it closes.
  covered_.clear();
  // Entities already inactive are passed over, because close() resumes everything in `covered_`
  // and would otherwise wake what something else had suspended.
  for (Entity* e : gm.everything())
    if (e != this && !e->persistent() && !e->scene().empty() && e->active()) {
      covered_.emplace_back(e);
      gm.suspend(e);
    }
  gm.camera_x = gm.camera_y = 0;
  entries = round_words(g());
  for (Entry& e : entries) e.meaning = word_meaning(gm, e.word);
  lay_out();
  // Created after the suspending loop, so the button is not among the covered entities and stays
  // active.
  back_button = gm.create<objWordListBack>(W() / 2, H() - 48 * scale());
  page = 0;
  pressed = false;
}

void objWordList::lay_out() {
  Renderer& r = gfx();
  const double s = scale();
  const double width = W() - 2 * kMargin * s;
  r.set_font(g().fonts.statsFont);
  const double word_height = r.text_height("A");
  // The meaning font stays set through the loop below, since wrap_text is handed the renderer but
  // no font.
  r.set_font(g().fonts.meaningFont);
  const double line_height = r.text_height("A");
  const double first = kTopBand * s + kGap * s, last = H() - kBottomBand * s - kGap * s;
  int p = 0;
  double top = first;
  for (Entry& e : entries) {
    e.lines = wrap_text(r, meaning_text(e.meaning), width, kMeaningLines);
    // Lines are separated by "#", so two marks mean three lines, and an empty text still takes the
    // room of one.
    const int lines = static_cast<int>(std::count(e.lines.begin(), e.lines.end(), '#')) + 1;
    const double height = word_height + 2 * s + lines * line_height;
    // At scale 1 on a screen 800 high, `first` is 82 and `last` is 690: an entry 70 high at 640
    // would end at 710, so it moves to the next page at 82. The `top > first` test keeps an entry
    // taller than a page from leaving an empty page before it.
    if (top > first && top + height > last) {
      ++p;
      top = first;
    }
    e.page = p;
    e.top = top;
    top += height + kGap * s;
  }
  // Even without entries this gives one page, so the clamps and the wrap-around have a valid
  // range. A repeated layout may need fewer pages, hence the limit on `page` below.
  pages = p + 1;
  page = std::min(page, pages - 1);
  r.set_font(g().fonts.statsFont);
}

void objWordList::late_update() {
  Game& gm = game();
  // In the browser the meanings may still be on their way: each asks again until it has come.
  bool changed = false;
  for (Entry& e : entries)
    if (e.meaning.status == WordMeaning::Status::loading) {
      e.meaning = word_meaning(gm, e.word);
      // Set only when a meaning leaves the loading state, so waiting alone does not repeat the
      // layout in every update.
      changed = changed || e.meaning.status != WordMeaning::Status::loading;
    }
  if (changed) lay_out();
  if (pressed)
    gm.camera_x = press_camera_x + press_pointer_x - gm.pointer().x;
  else
    gm.camera_x = smooth_move(gm.camera_x, page * W(), 0.05);
  // The button is placed in the same coordinates as the pages, so it has to move with the camera
  // to stay in the middle of the view.
  if (objWordListBack* b = back_button.get()) b->x = b->targetx = gm.camera_x + W() / 2;
}

void objWordList::on_key(Key key) {
  // Only `page` changes here; late_update() then eases the camera over. With three pages, Left on
  // page 0 goes to 2.
  if (key == Key::left) page = page <= 0 ? pages - 1 : page - 1;
  if (key == Key::right) page = page >= pages - 1 ? 0 : page + 1;
}

void objWordList::on_pressed() {
  pressed = true;
  press_camera_x = game().camera_x;
  press_pointer_x = game().pointer().x;
}

void objWordList::on_released() {
  pressed = false;
  // On a screen 400 wide with three pages, a camera at 620 gives 1.55 and so page 2. The clamp
  // catches a drag beyond either end.
  page = std::clamp(static_cast<int>(std::lround(game().camera_x / W())), 0, pages - 1);
}

void objWordList::close() {
  Game& gm = game();
  gm.camera_x = gm.camera_y = 0;
  // Handles are used because a covered entity may be gone by now; those give null and are skipped.
  for (Handle<Entity>& h : covered_)
    if (Entity* e = h.get()) gm.resume(e);
  covered_.clear();
  if (objWordListBack* b = back_button.get()) gm.destroy(b);
  gm.destroy(this);
}

void objWordList::draw() {
  Renderer& r = gfx();
  Game& gm = game();
  const double cx = gm.camera_x, s = scale();
  // The bands, as the shop's, with the title and the page dots.
  const Colour band = mix(colours::white, backdrop_colour(), 0.95);
  r.set_colour(band);
  r.rect(cx, 0, cx + W(), kTopBand * s);
  r.rect(cx, H() - kBottomBand * s, cx + W(), H());
  r.set_colour(colours::white);
  r.set_font(g().fonts.buttonFont);
  r.text(cx + W() / 2, kTopBand * s / 2, "Words");
  if (pages > 1)
    for (int i = 0; i < pages; ++i) {
      // Centres the row on the view: three dots sit at offsets -12, 0 and 12 units, two at -6 and
      // 6.
      const double dx = cx + W() / 2 + (i - (pages - 1) / 2.0) * 12 * s, dy = H() - 92 * s;
      if (i == page)
        r.circle(dx, dy, 4 * s, true);
      else
        r.circle(dx, dy, 3 * s);
    }
  if (entries.empty()) {
    r.set_font(g().fonts.statsFont);
    r.set_alpha(0.6);
    r.text(cx + W() / 2, H() / 2, "No words this round");
    r.set_alpha(1);
    return;
  }
  // The entries of the pages in view: the word and its score on one line, its meaning under it.
  r.set_font(g().fonts.statsFont);
  const double word_height = r.text_height("A");
  for (const Entry& e : entries) {
    const double left = e.page * W() + kMargin * s, right = (e.page + 1) * W() - kMargin * s;
    // Tested against the camera rather than `page`, as two neighbouring pages are partly in view
    // during a swipe.
    if (right < cx || left > cx + W()) continue;
    r.set_valign(VAlign::top);
    r.set_font(g().fonts.statsFont);
    r.set_halign(HAlign::left);
    r.set_colour(colours::white);
    r.text(left, e.top, e.word);
    if (e.score >= 0) {
      r.set_halign(HAlign::right);
      r.set_colour(colours::orange);
      r.text(right, e.top, number_string(std::round(e.score)));
    }
    r.set_halign(HAlign::left);
    r.set_font(g().fonts.meaningFont);
    const bool found = e.meaning.status == WordMeaning::Status::found;
    r.set_colour(found ? colours::white : colours::grey);
    r.set_alpha(found ? 0.9 : 0.8);
    r.text(left, e.top + word_height + 2 * s, e.lines);
    r.set_alpha(1);
  }
  // Puts back the alignment and colour changed in the loop, so they do not carry over into later
  // drawing.
  r.set_valign(VAlign::middle);
  r.set_halign(HAlign::centre);
  r.set_colour(colours::white);
}

// --- the buttons ------------------------------------------------------------------------------------------

void objWordsButton::on_create() {
  objButton::on_create();
  text = "Words";
  set_image(g().sprites.purple_button_sprite);
}

void objWordsButton::act() {
  Game& gm = game();
  if (!word_list_of(gm)) gm.create<objWordList>(0, 0);
}

void objWordListBack::on_create() {
  objButton::on_create();
  text = "Back";
}

void objWordListBack::act() {
  if (objWordList* list = word_list_of(game())) list->close();
}

void objWordList::describe(FieldSink& out) const {
  bool loading = false;
  out.begin_list("words");
  for (const Entry& e : entries) {
    out.begin_group("");
    out("word", e.word);
    if (e.score >= 0)
      out("score", e.score);
    else
      out.none("score");
    out("pos", e.meaning.meaning.pos)("text", e.meaning.meaning.text);
    out.end();
    loading = loading || e.meaning.status == WordMeaning::Status::loading;
  }
  out.end();
  // Whether a meaning in the list is still on its way.
  out("meanings_loading", loading);
}

}  // namespace qm
