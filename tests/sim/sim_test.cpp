// The simulator's protocol, as tests outside ours use it.
#include <cstdio>

#include "support/round_fixture.h"

namespace qm {
namespace {

using Protocol = test::RoundFixture;

TEST_F(Protocol, EveryCommandAnswersOneJsonLineAndBadOnesAreErrors) {
  EXPECT_EQ(sim->handle(""), "");
  EXPECT_EQ(sim->handle("# a comment"), "");
  for (const char* bad :
       {"fly", "frames", "frames x", "frames -3", "tap 1", "key escape", "set network 2", "set warp 1",
        "start hard", "answer", "until nowhere", "screenshot /tmp/x.png", "answer yes"}) {
    auto a = run(bad);
    EXPECT_FALSE(a["ok"]) << bad;
    EXPECT_TRUE(a["error"].is_string()) << bad;
  }
  EXPECT_EQ(run("frames 3")["frame"], 3);
}

TEST_F(Protocol, StateShowsNullForWhatDoesNotExistYet) {
  auto s = run("state");
  EXPECT_EQ(s["scene"], "start_loading");
  EXPECT_TRUE(s["level"].is_null());
  EXPECT_TRUE(s["rules"].is_null());
  EXPECT_TRUE(s["picker"].is_null());
  EXPECT_TRUE(s["mode"].is_null());
  EXPECT_EQ(s["globals"]["expected_words"], kExpectedWords);
  start("normal");
  frames(40);
  s = run("state");
  EXPECT_EQ(s["rules"]["level_speed"], seconds(9));
  EXPECT_EQ(s["level"]["level"], 1);
  EXPECT_EQ(s["tiles"].size(), 20u);
  EXPECT_EQ(s["entities"]["objLevel"], 1);
  EXPECT_TRUE(s["music"]["playing"]);
}

TEST_F(Protocol, BestSpellAndSubmitPlayAWord) {
  start("normal");
  frames(90);
  std::string word = run("best")["word"];
  ASSERT_GE(word.size(), 3u);
  auto spelled = run("spell " + word);
  EXPECT_TRUE(spelled["ok"]);
  EXPECT_EQ(spelled["taps"], word.size());
  EXPECT_EQ(picker()->word, word);
  run("submit");
  EXPECT_EQ(game().g.log.front(), word);
  EXPECT_FALSE(run("spell QQQQQQQQQQQQ")["ok"]);
}

TEST_F(Protocol, AutoplayPlaysEveryModeFromStartToTheEnd) {
  for (const char* mode : {"normal", "timed", "puzzle"}) {
    SCOPED_TRACE(mode);
    sim = std::make_unique<Simulator>(test::sim_options(360, 640, 5));
    to_menu();
    run(std::string("start ") + mode);
    ASSERT_TRUE(run("until play 100")["ok"]);
    auto a = run("autoplay 1500");
    EXPECT_GT(a["words"].get<int>(), 3);
    EXPECT_GT(game().g.score + level()->add_score, 0);
  }
  // A timed round ends by itself, and the game moves on to its game-over scene.
  run("autoplay 3000");
  EXPECT_EQ(game().scene(), "play");
  sim = std::make_unique<Simulator>(test::sim_options(360, 640, 5));
  to_menu();
  run("start timed");
  ASSERT_TRUE(run("until play 100")["ok"]);
  run("autoplay 4000");
  EXPECT_EQ(game().scene(), "gameover");
  EXPECT_EQ(game().g.time, 120);
  EXPECT_GT(game().g.points, 0);
}

TEST(SimBinary, ABadOptionPrintsAnErrorAndExitsWithTwo) {
  std::string cmd = std::string(QUILLOMO_SIM_BINARY) + " --size 12 < /dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[512] = {};
  size_t n = fread(buf, 1, sizeof buf - 1, p);
  int status = pclose(p);
  auto answer = nlohmann::json::parse(std::string(buf, n));
  EXPECT_FALSE(answer["ok"]);
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(SimBinary, StartsReadyAndEndsAtEndOfInput) {
  std::string cmd = std::string(QUILLOMO_SIM_BINARY) + " --seed 3 <<'EOF'\nframes 2\nstate\nEOF";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[1 << 16];
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  auto ready = nlohmann::json::parse(line);
  EXPECT_TRUE(ready["ready"]);
  EXPECT_EQ(ready["frame"], 0);
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_EQ(nlohmann::json::parse(line)["frame"], 2);
  std::string rest;
  while (fgets(line, sizeof line, p)) rest += line;
  EXPECT_EQ(nlohmann::json::parse(rest)["frame"], 2);
  EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
}

}  // namespace
}  // namespace qm
