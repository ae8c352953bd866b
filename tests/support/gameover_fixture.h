// Rounds that end with a chosen result, to look at the game-over screen that follows.
#pragma once

#include <string>
#include <vector>

#include "persistence/settings.h"
#include "screens/gameover.h"
#include "support/answers.h"
#include "support/round_fixture.h"
#include "ui/popup.h"

namespace qm::test {

struct RoundResult {
  double score = 0;
  int level = 1;
  double seconds = 60;  // the round clock: time played, or in Timed mode time left
  int letters = 10;
  std::vector<std::string> log = {};  // newest first
  std::vector<double> scores = {};    // what each word of the log scored
};

class GameOverFixture : public WithAnswers<RoundFixture> {
 protected:
  // Plays a round of `mode` that ends with `result`, and waits for the game-over screen.
  objGameover* end_round(const std::string& mode, const RoundResult& result) {
    if (game().scene() == Scene::start_loading) to_menu();
    game().g.settings.modeMessage = 0;
    run("start " + mode);
    EXPECT_TRUE(run("until play 400"));
    objLevel* lv = level();
    game().g.score = result.score;
    lv->add_score = 0;
    lv->level = result.level;
    lv->seconds = result.seconds;
    lv->letters_used = result.letters;
    game().g.log = result.log;
    game().g.log_scores = result.scores;
    level_end(game());
    EXPECT_TRUE(run("until gameover 200"));
    return game().first<objGameover>();
  }
  // Taps an entity's centre (the game-over screen's camera stays at the origin).
  // What the statistics file holds now.
  Stats stats_on_disk() {
    Stats before = game().g.stats;
    load_stats(game());
    Stats read = game().g.stats;
    game().g.stats = before;
    return read;
  }
  Settings settings_on_disk() {
    Settings before = game().g.settings;
    load_settings(game());
    Settings read = game().g.settings;
    game().g.settings = before;
    return read;
  }
};

}  // namespace qm::test
