#include "platform/storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "support/shell.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

using test::in_child;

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

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// ---- what may stand in a save's place ----

// Everything but a file, in place of each save: none is opened (a pipe would block the open), read,
// replaced or removed, and no call throws.
TEST(FolderStorage, SpecialFilesInASavesPlaceAreLeftAloneAndNothingThrowsOrBlocks) {
  struct Kind {
    const char* what;
    void (*make)(const fs::path&);
  };
  const Kind kinds[] = {
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
      {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"link to a folder", [](const fs::path& p) { fs::create_symlink("/", p); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    for (const char* name : {"set.ini", "stats.ini", "normal.dat", "timed.dat", "puzzle.dat", "records.ini"})
      k.make(dir.path / name);
    FolderStorage s(dir.str());
    for (const char* name :
         {"set.ini", "stats.ini", "normal.dat", "timed.dat", "puzzle.dat", "records.ini"}) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(s.exists(name));
      EXPECT_FALSE(s.read_text(name));
      EXPECT_TRUE(s.read_ini(name).empty());
      EXPECT_FALSE(s.write_text(name, "x"));
      EXPECT_FALSE(s.remove(name));
      std::error_code ec;
      EXPECT_TRUE(fs::symlink_status(dir.path / name, ec).type() != fs::file_type::regular) << "replaced";
      EXPECT_TRUE(fs::symlink_status(dir.path / name, ec).type() != fs::file_type::not_found) << "removed";
    }
    EXPECT_TRUE(s.list().empty());
  }
  // A dangling link is as good as no file: a save replaces it.
  TempDir dir;
  fs::create_symlink("gone", dir.path / "set.ini");
  FolderStorage s(dir.str());
  EXPECT_FALSE(s.exists("set.ini"));
  EXPECT_TRUE(s.write_text("set.ini", "new"));
  EXPECT_EQ(s.read_text("set.ini"), "new");
}

TEST(ReadFile, OnlyRegularFilesWithinTheLimitAreRead) {
  TempDir dir;
  const fs::path pipe = dir.path / "pipe", big = dir.path / "big", small = dir.path / "small";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  std::ofstream(small) << "abc";
  // A sparse gigabyte: its size is refused before a byte is read.
  { std::ofstream(big).put('x'); }
  fs::resize_file(big, 1u << 30);
  EXPECT_EQ(read_file(small.string(), 3), "abc");
  EXPECT_FALSE(read_file(small.string(), 2));
  EXPECT_FALSE(read_file(pipe.string()));
  EXPECT_FALSE(read_file("/dev/zero"));
  EXPECT_FALSE(read_file(dir.str()));
  EXPECT_FALSE(read_file(big.string(), 8u << 20));
}

// One running copy per save folder: the second finds the folder taken until the first is gone.
TEST(FolderStorage, TheFolderLockIsHeldByOneCopyAndGoesWithIt) {
  TempDir dir;
  auto first = std::make_unique<FolderStorage>(dir.str());
  FolderStorage second(dir.str());
  EXPECT_EQ(first->lock(), FolderStorage::Lock::taken);
  EXPECT_EQ(second.lock(), FolderStorage::Lock::held_elsewhere);
  // The holder is named in the lock file, so a second copy can ask it to the front.
  EXPECT_EQ(second.holder(), getpid());
  // Another process too, and a killed holder releases it.
  int status = in_child(
      [&] { return FolderStorage(dir.str()).lock() == FolderStorage::Lock::held_elsewhere ? 0 : 1; });
  EXPECT_EQ(WEXITSTATUS(status), 0);
  first.reset();
  {
    FolderStorage again(dir.str());
    EXPECT_EQ(again.lock(), FolderStorage::Lock::taken);
  }
  // A holder killed outright leaves the folder free.
  pid_t holder = fork();
  if (holder == 0) {
    FolderStorage s(dir.str());
    if (s.lock() != FolderStorage::Lock::taken) _exit(1);
    pause();
    _exit(0);
  }
  usleep(200000);
  EXPECT_EQ(second.lock(), FolderStorage::Lock::held_elsewhere);
  EXPECT_EQ(second.holder(), holder);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(second.lock(), FolderStorage::Lock::taken);
  // A folder that is not there has nothing to guard.
  EXPECT_EQ(FolderStorage("").lock(), FolderStorage::Lock::unavailable);
}

}  // namespace
}  // namespace qm
