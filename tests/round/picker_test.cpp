// Selecting, scoring and submitting words.
#include <algorithm>
#include <cmath>

#include "core/sounds.h"
#include "effects/feedback.h"
#include "platform/physics.h"
#include "round/pause.h"
#include "support/answers.h"
#include "support/round_fixture.h"
#include "support/small_world.h"

namespace qm {
namespace {

// On the small world, with the two words the tests submit (QZX is no word).
class WordPicker : public test::WithAnswers<test::SmallWorld<test::RoundFixture>> {
 protected:
  std::vector<std::string> words() override { return {"BOG", "CAT"}; }
  void SetUp() override {
    SmallWorld::SetUp();
    start("normal");
    quiet_board();
  }
  // A row of tiles along the board's floor, one per letter; kinds default to plain.
  std::vector<objLetter*> row(const std::string& letters, const std::vector<int>& kinds = {}) {
    std::vector<objLetter*> out;
    for (size_t i = 0; i < letters.size(); ++i)
      out.push_back(
          floor_tile(i < kinds.size() ? kinds[i] : 2, letters[i], 30 + 58.0 * static_cast<double>(i)));
    return out;
  }
  void settle() { frames(60); }
};

TEST_F(WordPicker, ScoresByLengthLevelAndMultiplierGems) {
  struct Case {
    std::string letters;
    std::vector<int> kinds;
    int level;
    double shown, multiplier;
  } cases[] = {
      {"CAT", {}, 1, 18, 1},      {"GAME", {}, 1, 32, 1},         {"WORDS", {}, 3, 70, 1},
      {"GAME", {2, 4}, 1, 18, 2}, {"WORDS", {4, 2, 4}, 2, 24, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    quiet_board();
    picker()->list.clear();
    level()->level = c.level;
    auto tiles = row(c.letters, c.kinds);
    for (objLetter* t : tiles) {
      picker()->list.emplace_back(t);
      t->selected = 1;
    }
    picker()->rebuild_word();
    EXPECT_EQ(picker()->word, c.letters);
    EXPECT_EQ(picker()->current_score, c.shown);
    EXPECT_EQ(picker()->multiplier, c.multiplier);
  }
}

TEST_F(WordPicker, TapsBuildTheWordWithRisingPitchAndATapAgainTakesALetterOut) {
  auto tiles = row("CAT");
  settle();
  run("state");  // drain the sounds so far
  for (objLetter* t : tiles) tap_at(t->x, t->y);
  EXPECT_EQ(picker()->word, "CAT");
  auto s = ask("state");
  std::vector<double> pitches;
  for (auto& snd : s["sounds"])
    if (snd["sound"] == "sndLetterSelect") pitches.push_back(snd["pitch"].get<double>());
  ASSERT_EQ(pitches.size(), 3u);
  EXPECT_NEAR(pitches[0], 1.1, 1e-9);
  EXPECT_NEAR(pitches[2], 1.3, 1e-9);
  tap_at(tiles[1]->x, tiles[1]->y);
  EXPECT_EQ(picker()->word, "CT");
  EXPECT_EQ(tiles[1]->selected, 0);
}

TEST_F(WordPicker, ASlideFromEmptySpaceSelectsNothing) {
  auto tiles = row("CAT");
  settle();
  double sx = tiles[0]->x - game().camera_x, sy = tiles[0]->y - game().camera_y;
  run("press " + std::to_string(sx) + " " + std::to_string(sy - 150));
  frames(1);
  run("move " + std::to_string(sx) + " " + std::to_string(sy));
  frames(1);
  run("release " + std::to_string(sx) + " " + std::to_string(sy));
  frames(1);
  EXPECT_EQ(picker()->word, "");
}

TEST_F(WordPicker, DraggingASelectedTileMovesItsPlaceInTheWord) {
  struct Case {
    const char* what;
    int drop_on;  // index into the board row, or -1 for empty space
    const char* word;
  } cases[] = {
      {"back onto itself", 1, "CAT"},
      {"onto an unselected tile", 3, "CST"},
      {"onto another selected tile", 2, "CT"},
      {"onto empty space", -1, "CT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    quiet_board();
    picker()->list.clear();
    picker()->word.clear();
    auto tiles = row("CATS");
    settle();
    for (int i = 0; i < 3; ++i) tap_at(tiles[i]->x, tiles[i]->y);
    ASSERT_EQ(picker()->word, "CAT");
    auto screen = [&](double x, double y) {
      return std::to_string(x - game().camera_x) + " " + std::to_string(y - game().camera_y);
    };
    run("press " + screen(tiles[1]->x, tiles[1]->y));
    frames(1);
    run("move " + screen(tiles[1]->x, tiles[1]->y - 120));  // off the tile: the drag starts
    frames(1);
    EXPECT_EQ(picker()->dragging, 1);
    EXPECT_EQ(picker()->word, "CAT");  // not rebuilt while the drag is under way
    if (c.drop_on >= 0) {
      run("move " + screen(tiles[c.drop_on]->x, tiles[c.drop_on]->y));
      frames(1);
      run("release " + screen(tiles[c.drop_on]->x, tiles[c.drop_on]->y));
    } else {
      run("release " + screen(tiles[1]->x, tiles[1]->y - 120));
    }
    frames(1);
    EXPECT_EQ(picker()->word, c.word);
    EXPECT_EQ(picker()->dragging, 0);
    EXPECT_FALSE(game().exists<objDrag>());
  }
}

TEST_F(WordPicker, ARejectedWordTurnsRedShakesSaysNoAndCannotBeSubmittedAgainUnchanged) {
  auto tiles = row("QZX");
  settle();
  for (objLetter* t : tiles) tap_at(t->x, t->y);
  run("state");
  run("submit");
  EXPECT_NE(picker()->colour, picker()->normal_colour);
  EXPECT_EQ(tile_count(game()), 3);
  auto first = ask("state")["sounds"];
  run("submit");
  auto second = ask("state")["sounds"];
  // The soft "no", once: the second tick only clicks.
  auto count = [](const test::Answer& sounds, const char* name) {
    int n = 0;
    for (auto& s : sounds) n += s["sound"] == name;
    return n;
  };
  EXPECT_EQ(count(first, "sndNoWord"), 1);
  EXPECT_EQ(count(first, "sndWrong"), 0);
  EXPECT_EQ(count(second, "sndNoWord"), 0);
}

// Where the word is drawn, frame by frame after a rejection: it swings both ways and comes to rest
// within a third of a second; with motion turned down it never moves.
TEST_F(WordPicker, ARejectedWordShakesBrieflyUnlessMotionIsTurnedDown) {
  for (int reduce : {0, 1}) {
    SCOPED_TRACE(reduce);
    game().g.settings.reduceMotion = reduce;
    picker()->clear_selection();
    auto tiles = row("QZX");
    settle();
    for (objLetter* t : tiles) tap_at(t->x, t->y);
    run("submit");
    std::vector<double> xs;
    for (int f = 0; f < 12; ++f) {
      frames(1);
      for (const DrawCall& d : sim->draw_record().last_frame())
        if (d.op == "text" && d.text == "QZX" && d.colour == picker()->colour) xs.push_back(d.x);
    }
    ASSERT_FALSE(xs.empty());
    const double rest = picker()->xx;
    const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
    if (reduce == 0) {
      EXPECT_LT(*lo, rest - 1);
      EXPECT_GT(*hi, rest + 1);
      EXPECT_LE(*hi - rest, 5 * game().scale() + 1e-9);
    } else {
      EXPECT_DOUBLE_EQ(*lo, rest);
      EXPECT_DOUBLE_EQ(*hi, rest);
    }
    EXPECT_DOUBLE_EQ(xs.back(), rest);
    picker()->clear_selection();
    for (objLetter* t : tiles) game().destroy(t);
    frames(1);
  }
}

// After each selected tile's letter is drawn, nothing covers the letter: the selection's glow lies under
// the tiles and its rings keep to their rims.
TEST_F(WordPicker, TheSelectionLeavesItsLettersUncovered) {
  auto tiles = row("CAT");
  settle();
  for (objLetter* t : tiles) tap_at(t->x, t->y);
  frames(1);
  const auto& draws = sim->draw_record().last_frame();
  for (objLetter* t : tiles) {
    SCOPED_TRACE(std::string(1, static_cast<char>(t->letter)));
    ASSERT_EQ(t->selected, 1);
    size_t letter = draws.size();
    for (size_t i = 0; i < draws.size(); ++i)
      if (draws[i].op == "text" && draws[i].text == std::string(1, static_cast<char>(t->letter)) &&
          real_eq(draws[i].x, t->x) && real_eq(draws[i].y, t->y))
        letter = i;
    ASSERT_LT(letter, draws.size());
    bool ringed = false;
    for (size_t i = letter + 1; i < draws.size(); ++i) {
      const DrawCall& d = draws[i];
      if (d.alpha <= 0) continue;
      // A filled disc over the letter would wash it out.
      if (d.op == "circle" && d.args.at(1) == 0 && std::hypot(d.x - t->x, d.y - t->y) < t->radius)
        ADD_FAILURE() << "a disc over the letter";
      // The ring's segments all keep at least half the tile's radius from its centre.
      if (d.op == "line" && std::hypot(d.x - t->x, d.y - t->y) < t->radius) {
        EXPECT_GT(std::hypot(d.args.at(0) - t->x, d.args.at(1) - t->y), t->radius / 2);
        EXPECT_GT(std::hypot(d.args.at(2) - t->x, d.args.at(3) - t->y), t->radius / 2);
        ringed = true;
      }
    }
    EXPECT_TRUE(ringed);
  }
}

TEST_F(WordPicker, TheFloatingScoreIsWhiteOnADarkEdge) {
  auto tiles = row("CAT");
  settle();
  for (objLetter* t : tiles) tap_at(t->x, t->y);
  run("submit");
  frames(1);
  int white = 0, dark = 0;
  for (const DrawCall& d : sim->draw_record().last_frame()) {
    if (d.op != "text" || d.text != "+18") continue;
    if (d.colour == colours::white) ++white;
    if (d.colour == colours::black) ++dark;
  }
  EXPECT_EQ(white, 1);
  EXPECT_GE(dark, 4);  // the edge all round, and its shadow
}

TEST_F(WordPicker, AnAcceptedWordIsLoggedClearedScoredAndFlashed) {
  auto tiles = row("CATSZ");
  settle();
  for (int i = 0; i < 3; ++i) tap_at(tiles[i]->x, tiles[i]->y);
  run("submit");
  EXPECT_EQ(game().g.log.front(), "CAT");
  EXPECT_EQ(picker()->word, "");
  EXPECT_EQ(tile_count(game()), 2);
  EXPECT_EQ(level()->letters_used, 3);
  EXPECT_GT(game().count<objFlash>(), 0);
  EXPECT_EQ(level()->add_score + game().g.score, 18);
  EXPECT_TRUE(game().exists<objText>());
}

TEST_F(WordPicker, ABombInTheWordSparesTheWordButNotItsNeighbours) {
  // B-O-G with a bomb as the O; a neighbour that is not in the word stands right next to it.
  objLetter* b = floor_tile(2, 'B', 30);
  floor_tile(2, 'X', 85);  // 65 from the bomb: pushed, not destroyed
  objLetter* o = floor_tile(3, 'O', 150);
  floor_tile(2, 'Q', 205);  // 55 from the bomb: destroyed
  objLetter* gg = floor_tile(2, 'G', 262);
  settle();
  for (objLetter* t : {b, o, gg}) tap_at(t->x, t->y);
  ASSERT_EQ(picker()->word, "BOG");
  run("submit");
  EXPECT_EQ(game().g.log.front(), "BOG");
  // Three word tiles, and the Q taken by the blast for 3 points.
  EXPECT_EQ(level()->letters_used, 4);
  EXPECT_EQ(tile_count(game()), 1);
  EXPECT_EQ(level()->add_score + game().g.score, 3 + 18);
}

TEST_F(WordPicker, InPuzzleModeEveryWordDropsARow) {
  sim = std::make_unique<Simulator>(options());
  start("puzzle");
  quiet_board();
  auto tiles = row("CAT");
  settle();
  for (objLetter* t : tiles) tap_at(t->x, t->y);
  run("submit");
  EXPECT_EQ(tile_count(game()), 5);
}

TEST_F(WordPicker, TheCrossClearsAndPressesOutsideAWordDoNothing) {
  auto tiles = row("CAT");
  settle();
  const double s = game().scale();
  run("tap " + std::to_string(20 * s) + " " + std::to_string(game().H() - 20 * s));
  EXPECT_EQ(picker()->cross_pressed, 0);
  for (objLetter* t : tiles) tap_at(t->x, t->y);
  // Pressed on the cross, released on the tick: nothing.
  run("press " + std::to_string(20 * s) + " " + std::to_string(game().H() - 20 * s));
  frames(1);
  run("release " + std::to_string(game().W() - 20 * s) + " " + std::to_string(game().H() - 20 * s));
  frames(1);
  EXPECT_EQ(picker()->word, "CAT");
  run("tap " + std::to_string(20 * s) + " " + std::to_string(game().H() - 20 * s));
  EXPECT_EQ(picker()->word, "");
  for (objLetter* t : tiles) EXPECT_EQ(t->selected, 0);
}

TEST_F(WordPicker, ATapSelectsOnlyTheTileWhoseCentreIsNearest) {
  // Two tiles held still one radius apart, so that their hit areas overlap between them.
  game().physics()->set_paused(true);
  const double r = 24 * game().scale();
  objLevel* lv = level();
  const double y = lv->cell_y(6);
  objLetter* a = create_tile(game(), TileKind::letter, lv->cell_x(3), y, r);
  objLetter* b = create_tile(game(), TileKind::letter, lv->cell_x(3) + r, y, r);
  a->letter = 'A';
  b->letter = 'B';
  frames(1);
  struct Case {
    double from_a;  // share of a radius from A's centre towards B's
    const char* word;
  } cases[] = {{0.4, "A"}, {0.6, "B"}, {0.45, "A"}, {0.55, "B"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from_a);
    const double px = a->x + c.from_a * r;
    ASSERT_TRUE(a->hit_test(px, y) && b->hit_test(px, y));  // the point lies in both hit areas
    tap_at(px, y);
    EXPECT_EQ(picker()->word, c.word);
    tap_at(px, y);  // and out again
    EXPECT_EQ(picker()->word, "");
    EXPECT_EQ(a->pressed + b->pressed, 0);
  }
}

TEST_F(WordPicker, TheRoundsEndClearsTheSelectionAndTheTickTakesNoWordAfterIt) {
  auto tiles = row("CATS");
  settle();
  for (int i = 0; i < 4; ++i) tap_at(tiles[i]->x, tiles[i]->y);
  ASSERT_EQ(picker()->word, "CATS");
  level_end(game());
  EXPECT_EQ(picker()->word, "");
  EXPECT_TRUE(picker()->list.empty());
  run("state");  // drain the sounds so far
  run("submit");
  const auto s = ask("state");
  EXPECT_TRUE(game().g.log.empty());
  for (auto& snd : s["sounds"]) EXPECT_NE(snd["sound"], "sndWordAccepted");
  // Taps on the board after the end select nothing either.
  objLetter* late = floor_tile(2, 'Q', 150);
  frames(20);  // well before the end timer leaves the round
  tap_at(late->x, late->y);
  EXPECT_EQ(late->selected, 0);
  EXPECT_EQ(picker()->word, "");
}

TEST_F(WordPicker, APressDuringAPauseLeavesNoStalePressBehind) {
  // O, H, N selected; while paused a tap lands on the H (the "Resume" button over it); after the resume
  // a tap on the M adds the M and leaves the H where it was.
  auto tiles = row("OHNM");
  settle();
  for (int i = 0; i < 3; ++i) tap_at(tiles[i]->x, tiles[i]->y);
  ASSERT_EQ(picker()->word, "OHN");
  struct Case {
    const char* what;
    bool release_over_tile;
  } cases[] = {{"released over the tile", true}, {"released elsewhere", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    game_pause(game(), nullptr, false);
    frames(1);
    const double sx = tiles[1]->x - game().camera_x, sy = tiles[1]->y - game().camera_y;
    run("press " + std::to_string(sx) + " " + std::to_string(sy));
    frames(1);
    run("release " + std::to_string(sx) + " " + std::to_string(c.release_over_tile ? sy : sy - 200));
    frames(1);
    game_resume(game());
    frames(1);
    for (objLetter* t : tiles) EXPECT_EQ(t->pressed, 0);
  }
  tap_at(tiles[3]->x, tiles[3]->y);
  EXPECT_EQ(picker()->word, "OHNM");
  EXPECT_EQ(picker()->dragging, 0);
}

TEST(WordInProgress, ReadsAtEveryWidthAndALongWordFitsBetweenTheButtons) {
  // A 19-letter selection (no word needs to exist to be shown), and a short one, at three widths.
  for (int width : {360, 1080, 1440}) {
    for (const std::string word : {"CAT", "ABCDEFGHIJKLMNOPQRS"}) {
      SCOPED_TRACE(std::to_string(width) + " " + word);
      Simulator sim(test::sim_options(width, width * 16 / 9, 1));
      sim.handle("until menu 200");
      sim.game().g.settings.modeMessage = 0;
      sim.handle("start normal");
      ASSERT_TRUE(sim.handle("until play 400").find("\"ok\":true") != std::string::npos);
      Game& gm = sim.game();
      objWordPicker* picker = gm.first<objWordPicker>();
      objLevel* lv = gm.first<objLevel>();
      for (size_t i = 0; i < word.size(); ++i) {
        objLetter* t = create_tile(gm, TileKind::letter, lv->cell_x(static_cast<int>(i % 9)),
                                   lv->cell_y(static_cast<int>(2 + i / 9)));
        t->letter = word[i];
        picker->list.emplace_back(t);
        t->selected = 1;
      }
      picker->rebuild_word();
      sim.run_frames(1);
      const double s = gm.scale();
      std::vector<DrawCall> calls;
      for (const DrawCall& d : sim.draw_record().last_frame())
        if (d.op == "text" && d.text == word) calls.push_back(d);
      ASSERT_EQ(calls.size(), 9u);  // eight edge copies and the word
      const DrawCall& fill = calls.back();
      EXPECT_EQ(fill.font, "wordFont");
      double edge = 0;
      for (size_t i = 0; i + 1 < calls.size(); ++i) {
        EXPECT_EQ(calls[i].colour, colours::black);
        edge = std::max(edge, std::abs(calls[i].x - fill.x));
      }
      EXPECT_GE(edge, std::max(1.0, std::round(s)) - 1e-9);  // an edge that grows with the screen
      gm.renderer().set_font(gm.g.fonts.wordFont);
      const double drawn = (gm.renderer().text_width(word) + 2 * edge) * fill.args[0];
      EXPECT_LE(fill.x + drawn / 2, gm.W() - 64 * s);  // clear of the tick
      EXPECT_GE(fill.x - drawn / 2, 64 * s);           // and of the cross
      if (word.size() <= 3) {
        EXPECT_DOUBLE_EQ(fill.args[0], 1);  // a short word keeps its shape
      }
    }
  }
}

TEST(WordLog, ALongWordKeepsClearOfTheLevelLabelAndTheClock) {
  const std::string longest = "PSEUDOHERMAPHRODITISM";
  for (int width : {360, 1080, 1440}) {
    SCOPED_TRACE(width);
    Simulator sim(test::sim_options(width, width * 16 / 9, 1));
    sim.handle("until menu 200");
    sim.game().g.settings.modeMessage = 0;
    sim.handle("start normal");
    sim.handle("until play 400");
    Game& gm = sim.game();
    gm.g.log = {longest, "CAT"};
    sim.run_frames(1);
    const double s = gm.scale();
    Renderer& r = gm.renderer();
    r.set_font(gm.g.fonts.statsFont);
    const double label_right = 13 * s + r.text_width("LEVEL 1") + 6 * s;
    const double clock_left = gm.W() - 16 * s - r.text_width(gm.first<objLevel>()->time);
    int seen = 0;
    for (const DrawCall& d : sim.draw_record().last_frame()) {
      if (d.op != "text" || (d.text != longest && d.text != "CAT")) continue;
      ++seen;
      const double half = r.text_width(d.text) * d.args[0] / 2;
      EXPECT_GT(d.x - half, label_right) << d.text;
      EXPECT_LT(d.x + half, clock_left) << d.text;
      if (d.text == "CAT") {
        EXPECT_DOUBLE_EQ(d.args[0], 1);  // a short word keeps its shape
      }
    }
    EXPECT_EQ(seen, 2);
  }
}

TEST(LevelLabel, HasADarkEdgeOverItsBarAtEveryWidth) {
  for (int width : {360, 1080, 1440}) {
    SCOPED_TRACE(width);
    // On the small world: the edge is where the copies are drawn, whatever the font's widths.
    Simulator sim(test::small_world_options(test::few_words(), width, width * 16 / 9, 1));
    sim.handle("until menu 200");
    sim.game().g.settings.modeMessage = 0;
    sim.handle("start normal");
    sim.handle("until play 400");
    sim.run_frames(1);
    const double s = sim.game().scale();
    int dark = 0, white = 0;
    double edge = 0;
    for (const DrawCall& d : sim.draw_record().last_frame()) {
      if (d.op != "text" || d.text != "LEVEL 1") continue;
      if (d.colour == colours::black) {
        ++dark;
        edge = std::max(edge, std::abs(d.x - 16 * s));
      } else if (d.colour == colours::white) {
        ++white;
      }
    }
    EXPECT_EQ(white, 1);
    EXPECT_EQ(dark, 8);
    EXPECT_GE(edge, std::max(1.0, std::round(0.75 * s)) - 1e-9);
  }
}

}  // namespace
}  // namespace qm
