#include "round/saved_game.h"

#include <algorithm>
#include <cmath>

#include "core/helpers.h"
#include "platform/storage.h"
#include "round/level.h"
#include "round/mode.h"
#include "round/tile.h"

namespace qm {

std::string saved_round_file(Mode mode) {
  switch (mode) {
    case Mode::timed:
      return "timed.dat";
    case Mode::puzzle:
      return "puzzle.dat";
    default:
      return "normal.dat";
  }
}

SavedRoundLimits saved_round_limits(const Game& game, const objLevel& level) {
  SavedRoundLimits l;
  const double s = game.scale();
  // Between the side walls, and from the top of the screen down to the floor, in this screen's pixels:
  // where a restored tile may stand once it is placed on this board.
  l.min_x = level.board_x;
  l.max_x = level.board_x + level.board_width;
  l.min_y = 0;
  l.max_y = level.board_y + level.board_height;
  // Tiles are 22 to 28 x scale; a little either way is still a tile of this screen.
  l.min_radius = 20 * s;
  l.max_radius = 30 * s;
  // A fuller board would be over before the round began.
  l.max_tiles = kOverflowTiles;
  const double second = World::kFrameRate;
  switch (game.mode()) {
    case Mode::timed:
      l.max_seconds = kTimedRoundSeconds;
      l.max_starting_rows = 8;
      l.min_level_speed = l.max_level_speed = 0;
      break;
    case Mode::puzzle:
      l.max_starting_rows = 5;
      l.min_level_speed = l.max_level_speed = 90 * second;
      break;
    default:
      // Each level takes half a second off the first nine; past level 19 the interval is below zero.
      l.max_starting_rows = 4;
      l.max_level_speed = 9 * second;
      l.min_level_speed = -1e9;
      break;
  }
  // A cleared board arms the row timer with a second, whatever the interval.
  l.max_row_timer = static_cast<int>(std::max(l.max_level_speed, second));
  return l;
}

SavedRound gather_round(const Game& game, const objLevel& level) {
  return gather_round(game, level, game.everything());
}

SavedRound gather_round(const Game& game, const objLevel& level, const std::vector<Entity*>& round) {
  SavedRound r;
  const objMode* mode = nullptr;
  for (const Entity* e : round) {
    if (const auto* t = dynamic_cast<const objLetter*>(e))
      r.tiles.push_back({t->x, t->y, t->kind_code(), t->letter, t->radius});
    else if (const auto* m = dynamic_cast<const objMode*>(e); m && !mode)
      mode = m;
  }
  r.score = game.g.score + level.add_score;
  r.seconds = level.seconds;
  r.level = level.level;
  r.letters_used = level.letters_used;
  r.row_timer = mode ? mode->timer(objMode::row_timer) : 0;
  r.level_speed = mode ? mode->level_speed : 0;
  r.starting_rows = mode ? mode->starting_rows : 0;
  // The log runs newest first; taking each word at least as long as the choice so far keeps the oldest
  // of the longest.
  std::string longest;
  for (const std::string& w : game.g.log)
    if (w.size() >= longest.size()) longest = w;
  r.longest_word = longest;
  r.screen_width = game.g.width;
  r.screen_height = game.g.height;
  return r;
}

bool save_level(objLevel& level, const std::string& file_name) {
  Game& game = game_of(level);
  return game.storage().write_text(file_name, encode_saved_round(gather_round(game, level)));
}

bool save_round_for_close(Game& game) {
  // The play scene showing, or kept whole behind the settings or the shop it opened.
  std::vector<Entity*> round;
  State state = game.state();
  if (game.scene() == Scene::play) {
    round = game.everything();
  } else {
    round = game.kept_entities(scene_name(Scene::play));
    state = game.g.previous_state;
  }
  if (state == State::over) return false;
  objLevel* level = nullptr;
  for (Entity* e : round)
    if ((level = dynamic_cast<objLevel*>(e))) break;
  if (!level) return false;
  const std::string file = saved_round_file(game.mode());
  if (!game.storage().write_text(file, encode_saved_round(gather_round(game, *level, round)))) return false;
  game.g.close_save = file;
  return true;
}

void drop_close_save(Game& game) {
  // A file of another mode holds a round that is not going on: it stays, as any saved round.
  if (game.g.close_save == saved_round_file(game.mode())) game.storage().remove(game.g.close_save);
  game.g.close_save.clear();
}

namespace {

// The radius of each kind in layout units: plain tiles take a whole number from 22 to 27.
constexpr double kBombUnits = 25, kHexUnits = 27, kSquareUnits = 22;

bool radius_fits(const SavedTile& t, double s) {
  const double units = t.radius / s;
  auto near = [&](double u) { return std::fabs(units - u) <= 1e-6 * u; };
  switch (t.kind) {
    case 3:
      return near(kBombUnits);
    case 4:
      return near(kHexUnits);
    case 5:
      return near(kSquareUnits);
    default:
      return units >= 22 - 1e-5 && units <= 27 + 1e-5 && near(std::round(units));
  }
}

// The layout unit of the screen that saved a file written before it held its screen's size: the one
// every tile's radius is a size of its kind in, the nearest to `here` when several are; `here` when
// none is (a round on an empty board, or sizes no screen gives).
double saving_scale(const std::vector<SavedTile>& tiles, double here) {
  if (tiles.empty()) return here;
  std::vector<double> candidates;
  const SavedTile& first = tiles.front();
  if (first.kind == 3) candidates = {first.radius / kBombUnits};
  if (first.kind == 4) candidates = {first.radius / kHexUnits};
  if (first.kind == 5) candidates = {first.radius / kSquareUnits};
  if (candidates.empty())
    for (int u = 22; u <= 27; ++u) candidates.push_back(first.radius / u);
  double best = here;
  double best_distance = -1;
  for (double c : candidates) {
    if (!std::all_of(tiles.begin(), tiles.end(), [&](const SavedTile& t) { return radius_fits(t, c); }))
      continue;
    const double distance = std::fabs(std::log(c / here));
    if (best_distance < 0 || distance < best_distance) best = c, best_distance = distance;
  }
  return best;
}

}  // namespace

void load_level(objMode& mode, const std::string& file_name) {
  Game& game = game_of(mode);
  std::optional<std::string> text = game.storage().read_text(file_name);
  // A saved round is continued once, even when it cannot be read.
  remove_saved_round(game, file_name);
  if (game.g.close_save == file_name) game.g.close_save.clear();
  objLevel* level = game.first<objLevel>();
  if (!text || text->empty() || !level) return;
  // Tiles are read wherever the saving screen put them, and placed on this board below.
  const SavedRoundLimits here = saved_round_limits(game, *level);
  SavedRoundLimits reading = here;
  reading.min_x = reading.min_y = -1e6;
  reading.max_x = reading.max_y = 1e6;
  reading.min_radius = 1e-6;
  reading.max_radius = 1e6;
  SavedRound r = decode_saved_round(*text, reading);
  if (r == SavedRound{}) return;  // nothing in it could be read: a fresh round

  // The screen that saved: its layout unit, its board's left wall and its floor. The window's first
  // size follows the display and the page lays out from the browser, so it may not be this one. A file
  // from before the size was written tells its unit by its tiles' sizes; it came from a screen of
  // phone proportions, unless it came from this screen's unit.
  const double s = game.scale();
  double old_s = s, old_h = game.H();
  if (r.screen_width && r.screen_height) {
    old_s = *r.screen_width / 320.0;
    old_h = *r.screen_height;
  } else {
    old_s = saving_scale(r.tiles, s);
    if (std::fabs(old_s / s - 1) > 1e-9) old_h = 320 * old_s * 16 / 9;
  }
  const double k = s / old_s;
  const double old_left = (320 * old_s - kBoardColumns * 32 * old_s) / 2, old_floor = old_h - 48 * old_s;
  const double floor = here.max_y;
  // A tile a little outside the well (REVERSE pushes them against its walls and ceiling) comes back
  // just inside; one further out than a tile's size is not one the game wrote.
  const double margin = 2 * here.max_radius;
  for (const SavedTile& t : r.tiles) {
    std::optional<TileKind> kind = tile_kind_from_code(t.kind);
    if (!kind) continue;  // the reader lets only codes 2..5 through
    const double radius = t.radius * k;
    double x = level->board_x + (t.x - old_left) * k, y = floor - (old_floor - t.y) * k;
    if (radius < here.min_radius || radius > here.max_radius) continue;
    if (x < here.min_x - margin || x > here.max_x + margin || y < here.min_y - margin ||
        y > here.max_y + margin)
      continue;
    // A centre past a wall, the floor or the top of the screen comes back to touch it from inside.
    if (x < here.min_x) x = here.min_x + radius;
    if (x > here.max_x) x = here.max_x - radius;
    if (y > here.max_y) y = here.max_y - radius;
    if (y < here.min_y) y = here.min_y + radius;
    objLetter* tile = create_tile(game, *kind, x, y, radius);
    tile->letter = t.letter;
  }
  // Pending points were counted in when saving; nothing is pending now.
  if (r.score) game.g.score = *r.score;
  level->add_score = 0;
  if (r.seconds) {
    level->seconds = *r.seconds;
    level->time = format_time(level->seconds);
  }
  if (r.level) level->level = *r.level;
  if (r.letters_used) level->letters_used = *r.letters_used;
  if (r.row_timer) mode.set_timer(objMode::row_timer, *r.row_timer);
  if (r.level_speed) mode.level_speed = *r.level_speed;
  if (r.starting_rows) mode.starting_rows = *r.starting_rows;
  if (r.longest_word) {
    game.g.log.push_back(*r.longest_word);
    game.g.log_scores.resize(game.g.log.size() - 1, -1);
    game.g.log_scores.push_back(-1);
  }
  mode.set_timer(objMode::start_rows_timer, World::kFrameRate / 2);
}

}  // namespace qm
