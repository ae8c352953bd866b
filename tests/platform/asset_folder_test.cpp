// Where the programs find their assets without --assets: beside themselves when installed, through the
// build folder's link when built, and one line naming the folder when they are in neither place.
#include "platform/asset_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/shell.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A scratch tree of folders, some holding a data.ini.
struct TempTree : test::TempDir {
  fs::path& root = path;
  TempTree() : TempDir("quillomo-assets") {}
  void data_in(const std::string& dir) const {
    fs::create_directories(root / dir);
    std::ofstream(root / dir / "data.ini") << "[x]\n";
  }
};

TEST(AssetFolder, InstalledBeforeTheBuildsLinkAndTheInstalledPlaceNamedWhenNeitherHoldsData) {
  struct Case {
    const char* name;
    std::vector<std::string> with_data;  // folders holding a data.ini
    std::vector<std::string> empty;      // folders that exist without one (or with a folder named so)
    const char* program_dir;
    const char* found;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"installed", {"usr/share/quillomo"}, {}, "usr/bin", "usr/share/quillomo"},
           {"installed as a game", {"usr/share/quillomo"}, {}, "usr/games", "usr/share/quillomo"},
           {"built", {"build/assets"}, {}, "build", "build/assets"},
           {"a test or tool of the build", {"build/assets"}, {"build/tests"}, "build/tests", "build/assets"},
           {"both: the installed wins",
            {"p/share/quillomo", "p/bin/assets"},
            {},
            "p/bin",
            "p/share/quillomo"},
           {"an empty installed folder is passed over",
            {"p/bin/assets"},
            {"p/share/quillomo"},
            "p/bin",
            "p/bin/assets"},
           {"data.ini that is a folder", {}, {"p/share/quillomo/data.ini"}, "p/bin", "p/share/quillomo"},
           {"nothing anywhere", {}, {"p/bin"}, "p/bin", "p/share/quillomo"},
       }) {
    TempTree t;
    for (const std::string& d : c.with_data) t.data_in(d);
    for (const std::string& d : c.empty) fs::create_directories(t.root / d);
    fs::create_directories(t.root / c.program_dir);
    // SDL gives the program's folder with a trailing separator.
    const std::string got = pick_assets_dir((t.root / c.program_dir).string() + "/");
    EXPECT_EQ(fs::path(got), (t.root / c.found).lexically_normal()) << c.name;
    EXPECT_EQ(missing_assets_line("quillomo", got).empty(), !c.with_data.empty()) << c.name;
  }
}

TEST(AssetFolder, TheMissingLineIsOneLineNamingTheFolder) {
  const std::string line = missing_assets_line("quillomo", "/nonexistent/share/quillomo");
  EXPECT_EQ(line.rfind("quillomo: ", 0), 0u) << line;
  EXPECT_NE(line.find("/nonexistent/share/quillomo"), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST(AssetFolder, BothProgramsPrintTheBuildsVersion) {
  for (const auto& [binary, name] : {std::pair{std::string(QUILLOMO_WINDOW_BINARY), "quillomo"},
                                     std::pair{std::string(QUILLOMO_SIM_BINARY), "quillomo-sim"}}) {
    test::Ran r = test::run_shell(binary + " --version < /dev/null 2>&1");
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, std::string(name) + " " + QUILLOMO_VERSION + "\n");
  }
}

// A copy of the simulator moved into a prefix of its own plays from the assets installed beside it, from
// any working folder; without them it says so on its one error line and starts nothing.
TEST(AssetFolder, AMovedProgramFindsTheAssetsInstalledBesideIt) {
  TempTree t;
  fs::create_directories(t.root / "bin");
  fs::copy_file(QUILLOMO_SIM_BINARY, t.root / "bin" / "quillomo-sim");
  const std::string sim = (t.root / "bin" / "quillomo-sim").string();
  const std::string run =
      "cd / && printf 'until menu\\n' | " + sim + " --save-dir " + (t.root / "save").string();

  test::Ran missing = test::run_shell(run);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("data files are missing from " + (t.root / "share" / "quillomo").string()),
            std::string::npos)
      << missing.out;
  EXPECT_EQ(missing.out.find("ready"), std::string::npos) << missing.out;

  fs::create_directories(t.root / "share");
  fs::create_directory_symlink(QUILLOMO_ASSETS_DIR, t.root / "share" / "quillomo");
  test::Ran found = test::run_shell(run);
  EXPECT_EQ(found.status, 0) << found.out;
  EXPECT_NE(found.out.find("\"scene\":\"menu\""), std::string::npos) << found.out;
}

}  // namespace
}  // namespace qm
