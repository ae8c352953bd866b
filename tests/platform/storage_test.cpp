#include "platform/storage.h"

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
#include "sim/simulator.h"
#include "support/game_fixture.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quillomo-storage-XXXXXX").string();
    path = mkdtemp(pattern.data());
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  std::string str() const { return path.string(); }
};

std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Runs `body` in a child process and returns its wait status.
template <class F>
int in_child(F body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(FolderStorage, WritesReadAndListWithoutTemporaryFiles) {
  TempDir dir;
  FolderStorage s(dir.str());
  EXPECT_TRUE(s.write_text("normal.dat", "one line"));
  EXPECT_TRUE(s.write_text("normal.dat", "a second, longer line"));
  Ini ini;
  ini.set("A", "A", "value");
  EXPECT_TRUE(s.write_ini("set.ini", ini));
  EXPECT_EQ(s.read_text("normal.dat"), "a second, longer line");
  EXPECT_EQ(s.read_ini("set.ini").get("A", "A"), "value");
  EXPECT_EQ(files_in(dir.path), (std::vector<std::string>{"normal.dat", "set.ini"}));
  EXPECT_EQ(s.list(), (std::vector<std::string>{"normal.dat", "set.ini"}));
  // Names that would leave the folder, or that look like a temporary file, are refused.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "x.tmp"}) EXPECT_FALSE(s.write_text(bad, "x")) << bad;
}

TEST(FolderStorage, OversizedFilesReadAsMissing) {
  TempDir dir;
  FolderStorage s(dir.str());
  struct Case {
    size_t size;
    bool readable;
  } cases[] = {{0, true},
               {FolderStorage::kMaxFileBytes, true},
               {FolderStorage::kMaxFileBytes + 1, false},
               {10 * FolderStorage::kMaxFileBytes, false}};
  for (const auto& c : cases) {
    std::string body(c.size, 'x');
    ASSERT_TRUE(s.write_text("big.dat", body));
    auto text = s.read_text("big.dat");
    EXPECT_EQ(text.has_value(), c.readable) << c.size;
    if (text) {
      EXPECT_EQ(*text, body);
    }
    Ini ini;
    ini.set("A", "A", body);
    ASSERT_TRUE(s.write_ini("set.ini", ini));
    bool ini_readable = ini.serialise().size() <= FolderStorage::kMaxFileBytes;
    EXPECT_EQ(s.read_ini("set.ini").get("A", "A"), ini_readable ? body : "") << c.size;
  }
}

TEST(FolderStorage, LeftoverTemporaryFilesOfEndedCopiesAreRemovedAtStart) {
  TempDir dir;
  // A process that has ended (its id is free once waited for), an older version's name, and a copy
  // that is still running (this one's parent, the test runner's launcher, stands in for it).
  pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  std::string dead = "set.ini." + std::to_string(ended) + "-3.tmp";
  std::string live = "set.ini." + std::to_string(getppid()) + "-0.tmp";
  for (const std::string& n : {dead, std::string("set.ini.tmp"), live, std::string("stats.ini")})
    std::ofstream(dir.path / n) << "x";
  FolderStorage s(dir.str());
  EXPECT_EQ(files_in(dir.path), (std::vector<std::string>{live, "stats.ini"}));
}

// A file-size limit below the new file's size, as a full disk: the write fails, the process lives on,
// and the old file and the folder stay as they were.
TEST(FolderStorage, AFullDiskOrAnUnwritableFolderKeepsTheOldFile) {
  struct Case {
    const char* what;
    bool limit_size, drop_write_permission;
  } cases[] = {{"file-size limit", true, false}, {"unwritable folder", false, true}};
  for (const auto& c : cases) {
    TempDir dir;
    FolderStorage s(dir.str());
    ASSERT_TRUE(s.write_text("normal.dat", "the old round"));
    int status = in_child([&] {
      ignore_file_size_signal();
      if (c.limit_size) {
        rlimit lim{1000, 1000};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 3;
      }
      if (c.drop_write_permission) {
        fs::permissions(dir.path, fs::perms::owner_write, fs::perm_options::remove);
        // Root writes anywhere: the child becomes an ordinary user first.
        if (geteuid() == 0 && setuid(65534) != 0) return 3;
      }
      FolderStorage child(dir.str());
      return child.write_text("normal.dat", std::string(5000, 'n')) ? 1 : 0;
    });
    fs::permissions(dir.path, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status)) << c.what << ": ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << ": the write should have failed";
    EXPECT_EQ(s.read_text("normal.dat"), "the old round") << c.what;
    EXPECT_EQ(files_in(dir.path), std::vector<std::string>{"normal.dat"}) << c.what;
  }
}

// ---- kills during saves ----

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
