// Damaged or missing game files found while loading: the integrity message, and no round.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "core/sounds.h"
#include "support/answers.h"
#include "support/game_fixture.h"
#include "support/png_bytes.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of the assets folder (links to the shipped files) with one file replaced or removed.
class DamagedAssets {
 public:
  DamagedAssets(const std::string& relative, const std::optional<std::string>& bytes) {
    std::string pattern = (fs::temp_directory_path() / "quillomo-assets-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    const fs::path shipped = QUILLOMO_ASSETS_DIR;
    for (const auto& e : fs::recursive_directory_iterator(shipped)) {
      fs::path rel = fs::relative(e.path(), shipped);
      if (e.is_directory())
        fs::create_directories(dir_ / rel);
      else if (rel != relative)
        fs::create_symlink(e.path(), dir_ / rel);
    }
    if (bytes) std::ofstream(dir_ / relative, std::ios::binary) << *bytes;
  }
  ~DamagedAssets() { fs::remove_all(dir_); }
  std::string str() const { return dir_.string(); }

 private:
  fs::path dir_;
};

std::string shipped(const std::string& relative) {
  return bytes_of(fs::path(QUILLOMO_ASSETS_DIR) / relative);
}
std::string cut(const std::string& relative, double part) {
  std::string b = shipped(relative);
  return b.substr(0, static_cast<size_t>(static_cast<double>(b.size()) * part));
}
std::string flipped(const std::string& relative) {
  std::string b = shipped(relative);
  for (size_t i = b.size() / 2; i < b.size() / 2 + 64 && i < b.size(); ++i)
    b[i] = static_cast<char>(b[i] ^ 0x55);
  return b;
}

// The image with its stored rows edited and every checksum made right again, so that only decoding
// it finds the damage: the first row's filter one the format does not have, or the last row missing.
std::string rows_edited(const std::string& relative, bool last_row_missing) {
  const std::vector<test::PngChunk> chunks = test::png_chunks(shipped(relative));
  std::string rows = test::png_rows(chunks);
  if (last_row_missing)
    rows.resize(rows.size() - 1 -
                test::png_row_bytes(test::png_be32(chunks[0].data, 0), chunks[0].data[8], chunks[0].data[9]));
  else
    rows[0] = 7;
  return test::png_file(test::with_idat(chunks, test::deflated(rows)));
}

struct Case {
  const char* name;
  std::string file;
  // What the file holds instead, made only when its test runs (a name is asked for every test the
  // binary holds, each time it starts); nullopt: the file is missing.
  std::function<std::optional<std::string>()> bytes;
  bool damaged;
};

std::vector<Case> cases() {
  return {
      {"Shipped", "images/tile.png", [] { return shipped("images/tile.png"); }, false},
      {"TileImageCutShort", "images/tile.png", [] { return cut("images/tile.png", 0.5); }, true},
      {"TileMaskMissing", "images/tile_mask.png", [] { return std::optional<std::string>(); }, true},
      {"ButtonImageWithFlippedBytes", "images/button_blue.png",
       [] { return flipped("images/button_blue.png"); }, true},
      {"LaterBackdropCutShort", "images/backdrop_default.png",
       [] { return cut("images/backdrop_default.png", 0.7); }, true},
      {"LaterParticleImageMissing", "images/particle_flare.png", [] { return std::optional<std::string>(); },
       true},
      {"LaterBorderWithFlippedBytes", "images/border_third.png",
       [] { return flipped("images/border_third.png"); }, true},
      {"LaterMaskCutShort", "images/menu_backdrop_1_mask.png",
       [] { return cut("images/menu_backdrop_1_mask.png", 0.6); }, true},
      {"TileRowFilterEditedWithRightChecksums", "images/tile.png",
       [] { return rows_edited("images/tile.png", false); }, true},
      {"LaterBackdropRowMissingWithRightChecksums", "images/backdrop_space.png",
       [] { return rows_edited("images/backdrop_space.png", true); }, true},
      {"LaterMaskRowFilterEditedWithRightChecksums", "images/star_mask.png",
       [] { return rows_edited("images/star_mask.png", false); }, true},
      {"FontCutShort", "fonts/Arial.ttf", [] { return cut("fonts/Arial.ttf", 0.3); }, true},
      {"FontWithFlippedBytes", "fonts/AGENCYB.ttf", [] { return flipped("fonts/AGENCYB.ttf"); }, true},
      {"NotAFont", "fonts/Britanic.ttf", [] { return std::string(40000, 'f'); }, true},
      {"SoundCutShort", "sounds/sndCow.ogg", [] { return cut("sounds/sndCow.ogg", 0.6); }, true},
      {"MusicCutShort", "sounds/sndMusic.ogg", [] { return cut("sounds/sndMusic.ogg", 0.5); }, true},
      {"SoundMissing", "sounds/sndPause.ogg", [] { return std::optional<std::string>(); }, true},
  };
}

class DamagedGameFiles : public test::WithAnswers<test::GameFixture>,
                         public testing::WithParamInterface<int> {};

TEST_P(DamagedGameFiles, ShowTheIntegrityMessageAndStartNoRoundInEveryMode) {
  const Case c = cases()[static_cast<size_t>(GetParam())];
  const std::string message =
      "Your game data files have been edited. Please re-install Quillomo and try again.";
  DamagedAssets assets(c.file, c.bytes());
  for (bool render : {false, true}) {
    SCOPED_TRACE(render ? "drawn" : "not drawn");
    SimOptions o = test::sim_options();
    o.assets_dir = assets.str();
    o.render = render;
    sim = std::make_unique<Simulator>(o);
    ASSERT_TRUE(run("until menu 200"));
    EXPECT_EQ(game().data_intact(), !c.damaged);
    for (const char* mode : {"normal", "timed", "puzzle"}) {
      run(std::string("start ") + mode);
      ASSERT_TRUE(run("until level_loading 20"));
      if (!c.damaged) {
        EXPECT_TRUE(run("until play 60")) << mode;
        break;  // the other modes are played by every other test
      }
      EXPECT_TRUE(run("until menu 60")) << mode;
      auto boxes = ask("state")["message_boxes"];
      ASSERT_FALSE(boxes.empty()) << mode;
      EXPECT_EQ(boxes.back(), message) << mode;
    }
    if (!c.damaged) {
      EXPECT_TRUE(ask("state")["message_boxes"].empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, DamagedGameFiles, testing::Range(0, static_cast<int>(cases().size())),
                         [](const testing::TestParamInfo<int>& info) { return cases()[info.param].name; });

// A font file missing or damaged: its text is drawn in another font, so the damaged-data message, its
// button and every menu button still read.
TEST(DamagedFonts, TextStillShowsInAFallbackFont) {
  for (const char* file : {"fonts/Britanic.ttf", "fonts/AGENCYB.ttf", "fonts/Arial.ttf"}) {
    for (bool missing : {true, false}) {
      SCOPED_TRACE(std::string(file) + (missing ? " missing" : " damaged"));
      DamagedAssets assets(file, missing ? std::nullopt : std::optional<std::string>(std::string(4000, 'f')));
      SimOptions o = test::sim_options();
      o.assets_dir = assets.str();
      o.render = true;
      Simulator sim(o);
      sim.handle("until menu 200");
      Game& game = sim.game();
      EXPECT_FALSE(game.data_intact());
      Renderer& r = game.renderer();
      const Fonts& f = game.g.fonts;
      for (FontId font : {f.messageFont, f.arialFont, f.vrindaFont, f.statsFont, f.buttonFont, f.wordFont}) {
        r.set_font(font);
        EXPECT_GT(r.text_width("Play!"), 0) << (font ? font->name : "none");
      }
    }
  }
}

// A dictionary far larger than the shipped one, or something that is not a file at all, is not read:
// the damaged-data message, quickly, and no round.
TEST(DamagedDictionary, OversizedOrSpecialFilesAreRefusedWithTheMessage) {
  struct Kind {
    const char* what;
    void (*make)(const fs::path&);
  };
  const Kind kinds[] = {
      {"padded past its limit",
       [](const fs::path& p) {
         std::ofstream out(p, std::ios::binary);
         out << shipped("data.ini") << std::string(8u << 20, ' ');
       }},
      {"sparse gigabyte",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << shipped("data.ini");
         fs::resize_file(p, 1u << 30);
       }},
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    DamagedAssets assets("data.ini", std::nullopt);
    k.make(fs::path(assets.str()) / "data.ini");
    SimOptions o = test::sim_options();
    o.assets_dir = assets.str();
    Simulator sim(o);
    sim.handle("until menu 200");
    sim.handle("start normal");
    EXPECT_NE(sim.handle("until level_loading 20").find("\"ok\":true"), std::string::npos);
    EXPECT_NE(sim.handle("until menu 60").find("\"ok\":true"), std::string::npos);
    EXPECT_NE(sim.handle("state").find("Your game data files have been edited"), std::string::npos);
    EXPECT_EQ(sim.game().g.words.size(), 0u);
  }
}

// A named pipe or a device in place of an image, a sound, a font or the meanings file: nothing waits on
// it; the game starts and says its data is damaged.
TEST(DamagedGameFiles, PipesAndDevicesInPlaceOfGameFilesNeverHoldTheStart) {
  for (const char* file : {"images/tile.png", "sounds/sndCow.ogg", "fonts/Vrinda.ttf"}) {
    for (bool pipe : {true, false}) {
      for (bool render : {false, true}) {
        SCOPED_TRACE(std::string(file) + (pipe ? " pipe" : " device") + (render ? " drawn" : ""));
        DamagedAssets assets(file, std::nullopt);
        const fs::path p = fs::path(assets.str()) / file;
        if (pipe)
          ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
        else
          fs::create_symlink("/dev/zero", p);
        SimOptions o = test::sim_options();
        o.assets_dir = assets.str();
        o.render = render;
        Simulator sim(o);
        EXPECT_NE(sim.handle("until menu 200").find("\"ok\":true"), std::string::npos);
        EXPECT_FALSE(sim.game().data_intact());
      }
    }
  }
}

}  // namespace
}  // namespace qm
