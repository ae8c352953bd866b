// What the round's words mean, where the player reads it: the game-over screen's word list, the pause
// menu and the statistics page's longest word.
#include "screens/word_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/settings.h"
#include "round/pause.h"
#include "support/gameover_fixture.h"
#include "support/small_world.h"
#include "ui/popup.h"

namespace qm::test {
namespace {

// On the small world (the meanings still come from the shipped meanings file), but for the one test of
// where the entries of a long list stand.
class WordList : public SmallWorld<GameOverFixture> {
 protected:
  // The meanings file as the page fetches it: what the fetch answers, and how often it was asked.
  static inline AssetFetch fetch_answer = AssetFetch::ready;
  static inline int fetch_asks = 0;
  void fetch_meanings_from_page(AssetFetch first) {
    fetch_answer = first;
    fetch_asks = 0;
    game().fetch_asset = [](const std::string& name) {
      EXPECT_EQ(name, "meanings.dat");
      ++fetch_asks;
      return fetch_answer;
    };
  }
  // The texts of the last frame drawn, with their line breaks as spaces.
  std::vector<std::string> drawn_texts() {
    std::vector<std::string> out;
    const Answer draws = ask("draws")["draws"];
    for (const auto& d : draws)
      if (d["op"] == "text") out.push_back(one_line(d["text"].get<std::string>()));
    return out;
  }
  static std::string one_line(std::string text) {
    for (char& c : text)
      if (c == '#') c = ' ';
    return text;
  }
  bool drew_text_starting(const std::string& start) {
    for (const std::string& t : drawn_texts())
      if (t.rfind(start, 0) == 0) return true;
    return false;
  }
  // The longest word on the statistics page, after a round: its pop-up opened by a tap.
  void tap_longest_word(const std::string& word) {
    to_menu();
    game().g.stats.longestword = word;
    save_stats(game());
    end_round("normal", {.score = 100, .log = {"CAT"}, .scores = {18}});
    ask("key back");
    ASSERT_TRUE(run("until menu 200"));
    frames(40);
    tap_control("objStatsButton");
    frames(60);
    tap_control("objLongestWord", word);
    frames(5);
  }
  std::vector<std::string> control_kinds() {
    std::vector<std::string> out;
    const Answer controls = ask("state")["controls"];
    for (const auto& c : controls) out.push_back(c["kind"].get<std::string>());
    return out;
  }
};

TEST_F(WordList, ListsTheRoundsWordsLongestFirstWithScoresAndMeaningsAndClosesBackToTheScreen) {
  // Newest first: ANTIQUING was played first, CAT last.
  end_round("normal", {.score = 400,
                       .log = {"CAT", "JELLIES", "TROLLFACE", "DOG", "ANTIQUING"},
                       .scores = {18, 98, 120, 18, 160}});
  frames(40);
  EXPECT_TRUE(ask("state")["words"].is_null());
  tap_control("objWordsButton", "Words");
  frames(5);
  const Answer words = ask("state")["words"];
  ASSERT_EQ(words.size(), 5u);
  struct Row {
    const char* word;
    double score;
    const char* pos;
    const char* text_starts;
  } rows[] = {
      // Words of one length come in the order they were played.
      {"ANTIQUING", 160, "verb", "shop for antiques"},
      {"TROLLFACE", 120, "", ""},
      {"JELLIES", 98, "noun", "an edible jelly"},
      {"DOG", 18, "noun", "a member of the genus Canis"},
      {"CAT", 18, "noun", "feline mammal"},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(rows[i].word);
    EXPECT_EQ(words[i]["word"], rows[i].word);
    EXPECT_EQ(words[i]["score"], rows[i].score);
    EXPECT_EQ(words[i]["pos"], rows[i].pos);
    EXPECT_EQ(words[i]["text"].get<std::string>().rfind(rows[i].text_starts, 0), 0u) << words[i]["text"];
  }
  // What the player reads: the form a meaning is of, and a word WordNet lacks said plainly.
  EXPECT_TRUE(drew_text_starting("antique (verb): shop for antiques"));
  EXPECT_TRUE(drew_text_starting("no meaning found"));
  // The list covers the screen: only its own Back can be pressed.
  EXPECT_EQ(control_kinds(), std::vector<std::string>{"objWordListBack"});
  // The Back key closes the list and the screen is as it was; a second one leaves for the menu.
  ask("key back");
  frames(2);
  EXPECT_TRUE(ask("state")["words"].is_null());
  EXPECT_EQ(ask("state")["scene"], "gameover");
  EXPECT_EQ(control_kinds(), (std::vector<std::string>{"objBackButton", "objRestartButton",
                                                       "objLeaderboardsButton", "objWordsButton"}));
  tap_control("objWordsButton");
  frames(5);
  tap_control("objWordListBack", "Back");
  frames(2);
  EXPECT_TRUE(ask("state")["words"].is_null());
  ask("key back");
  EXPECT_TRUE(run("until menu 200"));
}

TEST_F(WordList, ALongListTurnsPagesByKeysAndSwipesAsTheShopDoes) {
  // The real game, in the real fonts: how many lines each meaning takes decides where entries stand.
  sim = std::make_unique<Simulator>(sim_options());
  RoundResult result{.score = 900};
  for (const char* w : {"CAT", "DOG", "HOUSE", "AGIO", "HOATZIN", "SYZYGY", "JELLIES", "GEESE", "MEN", "RAN",
                        "SAW", "BIGGEST", "CHURCHES", "GLASSES", "ZOMBIE", "SHEEP", "PORTAL", "QUICKLY"}) {
    result.log.push_back(w);
    result.scores.push_back(10);
  }
  end_round("normal", result);
  frames(40);
  tap_control("objWordsButton");
  frames(5);
  objWordList* list = game().first<objWordList>();
  ASSERT_TRUE(list);
  ASSERT_GE(list->pages, 2);
  // Every entry stands inside its page, between the bands.
  for (const objWordList::Entry& e : list->entries) {
    EXPECT_GE(e.page, 0);
    EXPECT_LT(e.page, list->pages);
    EXPECT_GT(e.top, 72 * game().scale());
    EXPECT_LT(e.top, game().H() - 100 * game().scale());
  }
  ask("key right");
  frames(90);
  EXPECT_EQ(list->page, 1);
  EXPECT_DOUBLE_EQ(game().camera_x, game().W());
  EXPECT_EQ(ask("state")["controls"][0]["x"], game().W() / 2);  // its Back stays on screen
  list->page = list->pages - 1;
  ask("key right");  // from the last page round to the first
  frames(90);
  EXPECT_EQ(list->page, 0);
  // A swipe to the left past half the screen turns to the next page.
  const double w = game().W(), h = game().H();
  press(0.8 * w, h / 2);
  move(0.5 * w, h / 2);
  move(0.2 * w, h / 2);
  release(0.2 * w, h / 2);
  frames(90);
  EXPECT_EQ(list->page, 1);
  // Closed, the screen stands at its own place again.
  ask("key back");
  frames(2);
  EXPECT_DOUBLE_EQ(game().camera_x, 0);
}

TEST_F(WordList, SaysLoadingUntilTheMeaningsFileHasArrived) {
  fetch_meanings_from_page(AssetFetch::pending);
  end_round("normal", {.score = 100, .log = {"CAT"}, .scores = {18}});
  frames(40);
  // The game-over screen asks for it at once, for its longest word's meaning, and says "loading" there
  // meanwhile.
  EXPECT_GT(fetch_asks, 0);
  EXPECT_TRUE(drew_text_starting("loading"));
  tap_control("objWordsButton");
  frames(5);
  EXPECT_TRUE(drew_text_starting("loading"));
  EXPECT_EQ(ask("state")["words"][0]["text"], "");
  fetch_answer = AssetFetch::ready;
  frames(2);
  EXPECT_TRUE(drew_text_starting("noun: feline mammal"));
  EXPECT_EQ(ask("state")["words"][0]["pos"], "noun");
  const int asks = fetch_asks;
  frames(10);
  EXPECT_EQ(fetch_asks, asks);  // once there, the file is not asked for again
}

TEST_F(WordList, ThePauseMenuShowsTheLastWordPlayedAndItsMeaning) {
  start("normal");
  game().g.log = {"GEESE", "CAT"};
  ask("key back");
  frames(30);
  objPause* pause = game().first<objPause>();
  ASSERT_TRUE(pause);
  EXPECT_EQ(pause->last_word, "GEESE");
  EXPECT_TRUE(drew_text_starting("goose (noun): web-footed"));
  // Before the round's first word there is nothing to say.
  ask("key back");
  frames(5);
  game().g.log.clear();
  ask("key back");
  frames(30);
  ASSERT_TRUE(game().first<objPause>());
  EXPECT_FALSE(drew_text_starting("no meaning found"));
}

TEST_F(WordList, TappingTheLongestWordOnTheStatisticsPageShowsItsMeaning) {
  ASSERT_NO_FATAL_FAILURE(tap_longest_word("ANTIQUING"));
  const Answer popups = ask("state")["popups"];
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]["title"], "ANTIQUING");
  EXPECT_EQ(one_line(popups[0]["body"].get<std::string>()).rfind("antique (verb): shop for antiques", 0), 0u)
      << popups[0]["body"];
}

TEST_F(WordList, ALongestWordsPopUpOpenedWhileTheMeaningsAreLoadingShowsThemWhenTheyCome) {
  fetch_meanings_from_page(AssetFetch::pending);
  ASSERT_NO_FATAL_FAILURE(tap_longest_word("GEESE"));
  EXPECT_EQ(ask("state")["popups"][0]["body"], "loading");
  fetch_answer = AssetFetch::ready;
  frames(2);
  const Answer popups = ask("state")["popups"];
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(one_line(popups[0]["body"].get<std::string>()).rfind("goose (noun): web-footed", 0), 0u)
      << popups[0]["body"];
  // The box grew around the longer text.
  const objPopUp* p = game().first<objPopUp>();
  frames(30);
  EXPECT_GT(p->height, 60 * game().scale());
}

}  // namespace
}  // namespace qm::test
