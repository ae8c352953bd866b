// The round's loader on a dictionary a test gives: the round plays with exactly those words, read once a
// run, and holds them to their count as the shipped file is held to its own.
#include "round/loader.h"

#include <string>
#include <vector>

#include "round/picker.h"
#include "support/round_fixture.h"
#include "support/small_world.h"

namespace qm {
namespace {

class OwnWords : public test::SmallWorld<test::RoundFixture> {
 protected:
  std::vector<std::string> words() override { return {"CAT", "DOG", "STONE"}; }
};

TEST_F(OwnWords, ARoundPlaysWithTheGivenWordsAloneReadOnceARun) {
  to_menu();
  run("start normal");
  ASSERT_TRUE(run("until level_loading 20"));
  long start = game().frame();
  ASSERT_TRUE(run("until play 100"));
  const long first = game().frame() - start;
  EXPECT_EQ(game().g.words.size(), 3u);
  for (const char* w : {"CAT", "DOG", "STONE"}) EXPECT_TRUE(word_exists(game(), w)) << w;
  // The shipped file was never read.
  for (const char* w : {"AARDVARK", "TREE", "CATS"}) EXPECT_FALSE(word_exists(game(), w)) << w;
  // The next round skips the reading, as it does with the shipped dictionary.
  game().room_change(Scene::level_loading);
  ASSERT_TRUE(run("until level_loading 20"));
  start = game().frame();
  ASSERT_TRUE(run("until play 100"));
  EXPECT_EQ(first - (game().frame() - start), 4);
  EXPECT_EQ(game().g.words.size(), 3u);
}

TEST_F(OwnWords, ADictionaryThatNoLongerHoldsTheGivenWordsIsRefusedWithTheMessage) {
  start("normal");
  game().g.words.insert_or_assign("QQQQ", "");  // one word more than the test gave
  game().room_change(Scene::level_loading);
  ASSERT_TRUE(run("until level_loading 20"));
  ASSERT_TRUE(run("until menu 60"));
  ASSERT_FALSE(sim->device().messages.empty());
  EXPECT_EQ(sim->device().messages.back(), kDataEditedMessage);
}

}  // namespace
}  // namespace qm
