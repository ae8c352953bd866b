// The SDL renderer drawing into a surface (read back pixel by pixel), its measuring mode, and the
// null renderer's made-up metrics.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/headless/null_renderer.h"
#include "platform/sdl/render/sdl_renderer.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Writes a w x h PNG whose pixel (x, y) is f(x, y) as 0xRRGGBB.
void write_png(const fs::path& file, int w, int h, const std::function<uint32_t(int, int)>& f) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = 0xFF000000u | f(x, y);
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

class SurfaceRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/quillomo-render-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Stripes: a 12 x 4 image in three 4-pixel columns, opaque, half and clear; the colour is the same
    // orange all over except that the column of a different mask colour (luminance of pure green) is
    // there to check that a colour mask counts by brightness.
    write_png(dir_ / "stripes.png", 12, 4, [](int, int) { return 0xC86432u; });
    write_png(dir_ / "stripes_mask.png", 12, 4, [](int x, int) -> uint32_t {
      if (x < 4) return 0xFFFFFF;
      if (x < 8) return 0x808080;
      return 0x000000;
    });
    write_png(dir_ / "green_mask.png", 12, 4, [](int, int) { return 0x00FF00u; });
    // Halves: a 10 x 10 image, red on the left and green on the right, all opaque.
    write_png(dir_ / "halves.png", 10, 10, [](int x, int) { return x < 5 ? 0xFF0000u : 0x00FF00u; });
    write_png(dir_ / "halves_mask.png", 10, 10, [](int, int) { return 0xFFFFFFu; });
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static std::string file(const std::string& name) { return (dir_ / name).string(); }

  // The pixel as 0xRRGGBB.
  uint32_t rgb(int x, int y) {
    Colour c = r->pixel(x, y);
    return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
  }
  static void expect_near(Colour got, Colour want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 2) << what;
    EXPECT_NEAR(got.g, want.g, 2) << what;
    EXPECT_NEAR(got.b, want.b, 2) << what;
  }

  std::unique_ptr<SdlRenderer> r = SdlRenderer::create_surface(64, 64);
  static inline fs::path dir_;
};

TEST_F(SurfaceRendererTest, SpriteOpacityIsTheMaskBrightnessAndFogIsASilhouette) {
  SpriteLayout top_left;
  top_left.origin_centre = false;
  const Sprite* s = r->sprite_from_alpha("stripes", file("stripes.png"), file("stripes_mask.png"), top_left);
  const Sprite* g = r->sprite_from_alpha("green", file("stripes.png"), file("green_mask.png"), top_left);
  ASSERT_GE(s->texture, 0);
  EXPECT_EQ(s->width, 12);
  EXPECT_EQ(s->height, 4);
  const Colour bg = Colour::hex(0x204060), orange = Colour::hex(0xC86432), fog = Colour::hex(0x30FF90);
  r->begin_frame(bg, 0, 0);
  r->sprite(s, 0, 10, 10);                                // rows 10..13
  r->sprite(s, 0, 10, 20, 1, 1, 0, colours::white, 0.5);  // rows 20..23, at half opacity
  r->sprite_fog(s, 0, 10, 30, 1, 1, 0, fog, 1);           // rows 30..33
  r->sprite(g, 0, 10, 40);                                // rows 40..43
  r->end_frame();

  struct Case {
    int x, y;
    Colour top;    // what is drawn
    double alpha;  // at which opacity over the background
  };
  const double half = 128.0 / 255, green = 149.0 / 255;  // pure green's luminance is 0.587
  const Case cases[] = {
      {11, 11, orange, 1},     {15, 12, orange, half},       {19, 13, orange, 0},
      {11, 21, orange, 0.5},   {15, 22, orange, 0.5 * half}, {19, 23, orange, 0},
      {11, 31, fog, 1},        {15, 32, fog, half},          {19, 33, fog, 0},
      {15, 41, orange, green}, {9, 11, orange, 0},           {22, 11, orange, 0},
  };
  for (const Case& c : cases) {
    Colour want = mix(bg, c.top, c.alpha);
    expect_near(r->pixel(c.x, c.y), want, "pixel " + std::to_string(c.x) + "," + std::to_string(c.y));
  }
}

TEST_F(SurfaceRendererTest, AdditiveBlendingAddsForShapesSpritesAndText) {
  SpriteLayout top_left;
  top_left.origin_centre = false;
  const Sprite* s = r->sprite_from_alpha("halves", file("halves.png"), file("halves_mask.png"), top_left);
  FontId f = r->font_add("f", kFont, 40, false);
  const Colour bg = Colour::hex(0x405060);
  r->begin_frame(bg, 0, 0);
  r->set_blend(Blend::additive);
  r->set_colour(Colour::hex(0x302010));
  r->rect(0, 0, 20, 20);
  r->sprite(s, 0, 30, 0, 1, 1, 0, colours::white, 0.5);
  r->set_font(f);
  r->set_colour(Colour::hex(0x102030));
  r->set_halign(HAlign::left);
  r->set_valign(VAlign::top);
  r->text(0, 24, "l");  // a tall, solid stroke
  r->set_blend(Blend::normal);
  r->set_colour(Colour::hex(0x000000));
  r->rect(40, 40, 50, 50);
  r->end_frame();

  EXPECT_EQ(rgb(5, 5), 0x707070u);  // 40+30, 50+20, 60+10
  expect_near(r->pixel(32, 5), Colour::hex(0xBF5060), "red half of the sprite at half strength");
  expect_near(r->pixel(37, 5), Colour::hex(0x40CF60), "green half of the sprite at half strength");
  EXPECT_EQ(rgb(45, 45), 0x000000u);  // normal blending again covers
  // Somewhere in the stroke of the "l" the text's colour is added in full.
  bool found = false;
  for (int y = 24; y < 64 && !found; ++y)
    for (int x = 0; x < 20 && !found; ++x) found = rgb(x, y) == 0x507090u;
  EXPECT_TRUE(found);
}

TEST_F(SurfaceRendererTest, TurnsCounterClockwiseAboutTheOriginAndMirrorsWithNegativeScale) {
  const Sprite* s = r->sprite_from_alpha("halves", file("halves.png"), file("halves_mask.png"));
  ASSERT_EQ(s->origin_x, 5);
  struct Case {
    double xscale, yscale, angle;
    int dx, dy;  // a point that the green (right-hand) half covers, from the origin
    int rx, ry;  // one that the red half covers
  };
  const Case cases[] = {
      {1, 1, 0, 3, 0, -3, 0},   {1, 1, 90, 0, -3, 0, 3},  {1, 1, 180, -3, 0, 3, 0}, {1, 1, -90, 0, 3, 0, -3},
      {1, 1, 270, 0, 3, 0, -3}, {-1, 1, 0, -3, 0, 3, 0},  {2, 1, 0, 8, 0, -8, 0},   {1, -1, 90, 0, -3, 0, 3},
      {-1, 1, 90, 0, 3, 0, -3}, {1, 1, 45, 2, -2, -2, 2},
  };
  for (const Case& c : cases) {
    r->begin_frame(colours::black, 0, 0);
    r->sprite(s, 0, 32, 32, c.xscale, c.yscale, c.angle);
    r->end_frame();
    std::string what = "scale " + std::to_string(c.xscale) + "," + std::to_string(c.yscale) + " angle " +
                       std::to_string(c.angle);
    EXPECT_EQ(rgb(32 + c.dx, 32 + c.dy), 0x00FF00u) << what;
    EXPECT_EQ(rgb(32 + c.rx, 32 + c.ry), 0xFF0000u) << what;
  }
}

TEST_F(SurfaceRendererTest, ClearedTargetIsTransparentAndKeepsWhatIsDrawnIntoIt) {
  r->begin_frame(colours::red, 0, 0);
  int t = r->target_create(64, 64);
  ASSERT_TRUE(r->target_exists(t));
  r->target_set(t);
  r->target_clear(colours::white, 1);  // first opaque, to be sure the next clear really empties it
  r->target_clear(colours::black, 0);
  r->set_colour(colours::cyan);
  r->rect(0, 0, 16, 16);
  r->target_reset();
  r->draw_target(t, 8, 8);
  r->end_frame();
  EXPECT_EQ(rgb(4, 4), 0xFF0000u);
  EXPECT_EQ(rgb(12, 12), 0x00FFFFu);  // the target's own (0..16) square, moved by (8, 8)
  EXPECT_EQ(rgb(30, 30), 0xFF0000u);  // cleared, so the red shows through
  int alpha = 0;
  r->pixel(30, 30, &alpha);
  EXPECT_EQ(alpha, 255);
  // A lost target is neither drawn nor drawn into.
  r->mark_targets_lost();
  EXPECT_FALSE(r->target_exists(t));
  r->begin_frame(colours::red, 0, 0);
  r->draw_target(t, 8, 8);
  r->end_frame();
  EXPECT_EQ(rgb(12, 12), 0xFF0000u);
  r->target_free(t);
}

TEST(RendererMeasureTest, TextIsMeasuredAlikeInEveryMode) {
  ASSERT_TRUE(std::filesystem::exists(kFont));
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* ttf = TTF_OpenFont(kFont, 24);
  ASSERT_NE(ttf, nullptr);
  int cde_w = 0, cde_h = 0;
  TTF_SizeText(ttf, "CDE", &cde_w, &cde_h);
  const int line = TTF_FontHeight(ttf);
  TTF_CloseFont(ttf);
  TTF_Quit();

  std::unique_ptr<SdlRenderer> measure = SdlRenderer::create_measure(100, 100);
  std::unique_ptr<SdlRenderer> surface = SdlRenderer::create_surface(100, 100);
  double widths[2], heights[2];
  int i = 0;
  for (Renderer* r : {static_cast<Renderer*>(measure.get()), static_cast<Renderer*>(surface.get())}) {
    FontId f = r->font_add("f", kFont, 23.6, false);  // sizes round to whole points
    ASSERT_GE(f->handle, 0);
    r->set_font(f);
    widths[i] = r->text_width("AB#CDE");
    heights[i] = r->text_height("AB#CDE");
    EXPECT_EQ(widths[i], r->text_width("CDE"));
    EXPECT_GT(widths[i], r->text_width("AB"));
    EXPECT_EQ(r->text_width("A\x01\xC3"
                            "B"),
              r->text_width("AB"));  // nothing outside 32..127 counts
    ++i;
  }
  EXPECT_EQ(widths[0], widths[1]);
  EXPECT_EQ(heights[0], heights[1]);
  EXPECT_EQ(heights[0], 2 * line);
  EXPECT_NEAR(widths[0], cde_w, 1);

  // Drawn from its top-left corner, the text's ink stays inside the measured box.
  surface->set_halign(HAlign::left);
  surface->set_valign(VAlign::top);
  surface->begin_frame(colours::black, 0, 0);
  surface->text(10, 10, "AB#CDE");
  surface->end_frame();
  int ink = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      if (surface->pixel(x, y).r == 0) continue;
      ++ink;
      if (x < 10 || x >= 10 + widths[0] || y < 10 || y >= 10 + heights[0]) ++outside;
    }
  EXPECT_GT(ink, 100);
  EXPECT_EQ(outside, 0);
}

TEST(NullRendererTest, MadeUpFontMetricsAndImageSizesFromTheFile) {
  char tmpl[] = "/tmp/quillomo-null-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  write_png(dir / "a.png", 30, 7, [](int, int) { return 0u; });
  write_png(dir / "a_mask.png", 30, 7, [](int, int) { return 0u; });

  NullRenderer r(320, 480);
  r.set_font(r.font_add("f", "/nowhere/font.ttf", 10, true));
  EXPECT_DOUBLE_EQ(r.text_width("AB#CDE"), 15);
  EXPECT_DOUBLE_EQ(r.text_height("AB#CDE"), 24);
  SpriteLayout three;
  three.frames = 3;
  const Sprite* a = r.sprite_from_alpha("a", (dir / "a.png").string(), (dir / "a_mask.png").string(), three);
  EXPECT_GE(a->texture, 0);
  EXPECT_EQ(a->width, 10);
  EXPECT_EQ(a->height, 7);
  const Sprite* missing =
      r.sprite_from_alpha("m", (dir / "none.png").string(), (dir / "a_mask.png").string());
  EXPECT_LT(missing->texture, 0);
  EXPECT_EQ(missing->width, 1);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace qm
