/*
 * Supplies the round's tiles, keeps its clock and levels, and ends it. Timers drive the flow: they
 * call drop_row or drop_tile, which give each new tile the letter held in next and then draw the
 * following one. Dying tiles come back through tile_destroyed, which advances the level, and both
 * paths run check_fill, where too many tiles lead to level_end. The level's controller holds the
 * clock, score and alarm that these steps change. Much of it acts only while the state is playing,
 * so level_end must change the state before it removes the tiles.
 */
#include "round/mode.h"

#include "core/fields.h"
#include "core/helpers.h"
#include "effects/feedback.h"
#include "platform/audio.h"
#include "platform/renderer.h"
#include "round/level.h"
#include "round/picker.h"
#include "round/saved_game.h"
#include "round/tile.h"
#include "services/achievements.h"
#include "ui/popup.h"

namespace qm {

namespace {
// Letter weights in percent, 'A' to 'Z'. They total 99.999.
constexpr double kWeights[26] = {7.167, 2.492, 2.782, 4.253, 7.702, 2.228, 2.015, 6.094, 6.966,
                                 1.153, 1.772, 4.025, 2.406, 6.749, 6.507, 1.929, 1.095, 5.987,
                                 6.327, 7.056, 4.758, 1.978, 2.36,  1.15,  1.974, 1.074};

struct Hint {
  const char* title;
  const char* body;
};
// Indexed by the mode's code, so the order here must follow those codes; entry 0 also serves a
// code out of range.
constexpr Hint kHints[3] = {
    {"Normal Mode",
     "Welcome to Normal Mode! Create#the longest words possible by#tapping the letters. When the#letters "
     "fill up "
     "the screen,#it's game over. Good luck!##You can turn off these messages#in the settings menu."},
    {"Timed Mode",
     "Welcome to Timed Mode! You#have 2 minutes to get as#many points as possible.#Letters will refill "
     "the#screen after you've used#them. Good luck!##You can turn off these messages#in the settings menu."},
    {"Puzzle Mode",
     "Welcome to Puzzle Mode!#Every time you complete a word#in this mode, another 5 letters#will drop down. "
     "There "
     "are no#bombs or lightning gems in this#mode, but you have a lot of#time to think. Good luck!##You can "
     "turn "
     "off these messages#in the settings menu."},
};

// May be null, so callers test the result before using it.
objLevel* level_of(Game& game) { return game.first<objLevel>(); }
}  // namespace

// Adds up the weights until the sum passes r. A draw of 8 is not below A's 7.167 but is below
// 7.167 + 2.492 = 9.659, so it gives 'B'. The comparison is strict: a draw equal to a running sum
// goes to the next letter.
int letter_for_draw(double r) {
  double sum = 0;
  for (int i = 0; i < 26; ++i) {
    sum += kWeights[i];
    if (sum > r) return 'A' + i;
  }
  // The weights fall 0.001 short of 100: the rare draw past them yields the commonest letter.
  return 'E';
}

int random_letter(Game& game) { return letter_for_draw(game.rules_random().random(100)); }

void objMode::on_create() {
  Game& gm = game();
  objLevel* lv = level_of(gm);
  const Mode mode = gm.mode();
  if (lv) {
    lv->seconds = mode == Mode::timed ? kTimedRoundSeconds : 0;
    lv->time = format_time(lv->seconds);
  }
  switch (mode) {
    case Mode::timed:
      starting_rows = 8;
      level_speed = 0;
      set_timer(refill_timer, seconds(3));
      break;
    case Mode::puzzle:
      starting_rows = 5;
      level_speed = seconds(90);
      break;
    default:
      starting_rows = 4;
      level_speed = seconds(9);
      break;
  }
  // A random start varies when the first guaranteed gem comes: from 3, the twelfth tile brings the
  // count to 15.
  gem = gm.rules_random().irandom(5);
  gem_max = 15;
  next = random_letter(gm);
  letter_create_y = lv ? lv->board_y : 0;
  set_timer(clock_timer, seconds(1));
  set_timer(row_timer, static_cast<int>(level_speed));
  set_timer(start_rows_timer, 5);
  set_timer(hint_timer, World::kFrameRate / 3);
  // Continuing a saved round comes last, over what a fresh round set.
  if (g().load == 1)
    load_level(*this, saved_round_file(mode));
  else
    drop_close_save(gm);  // a fresh round of the mode (Restart): the round saved for a close is over
}

// The count runs in every mode and comes first, so Puzzle mode gets its hex gems from it alone.
// Otherwise a draw below 5 is a bomb and below 10 a square gem; 10 to 15 is a hex gem for refills
// but a letter in rows. A hex gem won by the draw leaves the count as it is.
TileKind objMode::supply_kind(bool refill) {
  ++gem;
  if (gem == gem_max) {
    gem = 0;
    return TileKind::hex_gem;
  }
  const Mode mode = game().mode();
  if (mode == Mode::puzzle) return TileKind::letter;
  double r = game().rules_random().random(100);
  if (r < 5) return TileKind::bomb;
  if (r < 10) return TileKind::square_gem;
  if (refill && r < 15) return TileKind::hex_gem;
  return TileKind::letter;
}

void objMode::drop_row() {
  Game& gm = game();
  if (gm.state() != State::playing) return;
  objLevel* lv = level_of(gm);
  if (!lv) return;
  const double sep = 28 * scale();
  // On a board 288 x scale wide the offsets are 28, 84, 140, 196 and 252 x scale: five tiles a
  // row.
  for (double i = sep; i < lv->board_width - sep; i += 2 * sep) {
    TileKind kind = supply_kind(false);
    objLetter* t = create_tile(gm, kind, lv->board_x + i, letter_create_y);
    t->letter = next;
    next = random_letter(gm);
  }
  // Tested once the whole row exists, since an overflow destroys every tile on the board.
  check_fill();
}

void objMode::drop_tile() {
  Game& gm = game();
  if (gm.state() != State::playing) return;
  objLevel* lv = level_of(gm);
  if (!lv) return;
  TileKind kind = supply_kind(true);
  // A real offset over the board's width, so that a seed drops its tiles at the same place on the board
  // at every screen width (a whole number of pixels would be a different place on each).
  double w = gm.rules_random().random(lv->board_width - 32 * scale());
  // The offset keeps the tile's centre at least 16 x scale from either side of the board.
  objLetter* t = create_tile(gm, kind, lv->board_x + 16 * scale() + w, letter_create_y);
  t->letter = next;
  next = random_letter(gm);
  check_fill();
}

void objMode::on_timer(int i) {
  Game& gm = game();
  objLevel* lv = level_of(gm);
  switch (i) {
    case clock_timer: {
      if (gm.state() != State::playing || !lv) return;
      set_timer(clock_timer, seconds(1));
      if (gm.mode() == Mode::timed) {
        // The round ends on the tick after the clock reaches zero, so 00:00:00 stands for a
        // second.
        if (lv->seconds > 0)
          lv->seconds -= 1;
        else
          level_end(gm);
        if (lv->seconds == 10) lv->alarming = 1;
        if (lv->seconds == 5) lv->time_colour = mix(colours::white, colours::red, 0.5);
      } else {
        lv->seconds += 1;
      }
      lv->time = format_time(lv->seconds);
      break;
    }
    case row_timer:
      // Set before drop_row, which may end the round: level_end clears this timer, and setting it
      // afterwards would start it again.
      set_timer(row_timer, static_cast<int>(level_speed));
      drop_row();
      break;
    case start_rows_timer:
      if (starting_rows > 0 && gm.state() == State::playing) {
        --starting_rows;
        drop_row();
        set_timer(start_rows_timer, World::kFrameRate / 3);
      }
      break;
    case refill_timer:
      if (gm.mode() == Mode::timed) {
        set_timer(refill_timer, seconds(0.5));
        // A drop at 39 tiles makes 40, and check_fill ends the round only above 40, so a refill
        // alone does not overflow the board.
        if (tile_count(gm) < kRefillLimit) drop_tile();
      }
      break;
    case hint_timer:
      if (g().settings.modeMessage == 1) {
        int m = code(gm.mode());
        if (m < 0 || m > 2) m = 0;
        auto* p = gm.create<objPopUp>(W() / 2, H() / 2);
        p->title = kHints[m].title;
        p->body = kHints[m].body;
      }
      break;
  }
}

// Runs for a dying tile while tile_count still includes it. Tiles removed by level_end stop at the
// state test and count for nothing.
void objMode::tile_destroyed() {
  Game& gm = game();
  if (gm.state() != State::playing) return;
  objLevel* lv = level_of(gm);
  if (!lv) return;
  // The board is cleared when the dying tile is the last one.
  if (tile_count(gm) <= 1) {
    auto* m = gm.create<objMessage>(W() / 2, H() / 3);
    m->sprite = g().sprites.clear_sprite;
    get_score(gm, 100, W() / 2, H() * 2 / 3);
    set_timer(row_timer, seconds(1));
    complete_achievement(gm, Achievement::board_cleared);
  }
  lv->letters_used += 1;
  if (lv->letters_used % lv->levelup == 0) {
    lv->level += 1;
    // The row timer already running is left alone; the shorter interval applies from its next
    // setting.
    if (gm.mode() == Mode::normal) level_speed -= World::kFrameRate / 2;
    auto* m = gm.create<objMessage>(W() / 2, H() / 3);
    m->sprite = g().sprites.levelup_sprite;
  }
  check_fill();
  lv->set_timer(objLevel::count_timer, seconds(1));
  lv->increase_score = 0;
  // Each tile used in Puzzle mode restarts the full wait, so a timed row comes only after 90
  // seconds without one.
  if (gm.mode() == Mode::puzzle) set_timer(row_timer, static_cast<int>(level_speed));
}

// With 41 tiles the round ends in any mode. Outside Timed mode 36 to 40 raise the alarm and 35 or
// fewer lower it; in Timed mode the alarm belongs to the clock.
void objMode::check_fill() {
  Game& gm = game();
  if (gm.state() != State::playing) return;
  int n = tile_count(gm);
  if (n > kOverflowTiles) {
    level_end(gm);
  } else if (gm.mode() != Mode::timed) {
    if (objLevel* lv = level_of(gm)) lv->alarming = n > kAlarmTiles ? 1 : 0;
  }
}

void objMode::draw() {
  // No bar without a row interval; one at or below zero (Normal mode from level 19) has no rows left
  // to count towards either.
  if (g().settings.timeBar != 1 || level_speed <= 0) return;
  // The bar fills as the next row nears. Right after a level-up the time left can exceed the
  // shortened interval, which makes the share negative until it is clamped.
  double share = 1 - timer(row_timer) / level_speed;
  if (share < 0) share = 0;
  if (share > 1) share = 1;
  gfx().bar(0, g().ad_height, W(), g().ad_height + 10 * scale(), share * 100, colours::orange);
}

void level_end(Game& game) {
  objLevel* lv = level_of(game);
  objMode* mode = game.first<objMode>();
  if (!lv) return;
  game.audio().music_stop();
  // Points not yet counted into the score must be added before it is copied to the results below.
  game.g.score += lv->add_score;
  lv->add_score = 0;
  if (mode) {
    mode->set_timer(objMode::row_timer, 0);
    mode->level_speed = 0;
  }
  game.g.points = game.g.score;
  game.g.level = lv->level;
  // Time played, not time left: a Timed round ended with 45 seconds to go records 75.
  game.g.time = game.mode() == Mode::timed ? kTimedRoundSeconds - lv->seconds : lv->seconds;
  game.g.letters = lv->letters_used;
  // From here get_score and tile_destroyed return at once, so the tiles destroyed below bring no
  // points, levels or board-cleared bonus.
  game.set_state(State::over);
  drop_close_save(game);
  // The word being spelled goes with the round: its tiles are about to go, and nothing more is scored.
  if (objWordPicker* picker = game.first<objWordPicker>()) picker->clear_selection();
  // Every tile goes; bombs and gems still go off but award nothing.
  for (objLetter* t : game.all<objLetter>()) game.destroy(t);
  game.create<objShake>(0, 0);
  auto* m = game.create<objMessage>(game.W() / 2, game.H() / 3);
  m->sprite = game.g.sprites.gameover_sprite;
  lv->set_timer(objLevel::end_timer, seconds(2));
}

void objMode::describe(FieldSink& out) const {
  out("starting_rows", starting_rows)("level_speed", level_speed)("gem", gem)("gem_max", gem_max);
  // The letter code is written as a one-character string, 69 as "E".
  out("next", std::string(1, static_cast<char>(next)))("letter_create_y", letter_create_y);
  out.begin_group("timers");
  out("clock_timer", timer(clock_timer))("row_timer", timer(row_timer));
  out("start_rows_timer", timer(start_rows_timer))("refill_timer", timer(refill_timer));
  out("hint_timer", timer(hint_timer));
  out.end();
}

}  // namespace qm
