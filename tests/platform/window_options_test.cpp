// The window program's command line, and what the program says when it cannot or need not open a window.
#include "platform/sdl/window_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/shell.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

TEST(WindowOptions, TheAssetsFolderIsNamedAndAnythingElseIsRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* assets;  // nullptr: refused
    bool help;
    const char* error;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{}, "/built/assets", false, ""},
           {{"--assets", "/my/assets"}, "/my/assets", false, ""},
           {{"--assets", "a", "--assets", "b"}, "b", false, ""},
           {{"--help"}, "/built/assets", true, ""},
           {{"--help", "--nonsense"}, "/built/assets", true, ""},
           {{"--assets"}, nullptr, false, "missing folder after --assets"},
           {{"--assets", ""}, nullptr, false, "missing folder after --assets"},
           {{"--nonsense"}, nullptr, false, "unknown option --nonsense (see quillomo --help)"},
           {{"-h"}, nullptr, false, "unknown option -h (see quillomo --help)"},
           {{"--nonsense", "--help"}, nullptr, false, "unknown option --nonsense (see quillomo --help)"},
           {{"/my/assets"},
            nullptr,
            false,
            "unexpected argument /my/assets (the assets folder is --assets DIR)"},
       }) {
    std::vector<std::string> words = {"quillomo"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    auto o = parse_window_options(static_cast<int>(argv.size()), argv.data(), "/built/assets", &error);
    std::string what = words.size() > 1 ? words[1] : "(none)";
    if (!c.assets) {
      EXPECT_FALSE(o) << what;
      EXPECT_EQ(error, c.error) << what;
      EXPECT_EQ(error.find('\n'), std::string::npos) << what;
      continue;
    }
    ASSERT_TRUE(o) << what << ": " << error;
    EXPECT_EQ(o->assets_dir, c.assets) << what;
    EXPECT_EQ(o->help, c.help) << what;
  }
}

// Both streams of the window program, with nothing on its standard input.
test::Ran run_window(const std::string& cmd) { return test::run_shell(cmd + " 2>&1 < /dev/null"); }

const std::string kGame = QUILLOMO_WINDOW_BINARY;

TEST(WindowBinary, HelpPrintsTheUsageAndExitsWithZero) {
  test::Ran r = run_window(kGame + " --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, window_usage());
  EXPECT_EQ(r.out.rfind("usage: quillomo [--assets DIR] [--help] [--version]\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("quillomo-sim"), std::string::npos);
}

TEST(WindowBinary, AnUnknownArgumentIsOneLineAndStatusTwo) {
  for (const char* bad : {"--bogus", "/some/folder", "--assets"}) {
    test::Ran r = run_window(kGame + " " + bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out.rfind("quillomo: ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
  }
}

// With no display and no driver asked for, SDL would fall back to drawing offscreen, where nobody sees the
// game; the program stops at once with one line instead (before any sound device is opened).
TEST(WindowBinary, WithoutADisplayItStopsWithOneLineAndStatusOne) {
  const std::string no_display = "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ";
  test::Ran r = run_window("timeout 20 " + no_display + kGame);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, no_display_message() + "\n");
  EXPECT_NE(r.out.find("no display"), std::string::npos);
  EXPECT_NE(r.out.find("quillomo-sim"), std::string::npos);
  // Asked for by name, the offscreen driver is used as asked: no refusal (the program starts and is
  // stopped by the time limit). It gets a save folder of its own: the player's is not the tests' to
  // write, and a game already running there would make this copy stop at once.
  test::TempDir data("quillomo-window-data");
  test::Ran asked = run_window("timeout 2 " + no_display + "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " +
                               "XDG_DATA_HOME=" + data.str() + " " + kGame);
  EXPECT_EQ(asked.status, 124) << asked.out;
  EXPECT_EQ(asked.out.find("no display"), std::string::npos) << asked.out;
}

// A data folder that cannot be made: one line, and the game plays on without saving anything, in the
// folder it was started from least of all.
TEST(WindowBinary, AnUnusableDataFolderIsOneLineAndNothingIsWrittenElsewhere) {
  std::string pattern = "/tmp/quillomo-cwd-XXXXXX";
  const std::string dir = mkdtemp(pattern.data());
  const std::string not_a_folder = dir + "/data";
  std::ofstream(not_a_folder) << "a file where the data folder would go";
  test::Ran r = run_window("cd " + dir +
                           " && timeout 3 env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_DATA_HOME=" +
                           not_a_folder + " " + kGame);
  EXPECT_EQ(r.status, 124) << r.out;  // it played until stopped
  EXPECT_NE(r.out.find("quillomo: cannot write the save folder"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("playing without saving\n"), std::string::npos) << r.out;
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"data"});
  std::filesystem::remove_all(dir);
}

// Two windows on one save folder: the second says the game is already running and stops; once the
// first has ended, the game starts again.
TEST(WindowBinary, ASecondCopyOnTheSameSaveFolderSaysTheGameIsRunning) {
  std::string pattern = "/tmp/quillomo-two-XXXXXX";
  const std::string dir = mkdtemp(pattern.data());
  const std::string env = "env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_DATA_HOME=" + dir + " ";
  test::Ran both = run_window("(timeout 4 " + env + kGame + " & sleep 2; timeout 4 " + env + kGame +
                              "; echo second=$?; wait)");
  EXPECT_NE(both.out.find("quillomo: Quillomo is already running\nsecond=1\n"), std::string::npos)
      << both.out;
  test::Ran again = run_window("timeout 2 " + env + kGame);
  EXPECT_EQ(again.status, 124) << again.out;  // it ran until stopped
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qm
