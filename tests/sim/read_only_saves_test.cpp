// Saves in a folder the game cannot change: what was saved is still played, once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/helpers.h"
#include "support/answers.h"
#include "support/game_fixture.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Each test's own save folder.
struct TempDir : test::TempDir {
  TempDir() : test::TempDir("quillomo-readonly") {}
};

using test::in_child;

// A saved round that cannot be deleted (a read-only save folder) is continued once and then no longer
// offered; the player is told once that progress cannot be kept.
TEST(FolderStorage, ARoundThatCannotBeDeletedIsNotOfferedTwice) {
  TempDir dir;
  SimOptions o = test::sim_options();
  o.save_dir = dir.str();
  {
    // An earlier run, stopped mid-round, left its round.
    Simulator sim(o);
    sim.handle("until menu 200");
    sim.handle("start normal");
    sim.handle("until play 400");
    sim.handle("frames 30");
    sim.handle("signal term");
  }
  ASSERT_TRUE(fs::exists(dir.path / "normal.dat"));
  fs::permissions(dir.path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  auto ask = [](Simulator& sim, const std::string& line) { return test::Answer::parse(sim.handle(line)); };
  auto tap = [&](Simulator& sim, const std::string& text) {
    const test::Answer state = ask(sim, "state");
    for (const auto& c : state["controls"])
      if (c["text"] == text && c["on_screen"].get<bool>()) {
        ask(sim, "tap " + std::to_string(c["x"].get<double>()) + " " + std::to_string(c["y"].get<double>()));
        return true;
      }
    return false;
  };
  int status = in_child([&] {
    // Root deletes anywhere: the child becomes an ordinary user first.
    if (geteuid() == 0 && setuid(65534) != 0) return 10;
    Simulator sim(o);
    ask(sim, "until menu 200");
    ask(sim, "frames 40");
    if (!tap(sim, "Play!")) return 11;
    ask(sim, "frames 40");
    if (!tap(sim, "Normal Mode")) return 12;
    if (!ask(sim, "answer yes")["ok"]) return 13;
    if (!ask(sim, "until play 400")["ok"]) return 14;
    if (ask(sim, "state")["tiles"].empty()) return 15;  // the round came back
    sim.game().room_change(Scene::menu);
    ask(sim, "until menu 200");
    ask(sim, "frames 40");
    if (!tap(sim, "Play!")) return 16;
    ask(sim, "frames 40");
    const test::Answer menu = ask(sim, "state");
    for (const auto& c : menu["controls"])
      if (c["text"] == "Normal Mode" && c.value("save_icon", false)) return 17;
    if (!tap(sim, "Normal Mode")) return 18;
    auto s = ask(sim, "state");
    if (s["questions"].size() != 1) return 19;  // asked only the first time
    ask(sim, "until level_loading 30");
    if (!ask(sim, "until play 400")["ok"]) return 20;
    if (s["message_boxes"] != test::Answer::array({kCannotSaveMessage})) return 21;
    return 0;
  });
  fs::permissions(dir.path, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(dir.path / "normal.dat"));
}

}  // namespace
}  // namespace qm
