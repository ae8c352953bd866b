// Leaving a round with "Save & Exit" and continuing it in a later run of the game.
#include "round/saved_game.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "persistence/settings.h"
#include "platform/data.h"
#include "platform/physics.h"
#include "platform/storage.h"
#include "round/mode.h"
#include "round/pause.h"
#include "round/tile.h"
#include "screens/menu.h"
#include "support/answers.h"
#include "support/round_fixture.h"
#include "support/small_world.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Every run of the game in one test shares one save folder, as a phone's private area would. On the small
// world: the words logged are only kept, never looked up.
class SavedGame : public test::WithAnswers<test::SmallWorld<test::RoundFixture>> {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = (fs::temp_directory_path() / ("quillomo-saves-" + std::to_string(getpid()) + "-" + info->name()))
              .string();
    fs::remove_all(dir);
    SmallWorld::SetUp();
  }
  void TearDown() override {
    sim.reset();
    fs::remove_all(dir);
  }
  SimOptions options() override {
    SimOptions o = test::small_world_options(words(), width, height);
    o.save_dir = dir;
    return o;
  }
  // The game started again on the same save folder, with every mode open and no hints.
  void restart_game() {
    sim.reset();
    sim = std::make_unique<Simulator>(options());
    Settings& set = game().g.settings;
    set.timedLocked = set.puzzleLocked = 0;
    set.modeMessage = 0;
    save_settings(game());
  }
  // On the menu: to the mode page, and a tap on the mode's button. Returns the button as it stood.
  test::Answer tap_mode_button(Mode mode) {
    static const char* const names[] = {"Normal Mode", "Timed Mode", "Puzzle Mode"};
    auto control = [&](const std::string& kind, const std::string& text) -> test::Answer {
      const test::Answer state = ask("state");
      for (const auto& c : state["controls"])
        if (c["kind"] == kind && c["text"] == text) return c;
      return nullptr;
    };
    EXPECT_TRUE(run("until menu 200"));
    frames(30);
    test::Answer play = control("objPlayButton", "Play!");
    if (play.is_null()) return play;
    run("tap " + play["x"].dump() + " " + play["y"].dump());
    frames(40);
    test::Answer button = control("objModeButton", names[code(mode)]);
    if (button.is_null() || !button["on_screen"]) return nullptr;
    run("tap " + button["x"].dump() + " " + button["y"].dump());
    return button;
  }
  // The continue question, if one is waiting for an answer.
  bool question_pending() {
    const test::Answer state = ask("state");
    for (const auto& q : state["questions"])
      if (q["pending"] && q["text"] == kContinueQuestion) return true;
    return false;
  }
  // Picks a mode as the menu's mode button does after a yes to the continue question.
  void continue_round(Mode mode) {
    to_menu();
    game().g.settings.modeMessage = 0;
    game().control()->mode = mode;
    game().g.load = 1;
    game().room_change(Scene::level_loading);
    ASSERT_TRUE(run("until play 400"));
  }
  // Pauses with the Back key: the pause menu slides in.
  void pause_menu() {
    run("key back");
    frames(1);
    ASSERT_EQ(game().state(), State::paused);
  }
  // Waits for the pause menu's buttons and presses "Save & Exit".
  void press_save_and_exit() {
    frames(29);
    objExitButton* exit = game().first<objExitButton>();
    ASSERT_NE(exit, nullptr);
    tap_at(exit->x, exit->y);
    ASSERT_TRUE(run("until menu 200"));
  }
  bool saved(Mode mode) const { return fs::exists(fs::path(dir) / saved_round_file(mode)); }
  void write_file(Mode mode, const std::string& text) {
    std::ofstream(fs::path(dir) / saved_round_file(mode), std::ios::binary) << text;
  }
  std::vector<SavedTile> tiles_now() {
    std::vector<SavedTile> out;
    for (objLetter* t : game().all<objLetter>())
      out.push_back({t->x, t->y, t->kind_code(), t->letter, t->radius});
    return out;
  }

  std::string dir;
  int width = 360, height = 640;
};

const char* const kModes[] = {"normal", "timed", "puzzle"};

TEST_F(SavedGame, SaveAndExitThenContinueRestoresTheRoundOnceInEveryMode) {
  for (int pass = 0; pass < 6; ++pass) {
    // Each mode on a small phone and on a large one, where positions and radii are three times bigger.
    const Mode mode = static_cast<Mode>(pass % 3);
    width = pass < 3 ? 360 : 1080;
    height = width * 16 / 9;
    SCOPED_TRACE(std::string(kModes[code(mode)]) + " at " + std::to_string(width));
    restart_game();
    start(kModes[code(mode)]);
    // A round well under way: one opening row down and more to come, a tile of every kind, points
    // still pending, a few levels up and some words logged.
    frames(5 + 2);
    for (int kind = 2; kind <= 5; ++kind) tile(kind, static_cast<char>('A' + kind), 1 + kind, 4);
    level()->level = 3;
    level()->letters_used = 85;
    level()->add_score = 40;
    game().g.score = 500;
    // Newest first; of the two five-letter words the older one is kept.
    game().g.log = {"DOG", "QUILL", "HORSE", "CAT"};
    frames(2);
    pause_menu();
    // Paused: nothing moves or counts from here to the save.
    const std::vector<SavedTile> before = tiles_now();
    const int row_timer = rules()->timer(objMode::row_timer);
    const double level_speed = rules()->level_speed, seconds = level()->seconds;
    const int starting_rows = rules()->starting_rows;
    ASSERT_GT(starting_rows, 0);
    press_save_and_exit();
    ASSERT_TRUE(saved(mode));

    // The game started again: the mode shows its saved round and asks; yes continues it.
    restart_game();
    test::Answer button = tap_mode_button(mode);
    ASSERT_FALSE(button.is_null());
    EXPECT_TRUE(button["save_icon"]);
    ASSERT_TRUE(question_pending());
    run("answer yes");
    ASSERT_TRUE(run("until play 400"));
    EXPECT_FALSE(saved(mode));  // continued once
    EXPECT_EQ(tiles_now(), before);
    std::set<int> kinds;
    for (const SavedTile& t : before) kinds.insert(t.kind);
    EXPECT_EQ(kinds, (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(game().g.score, 540);
    EXPECT_EQ(level()->add_score, 0);
    EXPECT_EQ(level()->seconds, seconds);
    EXPECT_EQ(level()->time, format_time(seconds));
    EXPECT_EQ(level()->level, 3);
    EXPECT_EQ(level()->letters_used, 85);
    EXPECT_EQ(rules()->timer(objMode::row_timer), row_timer);
    EXPECT_EQ(rules()->level_speed, level_speed);
    EXPECT_EQ(rules()->starting_rows, starting_rows);
    EXPECT_EQ(game().g.log, std::vector<std::string>{"HORSE"});
    EXPECT_EQ(rules()->timer(objMode::start_rows_timer), World::kFrameRate / 2);
    // The rest starts as a new round does.
    EXPECT_EQ(rules()->timer(objMode::clock_timer), World::kFrameRate);
    EXPECT_EQ(rules()->timer(objMode::refill_timer), mode == Mode::timed ? 3 * World::kFrameRate : 0);

    // A second pick of the mode finds nothing to continue: no icon, no question, a fresh round.
    game().room_change(Scene::menu);
    button = tap_mode_button(mode);
    ASSERT_FALSE(button.is_null());
    EXPECT_FALSE(button["save_icon"]);
    EXPECT_FALSE(question_pending());
    ASSERT_TRUE(run("until play 400"));
    EXPECT_EQ(tile_count(game()), 0);
    EXPECT_EQ(game().g.score, 0);
    EXPECT_EQ(level()->level, 1);
    EXPECT_TRUE(game().g.log.empty());
  }
}

TEST_F(SavedGame, NoToTheContinueQuestionDeletesTheSavedRound) {
  restart_game();
  start("puzzle");
  frames(5 + 2);
  game().g.score = 300;
  pause_menu();
  press_save_and_exit();
  ASSERT_TRUE(saved(Mode::puzzle));
  restart_game();
  ASSERT_FALSE(tap_mode_button(Mode::puzzle).is_null());
  ASSERT_TRUE(question_pending());
  run("answer no");
  ASSERT_TRUE(run("until play 400"));
  EXPECT_FALSE(saved(Mode::puzzle));
  EXPECT_EQ(game().g.score, 0);
  EXPECT_EQ(tile_count(game()), 0);
  EXPECT_EQ(rules()->starting_rows, 5);
}

TEST_F(SavedGame, BackOnTheContinueQuestionClosesItAndKeepsTheSavedRoundAndTheMenu) {
  restart_game();
  start("normal");
  frames(5 + 2);
  game().g.score = 300;
  pause_menu();
  press_save_and_exit();
  ASSERT_TRUE(saved(Mode::normal));
  restart_game();
  ASSERT_FALSE(tap_mode_button(Mode::normal).is_null());
  ASSERT_TRUE(question_pending());
  const std::string saved_text = *game().storage().read_text("normal.dat");
  run("key back");
  frames(60);
  EXPECT_FALSE(question_pending());
  EXPECT_EQ(game().scene(), Scene::menu);
  EXPECT_EQ(game().first<objMenu>()->target_xview, 2 * game().W());  // still on the mode page
  EXPECT_EQ(game().storage().read_text("normal.dat"), saved_text);
  // The question is asked again next time, and a yes still continues the round.
  const test::Answer button = control("objModeButton", "Normal Mode");
  ASSERT_FALSE(button.is_null());
  EXPECT_TRUE(button["save_icon"]);
  run("tap " + button["x"].dump() + " " + button["y"].dump());
  ASSERT_TRUE(question_pending());
  run("answer yes");
  ASSERT_TRUE(run("until play 400"));
  EXPECT_EQ(game().g.score, 300);
}

TEST_F(SavedGame, ToldToStopTheGameSavesTheRunningRoundAsSaveAndExitDoes) {
  for (Mode mode : {Mode::normal, Mode::timed, Mode::puzzle}) {
    struct Case {
      const char* name;
      int how;  // 0 playing, 1 paused, 2 the settings screen opened from the pause menu, 3 round over
    };
    for (Case c :
         {Case{"playing", 0}, Case{"paused", 1}, Case{"on the settings screen", 2}, Case{"over", 3}}) {
      SCOPED_TRACE(std::string(kModes[code(mode)]) + ", " + c.name);
      restart_game();
      start(kModes[code(mode)]);
      frames(5 + 2);
      for (int kind = 2; kind <= 5; ++kind) tile(kind, static_cast<char>('A' + kind), 1 + kind, 4);
      level()->level = 3;
      game().g.score = 1275;
      frames(2);
      const int tiles = tile_count(game());
      if (c.how == 1 || c.how == 2) {
        pause_menu();
        frames(29);
      }
      if (c.how == 2) {
        tap_control("objSettingsButton");
        ASSERT_TRUE(run("until settings 200"));
        frames(10);
      }
      if (c.how == 3) {
        level_end(game());
        frames(1);
      }
      const std::vector<SavedTile> before = c.how == 2 ? std::vector<SavedTile>{} : tiles_now();
      const double score = game().g.score + (level() ? level()->add_score : 0);
      run("signal term");
      EXPECT_TRUE(sim->quitting());
      EXPECT_EQ(saved(mode), c.how != 3);
      if (c.how == 3) continue;
      restart_game();
      continue_round(mode);
      EXPECT_EQ(game().g.score, score);
      EXPECT_EQ(level()->level, 3);
      EXPECT_EQ(tile_count(game()), tiles);
      if (c.how != 2) {
        EXPECT_EQ(tiles_now(), before);
      }
    }
  }
}

TEST_F(SavedGame, ARoundSavedForACloseThatGoesOnIsNotOfferedAgain) {
  // The page was hidden (saved for a close), then came back: the round goes on and its file goes.
  struct Case {
    const char* name;
    std::function<void()> after;
  };
  for (const Case& c :
       {Case{"resumed", [this] { run("key back"); }},
        Case{"restarted", [this] { tap_control("objRestartButton"); }}, Case{"ended", [this] {
                                                                               run("key back");
                                                                               frames(1);
                                                                               level_end(game());
                                                                             }}}) {
    SCOPED_TRACE(c.name);
    restart_game();
    start("timed");
    frames(5 + 2);
    pause_menu();
    frames(29);
    ASSERT_TRUE(save_round_for_close(game()));
    ASSERT_TRUE(saved(Mode::timed));
    c.after();
    frames(60);
    EXPECT_FALSE(saved(Mode::timed));
  }
  // A round kept with Save & Exit after a close's save stays, even when another mode's round resumes.
  restart_game();
  start("timed");
  frames(5 + 2);
  pause_menu();
  frames(29);
  ASSERT_TRUE(save_round_for_close(game()));
  press_save_and_exit();
  start("normal");
  pause_menu();
  run("key back");
  frames(5);
  EXPECT_TRUE(saved(Mode::timed));
}

TEST_F(SavedGame, AFailedSaveAndExitSaysSoAndLeavesTheRoundPausedToTryAgain) {
  restart_game();
  start("normal");
  frames(5 + 2);
  game().g.score = 640;
  const int tiles = tile_count(game());
  // A folder where the file should go: the write cannot replace it.
  fs::create_directory(fs::path(dir) / "normal.dat");
  pause_menu();
  frames(29);
  objExitButton* exit = game().first<objExitButton>();
  ASSERT_NE(exit, nullptr);
  tap_at(exit->x, exit->y);
  frames(30);
  EXPECT_EQ(game().scene(), Scene::play);
  EXPECT_EQ(game().state(), State::paused);
  ASSERT_FALSE(sim->device().messages.empty());
  EXPECT_EQ(sim->device().messages.back(), kRoundNotSavedMessage);
  EXPECT_TRUE(game().exists<objExitButton>());
  EXPECT_FALSE(game().exists<objLevel>());  // still waiting with the rest of the round
  EXPECT_FALSE(game().exists<objMode>());
  EXPECT_EQ(tile_count(game()), tiles);
  // Tried again once the way is clear, it saves and leaves.
  fs::remove(fs::path(dir) / "normal.dat");
  tap_at(exit->x, exit->y);
  ASSERT_TRUE(run("until menu 200"));
  EXPECT_TRUE(saved(Mode::normal));
  continue_round(Mode::normal);
  EXPECT_EQ(game().g.score, 640);
  EXPECT_EQ(tile_count(game()), tiles);
}

TEST_F(SavedGame, AfterAFailedSaveTheRoundPlaysOnFromThePauseMenu) {
  restart_game();
  start("timed");
  frames(5 + 2);
  fs::create_directory(fs::path(dir) / "timed.dat");
  pause_menu();
  frames(29);
  objExitButton* exit = game().first<objExitButton>();
  ASSERT_NE(exit, nullptr);
  tap_at(exit->x, exit->y);
  frames(2);
  run("key back");  // resume
  frames(2);
  EXPECT_EQ(game().state(), State::playing);
  const double left = level()->seconds;
  frames(seconds(2));
  EXPECT_LT(level()->seconds, left);
  fs::remove(fs::path(dir) / "timed.dat");
}

// A tile as the board sees it: its place from the left wall and the floor, and its size, in layout units.
struct BoardTile {
  int kind, letter;
  double x, up, radius;
};

TEST_F(SavedGame, ARoundContinuedAtAnotherScreenSizeKeepsEveryTileInItsPlaceOnTheBoard) {
  struct Case {
    int w1, h1, w2, h2;
    bool older_file;  // written before files held their screen's size
  } cases[] = {{360, 640, 450, 800, false},   {360, 640, 1080, 1920, false}, {1080, 1920, 360, 640, false},
               {1200, 1600, 360, 640, false}, {450, 800, 1440, 2560, false}, {360, 640, 368, 654, false},
               {360, 640, 1080, 1920, true},  {1080, 1920, 450, 800, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w1 << "x" << c.h1 << " -> " << c.w2 << "x" << c.h2
                                    << (c.older_file ? ", older file" : ""));
    width = c.w1;
    height = c.h1;
    restart_game();
    start("normal");
    quiet_board();
    // A tile of every kind along the floor and up the walls, and one REVERSE pushed past the right wall.
    const char* letters = "QUILLOMOS";
    for (int i = 0; i < 9; ++i) tile(2 + i % 4, letters[i], i, 10 - i % 3);
    objLetter* pushed = tile(2, 'Z', 8, 4);
    pushed->x = level()->board_x + level()->board_width + pushed->radius / 2;
    game().physics()->move_to(pushed->body, pushed->x, pushed->y);
    auto board_tiles = [&] {
      std::vector<BoardTile> out;
      const double s = game().scale(), floor = level()->board_y + level()->board_height;
      for (objLetter* t : game().all<objLetter>())
        out.push_back(
            {t->kind_code(), t->letter, (t->x - level()->board_x) / s, (floor - t->y) / s, t->radius / s});
      return out;
    };
    pause_menu();
    const std::vector<BoardTile> before = board_tiles();
    ASSERT_EQ(before.size(), 10u);
    press_save_and_exit();
    if (c.older_file) {
      SavedRound r = decode_saved_round(*game().storage().read_text("normal.dat"));
      ASSERT_EQ(r.screen_width, c.w1);
      r.screen_width = r.screen_height = std::nullopt;
      write_file(Mode::normal, encode_saved_round(r));
    }
    width = c.w2;
    height = c.h2;
    restart_game();
    continue_round(Mode::normal);
    const std::vector<BoardTile> after = board_tiles();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(after[i].kind, before[i].kind);
      EXPECT_EQ(after[i].letter, before[i].letter);
      EXPECT_NEAR(after[i].radius, before[i].radius, 1e-6);
      EXPECT_NEAR(after[i].up, before[i].up, 1e-6);
      if (before[i].letter == 'Z') {
        // Back inside the right wall, touching it.
        EXPECT_NEAR(after[i].x, kBoardColumns * 32 - after[i].radius, 1e-6);
      } else {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-6);
      }
    }
  }
}

TEST_F(SavedGame, RestoredRoundPlaysOnFromWhereItStood) {
  // Timed: the row timer was never armed, and the clock counts down from the stored seconds.
  start("timed");
  frames(5 + 2);
  for (int kind = 2; kind <= 5; ++kind) tile(kind, 'E', 2 * kind - 3, 3);
  frames(seconds(1));  // a tick of the clock, and opening rows still to come
  pause_menu();
  const double left = level()->seconds;
  ASSERT_EQ(left, 119);
  ASSERT_GT(rules()->starting_rows, 0);
  press_save_and_exit();
  continue_round(Mode::timed);
  EXPECT_EQ(rules()->timer(objMode::row_timer), 0);
  EXPECT_EQ(rules()->level_speed, 0);
  EXPECT_EQ(level()->seconds, left);
  const int restored = tile_count(game());
  // The opening rows go on half a second in, not before.
  frames(World::kFrameRate / 2 - 1);
  EXPECT_EQ(tile_count(game()), restored);
  frames(1);
  EXPECT_EQ(tile_count(game()), restored + 5);
  frames(seconds(1));
  EXPECT_EQ(level()->seconds, left - 1);
  EXPECT_EQ(level()->time, format_time(left - 1));
}

TEST_F(SavedGame, AnEmptyBoardAndNoWordsRestoreEveryField) {
  start("normal");
  frames(5 + 3 * 10 + 2);  // all opening rows
  quiet_board();
  game().g.log.clear();
  level()->level = 2;
  pause_menu();
  const int row_timer = rules()->timer(objMode::row_timer);
  press_save_and_exit();
  continue_round(Mode::normal);
  EXPECT_EQ(tile_count(game()), 0);
  EXPECT_EQ(level()->level, 2);
  EXPECT_EQ(rules()->timer(objMode::row_timer), row_timer);
  EXPECT_EQ(rules()->starting_rows, 0);
  EXPECT_EQ(game().g.log, std::vector<std::string>{""});
  // No opening rows were left: the half-second timer drops nothing.
  frames(World::kFrameRate / 2 + 1);
  EXPECT_EQ(tile_count(game()), 0);
}

TEST_F(SavedGame, ARestoredTileIsDrawnCollidesAndIsHitAtItsStoredRadius) {
  // Phones small and large, and a tablet's squarer screen.
  for (auto [w, h] : {std::pair{360, 640}, {1080, 1920}, {1440, 2560}, {1200, 1600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    width = w;
    height = h;
    restart_game();
    start("normal");
    quiet_board();
    const double s = game().scale();
    objLevel* lv = level();
    SavedRound r;
    // Sizes the kinds would not choose themselves, apart from the plain tile's 28 x scale.
    r.tiles = {{lv->cell_x(4), lv->cell_y(9), 2, 'R', 28 * s},
               {lv->cell_x(1), lv->cell_y(9), 5, 'S', 25 * s},
               {lv->cell_x(7), lv->cell_y(9), 3, 'B', 21 * s}};
    r.starting_rows = 0;
    write_file(Mode::normal, encode_saved_round(r));
    game().room_change(Scene::menu);
    continue_round(Mode::normal);
    auto tiles = game().all<objLetter>();
    ASSERT_EQ(tiles.size(), 3u);
    for (objLetter* t : tiles) {
      SCOPED_TRACE(t->kind_code());
      const double radius = (t->kind_code() == 2 ? 28 : t->kind_code() == 5 ? 25 : 21) * s;
      EXPECT_DOUBLE_EQ(t->radius, radius);
      EXPECT_DOUBLE_EQ(t->draw_scale, radius / (t->kind_code() >= 4 ? 122 : 124));
      // The hit area reaches 104/124 (plain tiles and bombs) or 104/122 (gems) of the radius.
      EXPECT_TRUE(t->hit_test(t->x + 0.8 * radius, t->y));
      EXPECT_TRUE(t->hit_test(t->x, t->y - 0.8 * radius));
      EXPECT_FALSE(t->hit_test(t->x + 0.9 * radius, t->y));
    }
    // Settled on the floor, each stands its own radius above it (within the engine's contact skin).
    rules()->set_timer(objMode::row_timer, 0);
    frames(seconds(3));
    const double floor = level()->board_y + level()->board_height;
    for (objLetter* t : game().all<objLetter>()) EXPECT_NEAR(floor - t->y, t->radius, s) << t->kind_code();
  }
}

TEST_F(SavedGame, DamagedFilesGiveAFreshOrPartlyRestoredRoundAndAreDeleted) {
  start("normal");
  objLevel* lv = level();
  const double s = game().scale();
  auto tile_at = [&](int c, int kind, char letter) {
    return saved_number(lv->cell_x(c)) + "!" + saved_number(lv->cell_y(9)) + "!" + std::to_string(kind) +
           "!" + std::to_string(static_cast<int>(letter)) + "!" + saved_number(25 * s) + "|";
  };
  const std::string fields = "~700~33~4~130~90~210~1~WORD~";
  std::string many;
  for (int i = 0; i < 2000; ++i) many += tile_at(i % 9, 2 + i % 4, static_cast<char>('A' + i % 26));
  // A round saved on a screen three times as wide.
  std::string wide;
  for (int c = 0; c < 9; ++c)
    wide += saved_number(54 + c * 108 + 54) + "!" + saved_number(1500) + "!2!65!" + saved_number(25 * 3.375) +
            "|";
  struct Case {
    const char* name;
    std::string file;
    int tiles;
    double score;  // 0: fresh
    int level;
  } cases[] = {
      {"empty", "", 0, 0, 1},
      {"not Base64", "~~~!!!|||", 0, 0, 1},
      {"Base64 of nothing useful", base64_encode("\x01\x02~~~~"), 0, 0, 1},
      {"cut short", base64_encode(tile_at(0, 2, 'A') + tile_at(1, 3, 'B') + "1!2"), 2, 0, 1},
      {"too few fields", base64_encode(tile_at(0, 2, 'A') + "~700~33~"), 1, 700, 1},
      {"non-decimal level", base64_encode(tile_at(0, 2, 'A') + "~700~33~4e0~130~90~210~1~WORD~"), 1, 700, 1},
      {"bad kind and letter",
       base64_encode(tile_at(0, 6, 'A') + tile_at(1, 2, '@') + tile_at(2, 2, 'C') + fields), 1, 700, 4},
      {"radius not finite", base64_encode("100!300!2!65!inf|100!300!2!65!-25|" + fields), 0, 700, 4},
      {"thousands of tiles", base64_encode(many + fields), 40, 700, 4},
      {"larger than any save", std::string(100000, 'A'), 0, 0, 1},
      // From before files held their screen's size, on a screen three times as wide: placed on this board.
      {"an older file from another width", base64_encode(wide + fields), 9, 700, 4},
      {"tiles far off any board", base64_encode("-5000!300!2!65!25|100!90000!3!66!25|" + fields), 0, 700, 4},
      {"a screen size without its height", base64_encode(tile_at(0, 2, 'A') + fields + "1080~"), 1, 700, 4},
      {"a screen size of nothing", base64_encode(tile_at(0, 2, 'A') + fields + "0~0~"), 1, 700, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(Mode::normal, c.file);
    game().room_change(Scene::menu);
    continue_round(Mode::normal);
    EXPECT_FALSE(saved(Mode::normal));
    EXPECT_EQ(tile_count(game()), c.tiles);
    EXPECT_EQ(game().g.score, c.score);
    EXPECT_EQ(level()->level, c.level);
    for (objLetter* t : game().all<objLetter>()) {
      EXPECT_GE(t->x, level()->board_x);
      EXPECT_LE(t->x, level()->board_x + level()->board_width);
      EXPECT_GE(t->letter, 'A');
      EXPECT_LE(t->letter, 'Z');
    }
    // The round goes on as any other.
    frames(seconds(1));
    EXPECT_EQ(game().scene(), Scene::play);
  }
}

}  // namespace
}  // namespace qm
