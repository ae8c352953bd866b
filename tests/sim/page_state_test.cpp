// The browser test's page and the simulator's `state` both read each kind through the kind's own
// description: a field that both show must show the same in each, through a round and its game-over
// screen.
#include "sim/page_state.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/game_fixture.h"

namespace qm::test {
namespace {

using nlohmann::json;

// The page is JSON made by the game's own code, so this test reads `state` with the JSON library too
// (and is compiled on its own, outside the test units).
class PageState : public GameFixture {
 protected:
  SimOptions options() override { return sim_options(360, 640, 7); }
  json ask(const std::string& line) { return json::parse(sim->handle(line)); }

  // Everything the page shows of a described field, held against `state` at the same frame.
  void expect_page_shows_state() {
    const json st = ask("state");
    const json page = page_state(game());
    ASSERT_EQ(page["frame"], st["frame"]);
    const double cx = st["camera"][0], cy = st["camera"][1];

    ASSERT_EQ(page["tiles"].size(), st["tiles"].size());
    for (size_t i = 0; i < st["tiles"].size(); ++i) {
      const json &want = st["tiles"][i], &got = page["tiles"][i];
      EXPECT_EQ(got["id"], want["id"]);
      EXPECT_EQ(got["letter"], want["letter"]);
      EXPECT_EQ(got["selected"], want["selected"]);
      EXPECT_DOUBLE_EQ(got["x"].get<double>(), want["x"].get<double>() - cx);
      EXPECT_DOUBLE_EQ(got["y"].get<double>(), want["y"].get<double>() - cy);
    }
    for (const char* part : {"settings", "stats"})
      for (const auto& [name, value] : page[part].items()) EXPECT_EQ(value, st["globals"][name]) << name;
    EXPECT_EQ(page["pending"], st["level"].is_null() ? json(nullptr) : st["level"]["add_score"]);
    if (!page["word"].is_null()) {
      EXPECT_EQ(page["word"], st["picker"]["word"]);
    }
    ASSERT_EQ(page["popups"].size(), st["popups"].size());
    for (size_t i = 0; i < st["popups"].size(); ++i) EXPECT_EQ(page["popups"][i], st["popups"][i]["title"]);

    // The results: `state` gives numbers as numbers, the page the text the screen shows.
    const json rows = st["gameover"].is_null() ? json::array() : st["gameover"]["rows"];
    ASSERT_EQ(page["results"].size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const json &want = rows[i], &got = page["results"][i];
      EXPECT_EQ(got["name"], want["name"]);
      EXPECT_EQ(got["new"], want["new"]);
      const json& v = want["value"];
      if (!v.is_null()) {
        EXPECT_EQ(got["value"], v.is_string() ? v.get<std::string>() : std::to_string(v.get<long>()));
      }
    }
    EXPECT_EQ(page["words"], st["words"]);
    EXPECT_EQ(page["controls"], st["controls"]);
  }
};

TEST_F(PageState, ShowsEveryDescribedFieldAsStateDoes) {
  to_round("timed");
  frames(30);
  // The round's hint pop-up stands over the board.
  ASSERT_FALSE(ask("state")["popups"].empty());
  expect_page_shows_state();
  ask("key back");
  frames(20);
  // A word half spelled: tiles selected, the word under way, a score counting up from the last one.
  ask("autoplay 150");
  const std::string best = ask("best")["word"].get<std::string>();
  ASSERT_GE(best.size(), 2u);
  ASSERT_TRUE(ask("spell " + best.substr(0, 2))["ok"]);
  ASSERT_EQ(page_state(game())["word"], best.substr(0, 2));
  expect_page_shows_state();
  ASSERT_TRUE(ask("until gameover 4000")["ok"]);
  frames(120);
  ASSERT_FALSE(page_state(game())["results"].empty());
  expect_page_shows_state();
}

}  // namespace
}  // namespace qm::test
