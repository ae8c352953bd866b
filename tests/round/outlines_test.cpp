// The board frame and the tiles are drawn with their dark outlines composed once into render targets:
// what each frame draws of them, that lost targets are made again, and that the look is the one the
// outlines drawn copy by copy gave.
#include "core/outlines.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/headless/draw_recorder.h"
#include "platform/headless/null_renderer.h"
#include "platform/sdl/render/sdl_handles.h"
#include "platform/sdl/render/sdl_renderer.h"
#include "round/board_frame.h"
#include "sim/simulator.h"
#include "support/round_fixture.h"
#include "support/small_world.h"

namespace qm::test {
namespace {

struct Size {
  int w, h;
};

// On the small world: the frame's strips are worked out from the board and the images' sizes, and drawn
// as recorded (its look, in pixels, is held below on the real images).
class BoardFrameDrawing : public RoundFixture, public ::testing::WithParamInterface<Size> {
 protected:
  SimOptions options() override { return small_world_options(few_words(), GetParam().w, GetParam().h); }
  int draws_of(const std::string& op, const std::vector<int>& ids) {
    int n = 0;
    for (const DrawCall& d : sim->draw_record().last_frame())
      if (d.op == op && !d.args.empty() &&
          std::count(ids.begin(), ids.end(), static_cast<int>(d.args[0])) > 0)
        ++n;
    return n;
  }
};

TEST_P(BoardFrameDrawing, IsOneDrawOfEachStripItCoversAndNoneOfTheClearMiddle) {
  start("normal");
  frames(2);
  auto* border = game().first<objBorder>();
  ASSERT_NE(border, nullptr);
  const std::vector<IRect> pieces = border->pieces();
  const int W = static_cast<int>(game().W()), H = static_cast<int>(game().H());
  ASSERT_EQ(border->targets.size(), pieces.size());
  double area = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const IRect& p = pieces[i];
    EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= W && p.y + p.h <= H) << i;
    area += double(p.w) * p.h;
  }
  auto covers = [&](int x, int y) {
    int n = 0;
    for (const IRect& p : pieces) n += x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
    return n;
  };
  // Pixels of the frame, of its outline's reach into the board (two pixels), and of the board's middle.
  objLevel* lv = level();
  const int left = static_cast<int>(std::ceil(lv->board_x)), top = static_cast<int>(std::ceil(lv->board_y));
  const int right = static_cast<int>(std::floor(lv->board_x + lv->board_width));
  const int bottom = static_cast<int>(std::floor(lv->board_y + lv->board_height));
  const int mx = W / 2, my = (top + bottom) / 2;
  struct Probe {
    int x, y, times;
  };
  const Probe probes[] = {
      {0, 0, 1},         {W - 1, H - 1, 1},  {0, my, 1},         {W - 1, my, 1},      {mx, top - 1, 1},
      {mx, top + 1, 1},  {left + 1, my, 1},  {right - 2, my, 1}, {mx, bottom - 2, 1}, {mx, bottom + 1, 1},
      {left + 3, my, 0}, {right - 4, my, 0}, {mx, top + 3, 0},   {mx, bottom - 4, 0}, {mx, my, 0},
  };
  for (const Probe& p : probes) EXPECT_EQ(covers(p.x, p.y), p.times) << "pixel " << p.x << "," << p.y;
  // The strips never overlap, so their areas add up to what they cover: the screen less the middle.
  EXPECT_NEAR(area, double(W) * H - double(right - left - 4) * (bottom - top - 4), 2.0 * (W + H));
  // Drawn once a frame, each strip in one draw.
  EXPECT_EQ(draws_of("target_part", border->targets), static_cast<int>(pieces.size()));
  EXPECT_EQ(draws_of("target", border->targets), 0);
}

TEST_P(BoardFrameDrawing, ALostFrameIsMadeAgain) {
  start("normal");
  frames(2);
  auto* border = game().first<objBorder>();
  ASSERT_NE(border, nullptr);
  const std::vector<int> before = border->targets;
  ASSERT_FALSE(before.empty());
  game().renderer().mark_targets_lost();
  frames(1);  // the frame finds its strips gone and makes them again
  ASSERT_EQ(border->targets.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_TRUE(game().renderer().target_exists(border->targets[i])) << i;
    EXPECT_NE(border->targets[i], before[i]) << i;
  }
  frames(1);
  EXPECT_EQ(draws_of("target_part", border->targets), static_cast<int>(border->pieces().size()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardFrameDrawing,
                         ::testing::Values(Size{360, 640}, Size{1080, 1920}, Size{1440, 2560},
                                           Size{1200, 1600}, Size{1001, 1779}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// On the small world: what is composed and drawn is recorded as on the real one, in the images' own sizes.
class TileDrawing : public SmallWorld<RoundFixture> {
 protected:
  // The last frame's draws at a tile's place.
  std::vector<DrawCall> at(const objLetter* t, const std::string& op) {
    std::vector<DrawCall> out;
    for (const DrawCall& d : sim->draw_record().last_frame())
      if (d.op == op && d.x == t->x && d.y == t->y) out.push_back(d);
    return out;
  }
  int into_targets() {
    int n = 0;
    for (const DrawCall& d : sim->draw_record().last_frame()) n += d.target;
    return n;
  }
};

TEST_F(TileDrawing, EachTileIsOneDrawOfAnImageComposedOnce) {
  start("normal");
  quiet_board();
  struct Case {
    int kind;
    int reflections;
    double radius;  // 0: the kind's own
  };
  // The kinds' own sizes were composed while the round loaded; a tile of a size of its own (as a
  // continued round restores one) is composed at its first draw.
  const double own = 31 * game().scale();
  const Case cases[] = {{2, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 0, 0}, {5, 0, 0}, {2, 1, own}};
  std::vector<objLetter*> tiles;
  for (size_t i = 0; i < std::size(cases); ++i) {
    tiles.push_back(tile(cases[i].kind, 'A', static_cast<int>(i == 5 ? 1 : 2 * i), i == 5 ? 8 : 10));
    if (cases[i].radius > 0) tiles.back()->set_radius(cases[i].radius);
  }
  frames(1);
  EXPECT_GT(into_targets(), 0);  // the tile of its own size composed, once
  for (int f = 0; f < 3; ++f) {
    frames(1);
    EXPECT_EQ(into_targets(), 0) << "frame " << f;
    for (size_t i = 0; i < tiles.size(); ++i) {
      const objLetter* t = tiles[i];
      SCOPED_TRACE("tile " + std::to_string(i));
      const std::vector<DrawCall> drawn = at(t, "target_part");
      ASSERT_EQ(drawn.size(), 1u);
      EXPECT_EQ(drawn[0].args[9], t->image_angle);  // turning with the tile
      EXPECT_EQ(drawn[0].sprite, t->sprite->name);  // the draw list names the image it shows
      EXPECT_TRUE(game().renderer().target_exists(static_cast<int>(drawn[0].args[0])));
      int own = 0, reflections = 0;
      for (const DrawCall& d : at(t, "sprite")) {
        own += d.sprite == t->sprite->name;
        reflections += d.sprite == game().g.sprites.reflection_sprite->name;
      }
      EXPECT_EQ(own, 0);  // no copy of the tile's image drawn by itself
      EXPECT_EQ(reflections, cases[i].reflections);
    }
  }
  // Lost with the platform's other targets, the images are composed again, and drawn from there.
  game().renderer().mark_targets_lost();
  frames(1);
  EXPECT_GT(into_targets(), 0);
  frames(1);
  EXPECT_EQ(into_targets(), 0);
  for (const objLetter* t : tiles) {
    const std::vector<DrawCall> drawn = at(t, "target_part");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(game().renderer().target_exists(static_cast<int>(drawn[0].args[0])));
  }
}

// Tiles next to each other in the draw order are drawn in three layers: every tile's outlined image,
// then every reflection, then every letter, each layer one draw.
TEST_F(TileDrawing, TilesAreDrawnInThreeLayers) {
  start("normal");
  quiet_board();
  const int kinds[] = {2, 3, 4, 5, 2, 2};
  std::vector<objLetter*> tiles;
  for (size_t i = 0; i < std::size(kinds); ++i)
    tiles.push_back(tile(kinds[i], static_cast<char>('A' + i), static_cast<int>(i), 10));
  frames(2);
  std::vector<std::string> layers;  // the layer of each draw at a tile's place, in order
  for (const DrawCall& d : sim->draw_record().last_frame())
    for (const objLetter* t : tiles)
      if (d.x == t->x && d.y == t->y && !d.target) {
        const std::string layer = d.op == "target_part"                                  ? "image"
                                  : d.op == "text"                                       ? "letter " + d.text
                                  : d.sprite == game().g.sprites.reflection_sprite->name ? "reflection"
                                                                                         : d.op;
        if (layers.empty() || layers.back() != layer) layers.push_back(layer);
        break;
      }
  const std::vector<std::string> want = {"image",    "reflection", "letter A", "letter B",
                                         "letter C", "letter D",   "letter E", "letter F"};
  EXPECT_EQ(layers, want);
  int reflections = 0, images = 0;
  for (const DrawCall& d : sim->draw_record().last_frame()) {
    reflections += d.sprite == game().g.sprites.reflection_sprite->name && d.op == "sprite";
    images += d.op == "target_part" && d.args[0] == game().outlines().atlas();
  }
  EXPECT_EQ(reflections, 4);  // plain tiles and the bomb
  EXPECT_GE(images, static_cast<int>(tiles.size()));
}

// More sizes on the board at once than images are kept: the ones beyond are drawn copy by copy, every
// frame the same way, and no image is composed again while all stay on the board.
TEST_F(TileDrawing, SizesBeyondWhatIsKeptAreDrawnCopyByCopy) {
  start("normal");
  quiet_board();
  const size_t n = Outlines::kMaxImages + 3;
  std::vector<objLetter*> tiles;
  for (size_t i = 0; i < n; ++i) {
    objLetter* t = tile(2, 'A', static_cast<int>(i % 9), 10 - static_cast<int>(i / 9));
    t->set_radius((18 + 0.1 * static_cast<double>(i)) * game().scale());
    tiles.push_back(t);
  }
  frames(1);
  for (int f = 0; f < 2; ++f) {
    frames(1);
    EXPECT_EQ(into_targets(), 0);
    size_t composed = 0, copies = 0;
    for (const objLetter* t : tiles) {
      composed += at(t, "target_part").size();
      for (const DrawCall& d : at(t, "sprite")) copies += d.sprite == t->sprite->name;
    }
    EXPECT_LE(game().outlines().size(), Outlines::kMaxImages);
    EXPECT_EQ(composed + copies, n);  // each tile once, in one way or the other
    EXPECT_GE(copies, n - Outlines::kMaxImages);
  }
}

// The atlas on its own, with images whose sizes are chosen to run out of room: a full atlas of images
// drawn in an earlier frame makes room for a big one by letting some go, and when the next one still
// does not fit beside those drawn in this frame it is drawn copy by copy, never from another image's
// place in the atlas.
TEST(OutlineAtlas, RoomRunningOutAfterLettingImagesGoDrawsTheImageCopyByCopy) {
  DrawRecorder record;
  NullRenderer r(360, 640);
  r.watch_draws(&record);
  // Images that cannot be read are one pixel square, so the scale alone sets their size in the atlas.
  const Sprite* s = r.sprite_from_alpha("dot", "/nonexistent/dot.png", "/nonexistent/dot_mask.png");
  const double big = 1500, bigger = 1501;  // each over half of the atlas's side, with room for small ones
  Outlines atlas;
  auto draws_at = [&](double x, const std::string& op) {
    int n = 0;
    for (const DrawCall& d : record.last_frame())
      n += d.op == op && std::abs(d.x - x) <= 1;  // copies a pixel off
    return n;
  };
  r.begin_frame(colours::black, 0, 0);
  for (size_t i = 0; i < Outlines::kMaxImages; ++i) atlas.draw(r, s, 0, 10, 10, 10.0 + double(i), 0, 0.3);
  r.end_frame();
  ASSERT_EQ(atlas.size(), Outlines::kMaxImages);
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    r.begin_frame(colours::black, 0, 0);
    atlas.draw(r, s, 0, 100, 10, big, 0, 0.3);
    atlas.draw(r, s, 0, 200, 10, bigger, 0, 0.3);
    r.end_frame();
    EXPECT_LE(atlas.size(), Outlines::kMaxImages);
    EXPECT_TRUE(atlas.find(s, 0, big, 0.3).has_value());
    EXPECT_FALSE(atlas.find(s, 0, bigger, 0.3).has_value());
    size_t small_kept = 0;
    for (size_t i = 0; i < Outlines::kMaxImages; ++i)
      small_kept += atlas.find(s, 0, 10.0 + double(i), 0.3).has_value();
    EXPECT_LT(small_kept, Outlines::kMaxImages);  // some let go for the big one
    EXPECT_EQ(draws_at(100, "target_part"), 1);
    EXPECT_EQ(draws_at(100, "sprite"), 0);
    EXPECT_EQ(draws_at(200, "target_part"), 0);
    EXPECT_EQ(draws_at(200, "sprite"), 5);  // four dark copies and the image
    for (const DrawCall& d : record.last_frame())
      if (d.op == "target_part") {
        EXPECT_EQ(static_cast<int>(d.args[0]), atlas.atlas());
        EXPECT_TRUE(r.target_exists(atlas.atlas()));
        EXPECT_EQ(d.args[3], std::ceil(big) + 6);  // the big image's own box
      }
  }
}

// On the software renderer: the composed frame against the frame drawn as it once was, a full-screen
// target of it drawn four times in black at three quarters opacity two pixels to each side, then itself.
class BoardFrameLook : public BoardFrameDrawing {
 protected:
  SimOptions options() override {
    SimOptions o = sim_options(GetParam().w, GetParam().h);
    o.render = true;
    return o;
  }
  std::vector<Colour> screen(SdlRenderer& r) {
    std::vector<Colour> out;
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x) out.push_back(r.pixel(x, y));
    return out;
  }
};

TEST_P(BoardFrameLook, IsTheFiveDrawsLook) {
  start("normal");
  frames(2);
  auto* border = game().first<objBorder>();
  auto* sdl = dynamic_cast<SdlRenderer*>(&game().renderer());
  ASSERT_TRUE(border && sdl && sdl->mode() == SdlRenderer::Mode::surface);
  SdlRenderer& r = *sdl;
  const Colour bg = Colour::hex(0x406080);
  const int full = r.target_create(r.width(), r.height());
  r.begin_frame(bg, 0, 0);
  r.target_set(full);
  r.target_clear(colours::black, 0);
  border->paint(0, 0);
  r.target_reset();
  r.end_frame();
  r.begin_frame(bg, 0, 0);
  for (auto [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
    r.draw_target(full, dx, dy, colours::black, 0.75);
  r.draw_target(full, 0, 0);
  r.end_frame();
  const std::vector<Colour> old_look = screen(r);
  r.begin_frame(bg, 0, 0);
  border->draw();
  r.end_frame();
  const std::vector<Colour> now = screen(r);
  int differ = 0, worst = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    const int d = std::max({std::abs(now[i].r - old_look[i].r), std::abs(now[i].g - old_look[i].g),
                            std::abs(now[i].b - old_look[i].b)});
    differ += d > 0;
    worst = std::max(worst, d);
  }
  // Where the outline's dark copies overlap (the board's four inner corners), one blend of their sum
  // rounds otherwise than two blends one after the other.
  EXPECT_LE(worst, 1);
  EXPECT_LE(differ, 16);
  // With the camera shaken by fractions of a pixel, the strips move together by whole pixels: the same
  // pixels, moved, with no seam between them.
  const int W = r.width(), H = r.height();
  for (auto [vx, vy] : {std::pair{0.5, -0.7}, {-1.3, 2.6}}) {
    game().camera_x = vx;
    game().camera_y = vy;
    r.begin_frame(bg, vx, vy);
    border->draw();
    r.end_frame();
    const std::vector<Colour> shaken = screen(r);
    const int mx = static_cast<int>(std::trunc(-vx)), my = static_cast<int>(std::trunc(-vy));
    int moved = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int u = x - mx, v = y - my;
        if (u >= 0 && v >= 0 && u < W && v < H) moved += shaken[size_t(y) * W + x] != now[size_t(v) * W + u];
      }
    EXPECT_EQ(moved, 0) << "camera at " << vx << "," << vy;
  }
  r.target_free(full);
}

// On a graphics card the backdrop and the frame go on as one still picture while the camera rests on
// whole pixels: made into a target in one frame and laid on from there in the next ones, in one copy. It
// shows what the two drawn straight show, pixel for pixel. Played on OpenGL on SDL's offscreen driver,
// paused so that nothing moves from frame to frame; skipped where there is none.
TEST(BoardStillOnTheCard, ShowsWhatTheBackdropAndTheFrameDrawnStraightShow) {
  for (Size size : {Size{360, 640}, Size{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SimOptions o = sim_options(size.w, size.h);
    o.gpu = true;
    o.own_words = few_words();
    Simulator sim(o);
    auto* card = dynamic_cast<SdlRenderer*>(&sim.game().renderer());
    if (!card || card->mode() != SdlRenderer::Mode::window) GTEST_SKIP() << "no OpenGL renderer";
    sim.handle("until menu 200");
    sim.game().g.settings.modeMessage = 0;  // no hint over the round's start
    for (const char* line : {"start normal", "until play 400", "frames 90", "key back", "frames 60"})
      sim.handle(line);
    ASSERT_EQ(sim.game().state(), State::paused);
    const objBorder* border = sim.game().first<objBorder>();
    ASSERT_NE(border, nullptr);
    // The backdrop and the frame's strips, drawn onto the screen.
    auto straight_draws = [&] {
      int n = 0;
      for (const DrawCall& d : sim.draw_record().last_frame()) {
        const bool strip = d.op == "target_part" && !d.args.empty() &&
                           std::count(border->targets.begin(), border->targets.end(), int(d.args[0])) > 0;
        n += !d.target && (d.sprite == "backdrop_default" || strip);
      }
      return n;
    };
    struct View {
      double x, y;
      bool kept;  // on whole pixels
    };
    for (View v : {View{0, 0, true}, View{3, -2, true}, View{0.5, -0.7, false}}) {
      SCOPED_TRACE("camera at " + std::to_string(v.x) + ", " + std::to_string(v.y));
      std::vector<uint32_t> shown[2];
      for (int keep = 0; keep < 2; ++keep) {
        card->set_keep_stills(keep == 1);
        // The first frame makes the picture, the second lays it on.
        for (int i = 0; i < 2; ++i) {
          sim.game().camera_x = v.x;
          sim.game().camera_y = v.y;
          sim.run_frames(1);
        }
        ASSERT_EQ(sim.game().camera_x, v.x);
        shown[keep] = card->read_screen();
        ASSERT_EQ(shown[keep].size(), size_t(size.w) * size.h);
        // The backdrop and the strips beside the board, drawn straight; none where the picture is kept.
        EXPECT_EQ(straight_draws() == 0, keep == 1 && v.kept);
      }
      int worst = 0, differ = 0;
      for (size_t k = 0; k < shown[0].size(); ++k) {
        int d = 0;
        for (int sh : {16, 8, 0})
          d = std::max(d, std::abs(int((shown[0][k] >> sh) & 255) - int((shown[1][k] >> sh) & 255)));
        worst = std::max(worst, d);
        differ += d > 0;
      }
      EXPECT_EQ(worst, 0) << differ << " pixels differ";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardFrameLook, ::testing::Values(Size{360, 640}, Size{1001, 1779}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

constexpr int kTileW = 160, kTileH = 160;

struct Look {
  int drawn = 0, far = 0, worst = 0, blurred = 0;  // pixels drawn, of them more than 24 levels off; most off
  double sum = 0, mean = 0;                        // of every channel of every pixel drawn, new less old
};

struct TileCase {
  const char* image;
  double scale, angle, x, y, alpha;
};

// Each case drawn as five draws and as its composed image on `r`, read back by `read`.
std::vector<Look> compare_tiles(SdlRenderer& r, const std::function<std::vector<Colour>()>& read,
                                const std::vector<TileCase>& cases) {
  const std::filesystem::path dir = std::filesystem::path(QUILLOMO_ASSETS_DIR) / "images";
  const Colour bg = Colour::hex(0x1E3C78);
  Outlines outlines;
  std::vector<Look> out;
  for (const TileCase& c : cases) {
    const Sprite* s = r.sprite_from_alpha(c.image, (dir / (std::string(c.image) + ".png")).string(),
                                          (dir / (std::string(c.image) + "_mask.png")).string());
    r.begin_frame(bg, 0, 0);
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
      r.sprite(s, 0, c.x + dx, c.y + dy, c.scale, c.scale, c.angle, colours::black, c.alpha);
    r.sprite(s, 0, c.x, c.y, c.scale, c.scale, c.angle, colours::white, 1);
    r.end_frame();
    const std::vector<Colour> old_look = read();
    r.begin_frame(bg, 0, 0);
    outlines.draw(r, s, 0, c.x, c.y, c.scale, c.angle, c.alpha);
    r.end_frame();
    const std::vector<Colour> now = read();
    auto diff = [](Colour a, Colour b) {
      return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    };
    Look l;
    for (int y = 0; y < kTileH; ++y)
      for (int x = 0; x < kTileW; ++x) {
        const size_t i = static_cast<size_t>(y) * kTileW + x;
        const int d = diff(now[i], old_look[i]);
        l.sum += (now[i].r - old_look[i].r) + (now[i].g - old_look[i].g) + (now[i].b - old_look[i].b);
        l.drawn += old_look[i] != bg;
        l.far += d > 24;
        l.worst = std::max(l.worst, d);
        // Both looks averaged over three by three pixels: what stays when a pixel's place is not told.
        int a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int u = x + dx, v = y + dy;
            if (u < 0 || v < 0 || u >= kTileW || v >= kTileH) continue;
            const size_t j = static_cast<size_t>(v) * kTileW + u;
            a[0] += now[j].r, a[1] += now[j].g, a[2] += now[j].b;
            b[0] += old_look[j].r, b[1] += old_look[j].g, b[2] += old_look[j].b;
            ++n;
          }
        for (int k = 0; k < 3; ++k) l.blurred = std::max(l.blurred, std::abs(a[k] - b[k]) / n);
      }
    l.mean = l.sum / 3 / std::max(1, l.drawn);
    out.push_back(l);
  }
  return out;
}

// Tile scales of the phone and tablet sizes (0.2 at 360 wide to 0.87 at 1440) and a larger one, upright
// and turned, at whole and fractional places.
const std::vector<TileCase> kTileCases = {
    {"tile", 0.2, 0, 80, 80, 0.3},         {"tile", 0.218, 0, 80.4, 79.7, 0.3},
    {"tile", 0.6, 0, 80, 80, 0.3},         {"tile", 0.6, 17, 80.3, 80.6, 0.3},
    {"tile", 0.45, -71, 79.5, 80.2, 0.3},  {"hex_gem", 0.5, 0, 80, 80, 0.2},
    {"hex_gem", 0.5, 33, 80.5, 80.5, 0.2}, {"bomb", 0.6, 140, 80.2, 80.9, 0.2},
    {"tile", 1.2, 5, 80, 80, 0.3},         {"tile", 0.8, 0, 80.3, 80.1, 0.3},
    {"tile", 0.87, 23, 80.3, 80.1, 0.3},   {"hex_gem", 0.69, 11, 80.3, 80.1, 0.2},
    {"bomb", 0.75, 200, 80.6, 80.1, 0.2},
};

TEST(TileOutlineLook, OnTheSoftwareRendererIsTheFiveDrawsLook) {
  auto r = SdlRenderer::create_surface(kTileW, kTileH);
  auto read = [&] {
    std::vector<Colour> out;
    for (int y = 0; y < kTileH; ++y)
      for (int x = 0; x < kTileW; ++x) out.push_back(r->pixel(x, y));
    return out;
  };
  const std::vector<Look> looks = compare_tiles(*r, read, kTileCases);
  for (size_t i = 0; i < looks.size(); ++i) {
    const Look& l = looks[i];
    SCOPED_TRACE(std::string(kTileCases[i].image) + " at scale " + std::to_string(kTileCases[i].scale) +
                 ", turned " + std::to_string(kTileCases[i].angle));
    // The software renderer places copies at whole pixels and turns by taking the nearest texel, which
    // for the larger quad of the composed image fall elsewhere: a rim pixel may take its neighbour's
    // colour (on the smallest tiles, a quarter of the pixels are rim). The composed image is held at the
    // size it is drawn, so a tile at a fraction of a pixel is its image sampled once more, a little softer
    // at the rims (measured: a mean of 2.3 levels and 90 averaged over 3 x 3 at the worst rim; upright at
    // a whole pixel, 3 levels at most). On average the look is the same.
    EXPECT_GT(l.drawn, 1000);
    EXPECT_LE(std::abs(l.mean), 2.5);
    EXPECT_LE(l.blurred, 96);
    EXPECT_LE(l.far, l.drawn / 4);
  }
}

TEST(TileOutlineLook, OnTheCardIsTheFiveDrawsLook) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video driver";
  {
    sdl::WindowPtr window(SDL_CreateWindow("t", 0, 0, kTileW, kTileH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
    sdl::RendererPtr card(
        window ? SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
               : nullptr);
    if (!card) {
      window.reset();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      GTEST_SKIP() << "no OpenGL renderer";
    }
    auto gl = SdlRenderer::create_window(card.get(), kTileW, kTileH);
    auto read = [&] {
      std::vector<uint32_t> px(kTileW * kTileH);
      SDL_RenderReadPixels(card.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kTileW * 4);
      std::vector<Colour> out;
      for (uint32_t p : px) out.push_back(Colour::rgb((p >> 16) & 255, (p >> 8) & 255, p & 255));
      return out;
    };
    const std::vector<Look> looks = compare_tiles(*gl, read, kTileCases);
    for (size_t i = 0; i < looks.size(); ++i) {
      const Look& l = looks[i];
      SCOPED_TRACE(std::string(kTileCases[i].image) + " at scale " + std::to_string(kTileCases[i].scale) +
                   ", turned " + std::to_string(kTileCases[i].angle));
      // The composed image is held at the size it is drawn: upright at a whole pixel it is copied pixel
      // for pixel (measured: 2 levels at most); turned, or at a fraction of a pixel, it is sampled a
      // second time, which softens its rims (measured: up to 96 levels at a rim pixel, 31 averaged over
      // 3 x 3, a mean of 0.63, on the smallest tile half a pixel off). Blending the composed image as a
      // plain one darkens its rims: the bomb's, turned, by 42 averaged over 3 x 3.
      EXPECT_GT(l.drawn, 1000);
      EXPECT_LE(std::abs(l.mean), 0.7);
      EXPECT_LE(l.worst, 100);
      EXPECT_LE(l.blurred, 32);
      if (kTileCases[i].angle == 0 && kTileCases[i].x == std::floor(kTileCases[i].x) &&
          kTileCases[i].y == std::floor(kTileCases[i].y)) {
        EXPECT_LE(l.worst, 4);
      }
    }
    gl.reset();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace qm::test
