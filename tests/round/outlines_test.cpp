// The board frame and the tiles are drawn with their dark outlines composed once into render targets:
// what each frame draws of them, that lost targets are made again, and that the look is the one the
// outlines drawn copy by copy gave.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/sdl/render/sdl_renderer.h"
#include "round/board_frame.h"
#include "support/round_fixture.h"

namespace qm::test {
namespace {

struct Size {
  int w, h;
};

class BoardFrameDrawing : public RoundFixture, public ::testing::WithParamInterface<Size> {
 protected:
  SimOptions options() override { return sim_options(GetParam().w, GetParam().h); }
  int draws_of(const std::string& op, const std::vector<int>& ids) {
    int n = 0;
    for (const DrawCall& d : game().renderer().last_frame())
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
  for (auto [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
    r.draw_target(full, dx, dy, colours::black, 0.75);
  r.draw_target(full, 0, 0);
  r.end_frame();
  const std::vector<Colour> old_look = screen(r);
  r.target_free(full);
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
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardFrameLook, ::testing::Values(Size{360, 640}, Size{1001, 1779}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace qm::test
