// The settings, the statistics and a saved round under kills: every file the game saves is whole,
// the old version or the new, however a save is cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "core/game.h"
#include "persistence/settings.h"
#include "platform/storage.h"
#include "sim/simulator.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Each test's own save folder.
struct TempDir : test::TempDir {
  TempDir() : test::TempDir("quillomo-storage") {}
};

std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Version k of each file: the settings, the statistics and a one-line saved round, each of a length
// that changes with k so that a cut-short file cannot pass for another version.
Settings settings_version(long k) {
  Settings s;
  s.theme = static_cast<int>(k);
  s.soundVolume = static_cast<double>(k % 101) / 100;
  s.musicVolume = static_cast<double>(k % 8) / 8;
  return s;
}
Stats stats_version(long k) {
  Stats s;
  s.gamesplayed = static_cast<double>(k);
  s.timeplayed = static_cast<double>(k) * 1.5;
  s.longestword = std::string(static_cast<size_t>(k % 40 + 1), static_cast<char>('A' + k % 26));
  return s;
}
std::string round_version(long k) {
  std::string line = std::to_string(k) + "~";
  for (long i = 0; i < k % 60; ++i) line += "120.5!40!2!65!28|";
  return line + "~end";
}

void save_version(Game& game, long k) {
  game.g.settings = settings_version(k);
  save_settings(game);
  game.g.stats = stats_version(k);
  save_stats(game);
  game.storage().write_text("normal.dat", round_version(k));
}

class SavesUnderKills : public test::GameFixture {
 protected:
  SimOptions options() override {
    SimOptions o = test::sim_options();
    o.save_dir = dir.str();
    return o;
  }
  void SetUp() override {
    test::GameFixture::SetUp();
    SimOptions o = test::sim_options();
    o.save_dir = reference_dir.str();
    reference = std::make_unique<Simulator>(o);
    save_version(game(), 0);
  }

  // The file's bytes as the game writes version k.
  std::string reference_bytes(const char* file, long k) {
    save_version(reference->game(), k);
    return *read_file((reference_dir.path / file).string());
  }

  // Every file is whole: it loads, names a version, and is byte for byte what that version writes.
  // Returns the settings' version, or -1 with a failure recorded.
  long check_files(const std::string& when) {
    load_settings(game());
    load_stats(game());
    long k = game().g.settings.theme;
    long ks = static_cast<long>(game().g.stats.gamesplayed);
    auto line = game().storage().read_text("normal.dat");
    long kr = line ? std::atol(line->c_str()) : -1;
    bool whole = k >= 0 && ks >= 0 && kr >= 0 &&
                 *read_file((dir.path / "set.ini").string()) == reference_bytes("set.ini", k) &&
                 *read_file((dir.path / "stats.ini").string()) == reference_bytes("stats.ini", ks) &&
                 *line == round_version(kr);
    EXPECT_TRUE(whole) << when << ": versions " << k << ", " << ks << ", " << kr;
    return whole ? k : -1;
  }

  // Starts `writers` processes that save over and over, kills them at random moments `kills` times
  // each, and checks the files after every kill. Returns the number of kills made.
  int run(int writers, int kills, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay_us(0, 4000);
    long last = 0;
    for (int round = 0; round < kills; ++round) {
      std::vector<pid_t> pids;
      for (int w = 0; w < writers; ++w) {
        pid_t pid = fork();
        if (pid == 0) {
          alarm(20);  // never outlives a stuck test
          // Versions stay below the settings reader's bound on whole numbers (10^9) for 10^4 kills and
          // more writes in one life than a few milliseconds allow.
          for (long i = 0; i < 100000; ++i) save_version(game(), (round + 1) * 100000L + i * writers + w);
          pause();
        }
        pids.push_back(pid);
      }
      for (pid_t pid : pids) {
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      long k = check_files("after kill " + std::to_string(round));
      if (k < 0) return round;
      // One writer: the versions only move forward, so each file is the old one or a newer one.
      if (writers == 1) {
        EXPECT_GE(k, last) << "after kill " << round;
      }
      last = k;
      // The killed writer's temporary file goes when the game next starts.
      FolderStorage restart(dir.str());
      EXPECT_EQ(files_in(dir.path), (std::vector<std::string>{"normal.dat", "set.ini", "stats.ini"}));
    }
    return kills;
  }

  static int kills_from_env(int fallback) {
    const char* v = std::getenv("QUILLOMO_CRASH_KILLS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
  }

  TempDir dir, reference_dir;
  std::unique_ptr<Simulator> reference;
};

TEST_F(SavesUnderKills, EveryFileIsTheOldOrTheNewVersionAfterAKill) {
  int kills = kills_from_env(200);
  const int checked = run(1, kills, 17);
  EXPECT_EQ(checked, kills);
  std::printf("killed one writer %d times: files whole after %d of the kills\n", kills, checked);
}

TEST_F(SavesUnderKills, TwoRunningCopiesNeverLeaveAnEmptyOrPartialFile) {
  int kills = kills_from_env(200) / 2;
  const int checked = run(2, kills, 29);
  EXPECT_EQ(checked, kills);
  std::printf("killed two writers %d times: files whole after %d of the kills\n", kills, checked);
}

}  // namespace
}  // namespace qm
