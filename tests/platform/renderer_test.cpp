// The SDL renderer drawing into a surface (read back pixel by pixel), its measuring mode, and the
// null renderer's made-up metrics.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/headless/draw_recorder.h"
#include "platform/headless/null_renderer.h"
#include "platform/sdl/render/sdl_handles.h"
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

// Runs `body` on an OpenGL renderer of w x h on SDL's offscreen video driver (over the tests'
// SDL_VIDEODRIVER=dummy, which has no OpenGL), and skips the test where there is none.
void on_card(int w, int h, const std::function<void(SdlRenderer&, SDL_Renderer*)>& body) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video driver";
  bool drawn = false;
  {
    sdl::WindowPtr window(SDL_CreateWindow("t", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
    sdl::RendererPtr card(window ? SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED) : nullptr);
    if (card) {
      auto gl = SdlRenderer::create_window(card.get(), w, h);
      body(*gl, card.get());
      gl.reset();  // its textures go before the renderer they belong to
      drawn = true;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!drawn) GTEST_SKIP() << "no OpenGL renderer";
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

TEST_F(SurfaceRendererTest, AHighDensityImageDrawsAndHitsAtItsOneTimesSize) {
  // The 10 x 10 halves image read at density 2 stands for a 5 x 5 drawing.
  SpriteLayout dense;
  dense.density = 2;
  const Sprite* s = r->sprite_from_alpha("halves2", file("halves.png"), file("halves_mask.png"), dense);
  EXPECT_EQ(s->width, 5);
  EXPECT_EQ(s->height, 5);
  EXPECT_DOUBLE_EQ(s->origin_x, 2.5);
  EXPECT_TRUE(s->hit(34, 32, 32, 32, 2, 2, 0));   // 2 px right of centre at scale 2: inside
  EXPECT_FALSE(s->hit(38, 32, 32, 32, 2, 2, 0));  // 6 px: past the 5 px half-width
  r->begin_frame(colours::black, 0, 0);
  r->sprite(s, 0, 32, 32, 2, 2, 0);  // covers 27..36 on both axes
  r->end_frame();
  EXPECT_EQ(rgb(28, 32), 0xFF0000u);
  EXPECT_EQ(rgb(35, 32), 0x00FF00u);
  EXPECT_EQ(rgb(38, 32), 0x000000u);
  EXPECT_EQ(rgb(25, 32), 0x000000u);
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

// What is drawn into a cleared target and then drawn from it as a target part looks as if it had been
// drawn onto the screen itself, also where it is partly clear (draw_target, which takes the target's
// pixels for a plain image, darkens those). Each case draws the same thing both ways on one background.
TEST_F(SurfaceRendererTest, ATargetPartShowsWhatWasDrawnIntoIt) {
  write_png(dir_ / "ramp.png", 24, 12, [](int x, int y) -> uint32_t {
    return uint32_t(40 + x * 8) << 16 | uint32_t(200 - y * 9) << 8 | 0x70u;
  });
  write_png(dir_ / "ramp_mask.png", 24, 12, [](int x, int) -> uint32_t {
    const uint32_t v = static_cast<uint32_t>(std::min(255, x * 11));
    return v << 16 | v << 8 | v;
  });
  const Sprite* ramp = r->sprite_from_alpha("ramp", file("ramp.png"), file("ramp_mask.png"));
  ASSERT_GE(ramp->texture, 0);
  const Colour tint = Colour::hex(0xE08040);
  struct Case {
    const char* what;
    std::function<void(Renderer&)> draw;  // at (0, 0)..(40, 30)
    Blend blend;
    int tolerance;  // of 255: each blend rounds to whole levels, and the target's are in another order
  };
  const Case cases[] = {
      {"a half-clear rectangle",
       [&](Renderer& g) {
         g.set_colour(tint);
         g.set_alpha(0.45);
         g.rect(4, 3, 30, 20);
       },
       Blend::normal, 2},
      {"an image whose opacity ramps", [&](Renderer& g) { g.sprite(ramp, 0, 20, 15, 1, 1, 0); },
       Blend::normal, 2},
      {"an image over its dark outline",
       [&](Renderer& g) {
         for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
           g.sprite(ramp, 0, 20 + dx, 15 + dy, 1, 1, 0, colours::black, 0.3);
         g.sprite(ramp, 0, 20, 15, 1, 1, 0, colours::white, 1);
       },
       Blend::normal, 4},
      {"a half-clear rectangle, added",
       [&](Renderer& g) {
         g.set_colour(tint);
         g.set_alpha(0.45);
         g.rect(4, 3, 30, 20);
       },
       Blend::additive, 2},
  };
  const Colour bg = Colour::hex(0x3060A0);
  for (const Case& c : cases) {
    // Into a target, then onto the screen at (10, 20).
    const int t = r->target_create(40, 30);
    r->begin_frame(bg, 0, 0);
    r->target_set(t);
    r->target_clear(colours::black, 0);
    c.draw(*r);
    r->set_colour(colours::white);
    r->set_alpha(1);
    r->target_reset();
    r->set_blend(c.blend);
    r->draw_target_part(t, IRect{0, 0, 40, 30}, 10, 20);
    r->set_blend(Blend::normal);
    r->end_frame();
    std::vector<Colour> via_target;
    for (int y = 20; y < 50; ++y)
      for (int x = 10; x < 50; ++x) via_target.push_back(r->pixel(x, y));
    r->target_free(t);
    // Straight onto the screen, moved by the same (10, 20).
    r->begin_frame(bg, -10, -20);
    r->set_blend(c.blend);
    c.draw(*r);
    r->set_colour(colours::white);
    r->set_alpha(1);
    r->set_blend(Blend::normal);
    r->end_frame();
    int worst = 0, drawn = 0;
    size_t i = 0;
    for (int y = 20; y < 50; ++y)
      for (int x = 10; x < 50; ++x, ++i) {
        const Colour a = via_target[i], b = r->pixel(x, y);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        if (b != bg) ++drawn;
      }
    EXPECT_LE(worst, c.tolerance) << c.what;
    EXPECT_GT(drawn, 100) << c.what;
  }
}

// A target part lands like a sprite: its origin on the point given, scaled, turned counter-clockwise,
// and only the part is drawn.
TEST_F(SurfaceRendererTest, ATargetPartIsPlacedScaledAndTurnedLikeASprite) {
  const int t = r->target_create(20, 10);
  r->begin_frame(colours::black, 0, 0);
  r->target_set(t);
  r->target_clear(colours::black, 0);
  r->set_colour(colours::red);
  r->rect(0, 0, 10, 10);
  r->set_colour(Colour::hex(0x00FF00));
  r->rect(10, 0, 20, 10);
  r->set_colour(colours::white);
  r->target_reset();
  r->end_frame();
  struct Case {
    const char* what;
    IRect part;
    double x, y, ox, oy, scale, angle;
    std::vector<std::pair<int, int>> red, green, none;
  };
  const Case cases[] = {
      {"whole, at its top-left",
       {0, 0, 20, 10},
       5,
       5,
       0,
       0,
       1,
       0,
       {{6, 6}, {14, 14}},
       {{16, 6}, {24, 14}},
       {{26, 6}, {6, 16}}},
      {"whole, about its centre, doubled and turned a right angle",
       {0, 0, 20, 10},
       32,
       32,
       10,
       5,
       2,
       90,
       {{32, 45}, {28, 50}},
       {{32, 18}, {36, 14}},
       {{20, 32}, {44, 32}}},
      {"its right half only",
       {10, 0, 10, 10},
       40,
       40,
       0,
       0,
       1,
       0,
       {},
       {{41, 41}, {49, 49}},
       {{39, 45}, {51, 45}}},
      {"a part reaching past the target",
       {15, -5, 20, 20},
       40,
       40,
       0,
       0,
       1,
       0,
       {},
       {{41, 46}, {44, 54}},
       {{41, 44}, {46, 50}, {41, 56}}},
  };
  for (const Case& c : cases) {
    r->begin_frame(colours::black, 0, 0);
    r->draw_target_part(t, c.part, c.x, c.y, c.ox, c.oy, c.scale, c.scale, c.angle);
    r->end_frame();
    for (auto [x, y] : c.red) EXPECT_EQ(rgb(x, y), 0xFF0000u) << c.what << " at " << x << "," << y;
    for (auto [x, y] : c.green) EXPECT_EQ(rgb(x, y), 0x00FF00u) << c.what << " at " << x << "," << y;
    for (auto [x, y] : c.none) EXPECT_EQ(rgb(x, y), 0x000000u) << c.what << " at " << x << "," << y;
  }
  // The fill counted is the part's drawn area.
  FillMeter fill;
  r->count_fill(&fill);
  r->begin_frame(colours::black, 0, 0);
  r->draw_target_part(t, IRect{10, 0, 10, 10}, 0, 0, 0, 0, 2, 3);
  r->end_frame();
  EXPECT_DOUBLE_EQ(fill.last, 64.0 * 64 + 10 * 2 * 10 * 3);
  r->count_fill(nullptr);
  r->target_free(t);
}

// A rectangle of no width or no height covers nothing, drawn onto the screen or into a target.
TEST_F(SurfaceRendererTest, EmptyRectangleCoversNothing) {
  struct Case {
    double x1, y1, x2, y2;
  };
  const Case cases[] = {{10, 4, 10, 40}, {4, 10, 40, 10}, {10.5, 4, 10.5, 40}, {20, 20, 20, 20}};
  for (bool into_target : {false, true}) {
    for (const Case& c : cases) {
      r->begin_frame(colours::black, 0, 0);
      const int t = into_target ? r->target_create(64, 64) : -1;
      if (into_target) {
        r->target_set(t);
        r->target_clear(colours::black, 0);
      }
      r->set_colour(colours::white);
      r->rect(c.x1, c.y1, c.x2, c.y2);
      if (into_target) {
        r->target_reset();
        r->draw_target(t, 0, 0);
      }
      r->end_frame();
      const std::string what = std::string(into_target ? "target " : "screen ") + std::to_string(c.x1) + "," +
                               std::to_string(c.y1) + " to " + std::to_string(c.x2) + "," +
                               std::to_string(c.y2);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
          if (rgb(x, y) != 0) {
            ADD_FAILURE() << what << ": pixel " << x << "," << y << " drawn";
            y = 64;
            break;
          }
      if (into_target) r->target_free(t);
    }
  }
}

// A screenshot holds the screen's colours in their places (red stays red), with the bars in the clear
// colour beside a letterboxed screen, and leaves the screen as it was; letterboxed before anything is
// loaded (the drawing then lives inside the whole screen's buffer) or after.
TEST_F(SurfaceRendererTest, ScreenshotHoldsTheScreenAndLeavesItAsItWas) {
  struct Case {
    int screen_w, offset;  // the full screen's width and where the game's screen sits in it
    bool loaded_first;     // an image loaded before the letterbox is set
  };
  for (const Case c : {Case{64, 0, false}, Case{100, 18, false}, Case{100, 18, true}, Case{64, 0, true}}) {
    r = SdlRenderer::create_surface(64, 64);
    if (c.loaded_first) {
      const Sprite* image = r->sprite_from_alpha("halves", file("halves.png"), file("halves_mask.png"));
      ASSERT_GE(image->texture, 0);
    }
    r->set_letterbox(c.screen_w, 64, c.offset);
    r->begin_frame(Colour::hex(0x102030), 0, 0);
    const uint32_t colours_at[][3] = {
        {0xFF0000, 2, 2}, {0x00FF00, 20, 2}, {0x0000FF, 40, 2}, {0xC86432, 2, 40}};
    for (const auto& at : colours_at) {
      r->set_colour(Colour::hex(at[0]));
      r->rect(at[1], at[2], at[1] + 10, at[2] + 10, false);
    }
    r->end_frame();
    std::vector<uint32_t> before;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) before.push_back(rgb(x, y));
    const std::string shot =
        file("shot-" + std::to_string(c.screen_w) + std::to_string(c.loaded_first) + ".png");
    ASSERT_TRUE(r->screenshot(shot));
    sdl::SurfacePtr read(IMG_Load(shot.c_str()));
    ASSERT_NE(read, nullptr) << IMG_GetError();
    sdl::SurfacePtr png(SDL_ConvertSurfaceFormat(read.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->w, c.screen_w);
    ASSERT_EQ(png->h, 64);
    auto shot_rgb = [&](int x, int y) {
      return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(png->pixels) + y * png->pitch)[x] & 0xFFFFFFu;
    };
    for (const auto& at : colours_at)
      EXPECT_EQ(shot_rgb(static_cast<int>(at[1]) + 5 + c.offset, static_cast<int>(at[2]) + 5), at[0])
          << c.screen_w;
    if (c.offset > 0) {
      EXPECT_EQ(shot_rgb(0, 30), 0x102030u) << "bar";
      EXPECT_EQ(shot_rgb(c.screen_w - 1, 30), 0x102030u) << "bar";
    }
    int changed = 0, differs = 0;
    for (int y = 0, k = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x, ++k) {
        changed += rgb(x, y) != before[k];
        differs += shot_rgb(x + c.offset, y) != before[k];
      }
    EXPECT_EQ(changed, 0) << "pixels of the screen changed by the screenshot, " << c.screen_w;
    EXPECT_EQ(differs, 0) << "pixels of the shot unlike the screen, " << c.screen_w;
  }
}

// With still frames skipped, a frame that draws exactly what the last one drew does no drawing at all
// (the surface keeps what it had, even though the frame starts with a clear), and any change of a call,
// an argument or the draw state draws it again.
TEST_F(SurfaceRendererTest, StillFramesAreNotDrawnAgain) {
  r->set_skip_still_frames(true);
  const int t = r->target_create(8, 8);
  struct Step {
    const char* what;
    std::function<void(Renderer&)> draw;
    bool skipped;
  };
  auto square = [](double x, Colour c) {
    return [=](Renderer& g) {
      g.set_colour(c);
      g.rect(x, 10, x + 10, 20);
    };
  };
  const Sprite* stripes = r->sprite_from_alpha("stripes", file("stripes.png"), file("stripes_mask.png"));
  auto batch = [=](double angle) {
    return [=](Renderer& g) {
      SpriteCopy copies[2];
      copies[0].x = copies[1].x = 20;
      copies[0].y = 20, copies[1].y = 30;
      copies[1].turn(angle);
      g.sprite_batch(stripes, 0, copies);
    };
  };
  auto lines = [](std::vector<std::string> texts) {
    return [=](Renderer& g) {
      std::vector<TextCopy> copies;
      for (size_t i = 0; i < texts.size(); ++i) copies.push_back(TextCopy{5, 5 + 20.0 * double(i), texts[i]});
      g.set_halign(HAlign::left);  // the lines start where they did, whatever their letters
      g.text_batch(copies);
      g.set_halign(HAlign::centre);
    };
  };
  auto parts = [=](double dx) {
    return [=](Renderer& g) {
      TargetPartCopy copies[2];
      copies[0].part = copies[1].part = IRect{0, 0, 8, 8};
      copies[0].x = 10, copies[1].x = 30 + dx;
      copies[0].y = copies[1].y = 40;
      g.draw_target_parts(t, copies);
    };
  };
  const Step steps[] = {
      {"first frame", square(10, colours::white), false},
      {"the same again", square(10, colours::white), true},
      {"and again", square(10, colours::white), true},
      {"moved", square(11, colours::white), false},
      {"the same as the last drawn", square(11, colours::white), true},
      {"another colour", square(11, colours::red), false},
      {"another blend mode",
       [&](Renderer& g) {
         g.set_blend(Blend::additive);
         square(11, colours::red)(g);
         g.set_blend(Blend::normal);
       },
       false},
      {"drawing into a target",
       [&](Renderer& g) {
         g.target_set(t);
         g.target_reset();
         square(11, colours::red)(g);
       },
       false},
      {"the same target drawing again",
       [&](Renderer& g) {
         g.target_set(t);
         g.target_reset();
         square(11, colours::red)(g);
       },
       false},
      {"text", [](Renderer& g) { g.text(5, 5, "A"); }, false},
      {"other text", [](Renderer& g) { g.text(5, 5, "B"); }, false},
      {"a square's outline", [](Renderer& g) { g.rect(11, 10, 21, 20, true); }, false},
      {"the same outline", [](Renderer& g) { g.rect(11, 10, 21, 20, true); }, true},
      {"unfiltered",
       [](Renderer& g) {
         g.set_filter(false);
         g.rect(11, 10, 21, 20, true);
         g.set_filter(true);
       },
       false},
      {"a circle", [](Renderer& g) { g.circle(30, 30, 8); }, false},
      {"a larger circle", [](Renderer& g) { g.circle(30, 30, 9); }, false},
      {"an image", [=](Renderer& g) { g.sprite(stripes, 0, 20, 20); }, false},
      {"its silhouette", [=](Renderer& g) { g.sprite_fog(stripes, 0, 20, 20, 1, 1, 0, colours::white, 1); },
       false},
      {"lines of text", lines({"AB", "C"}), false},
      {"the same lines", lines({"AB", "C"}), true},
      {"the letters split otherwise", lines({"A", "BC"}), false},
      {"snow", [](Renderer& g) { g.snow(); }, false},
      {"snow falling on", [](Renderer& g) { g.snow(); }, false},
      {"parts of a target", parts(0), false},
      {"the same parts", parts(0), true},
      {"a part moved", parts(1), false},
      {"a batch", batch(0), false},
      {"the same batch", batch(0), true},
      {"one copy of the batch turned", batch(20), false},
      {"the same turned batch", batch(20), true},
  };
  r->set_font(r->font_add("f", kFont, 12, false));
  for (const Step& st : steps) {
    r->begin_frame(colours::black, 0, 0);
    st.draw(*r);
    r->end_frame();
    EXPECT_EQ(r->frame_skipped(), st.skipped) << st.what;
  }
  // A skipped frame leaves the surface as the last drawn frame made it; redraw() draws the next one.
  r->begin_frame(colours::black, 0, 0);
  square(30, colours::cyan)(*r);
  r->end_frame();
  ASSERT_FALSE(r->frame_skipped());
  r->set_skip_still_frames(false);
  r->begin_frame(colours::black, 0, 0);  // drawn at once: paints the square over in blue
  square(30, Colour::hex(0x0000FF))(*r);
  r->end_frame();
  r->set_skip_still_frames(true);
  r->begin_frame(colours::black, 0, 0);
  square(30, Colour::hex(0x0000FF))(*r);
  r->end_frame();
  EXPECT_FALSE(r->frame_skipped()) << "switching on again forgets the last frame";
  r->begin_frame(colours::black, 0, 0);
  square(30, Colour::hex(0x0000FF))(*r);
  r->end_frame();
  EXPECT_TRUE(r->frame_skipped());
  r->redraw();
  r->begin_frame(colours::black, 0, 0);
  square(30, Colour::hex(0x0000FF))(*r);
  r->end_frame();
  EXPECT_FALSE(r->frame_skipped());
  EXPECT_EQ(rgb(35, 15), 0x0000FFu);
  // Nothing is drawn in a skipped frame, not even its clear.
  r->begin_frame(colours::black, 0, 0);
  square(30, Colour::hex(0x0000FF))(*r);
  r->end_frame();
  EXPECT_TRUE(r->frame_skipped());
  EXPECT_EQ(rgb(35, 15), 0x0000FFu);
  // Drawing into a target between frames (as a scene's start does) happens at once.
  r->target_set(t);
  r->target_clear(colours::black, 0);
  r->set_colour(Colour::hex(0x00FF00));
  r->rect(0, 0, 8, 8);
  r->target_reset();
  r->begin_frame(colours::black, 0, 0);
  r->draw_target(t, 40, 40);
  r->end_frame();
  EXPECT_EQ(rgb(44, 44), 0x00FF00u);
  r->target_free(t);
  // A batch waits for the frame's end like any draw, and is drawn then.
  r->begin_frame(colours::black, 0, 0);
  batch(0)(*r);
  r->end_frame();
  EXPECT_FALSE(r->frame_skipped());
  EXPECT_EQ(rgb(15, 20), 0xC86432u);
  EXPECT_EQ(rgb(15, 30), 0xC86432u);
}

// Copies for a batch: at the image's size, scaled, turned (by a right angle too), mirrored, tinted,
// half and fully clear, reaching past the edges, and overlapping.
std::vector<SpriteCopy> batch_copies(Colour tint, Colour dark) {
  struct Copy {
    double x, y, xscale, yscale, angle;
    Colour colour;
    double alpha;
  } const copies[] = {
      {30.6, 40.2, 1, 1, 0, colours::white, 1},
      {48, 40, 2.2, 2.2, 17, tint, 0.8},
      {47.5, 40.5, 2.5, 2.5, -33, dark, 0.75},
      {48, 40, 2, 2, 90, colours::white, 1},
      {40.3, 37.7, 3.3, 2.7, 0, tint, 0.6},
      {48, 40, -2, 1.5, 0, colours::white, 1},
      {10, 70, 5, 5, 131, tint, 1},
      {3, 2, 1, 1, 0, colours::white, 0},
      {90, 77, 1.4, 0.6, 360, dark, 0.5},
      {47.3, 40.6, 2.4, 2.4, 12, tint, 0.9},
  };
  std::vector<SpriteCopy> out;
  for (const Copy& sp : copies) {
    SpriteCopy c;
    c.x = sp.x, c.y = sp.y, c.xscale = sp.xscale, c.yscale = sp.yscale;
    c.turn(sp.angle);
    c.colour = sp.colour, c.alpha = sp.alpha;
    out.push_back(c);
  }
  return out;
}

// A batch draws exactly the pixels its copies draw one by one through sprite(), both on the screen
// surface's own path and with SDL's software renderer, and records the same calls.
TEST_F(SurfaceRendererTest, ABatchDrawsWhatItsCopiesDrawOneByOne) {
  write_png(dir_ / "batch.png", 20, 14, [](int x, int y) -> uint32_t {
    return uint32_t((x * 37 + y * 11) & 255) << 16 | uint32_t((x * 5 + y * 29) & 255) << 8 | 90;
  });
  write_png(dir_ / "batch_mask.png", 20, 14, [](int x, int y) -> uint32_t {
    const uint32_t v = x < 2 ? 0 : x > 17 ? 255 : static_cast<uint32_t>((x * 13 + y * 9) & 255);
    return v << 16 | v << 8 | v;
  });
  constexpr int W = 96, H = 80;
  const std::vector<SpriteCopy> copies = batch_copies(Colour::hex(0xE08040), colours::black);
  for (bool direct : {true, false}) {
    for (Blend blend : {Blend::normal, Blend::additive}) {
      SCOPED_TRACE(std::string(direct ? "own loops" : "SDL") + (blend == Blend::additive ? ", added" : ""));
      std::unique_ptr<SdlRenderer> one = SdlRenderer::create_surface(W, H),
                                   many = SdlRenderer::create_surface(W, H);
      std::vector<DrawCall> records[2];
      DrawRecorder recorders[2];
      for (int i = 0; i < 2; ++i) {
        SdlRenderer& r = i == 0 ? *one : *many;
        r.set_direct_drawing(direct);
        r.watch_draws(&recorders[i]);
        const Sprite* s = r.sprite_from_alpha("batch", file("batch.png"), file("batch_mask.png"));
        ASSERT_GE(s->texture, 0);
        r.begin_frame(Colour::hex(0x203040), 0, 0);
        r.set_colour(Colour::hex(0xA0F020));
        r.rect(0, 0, W / 2.0, H);
        r.set_blend(blend);
        if (i == 0) {
          for (const SpriteCopy& c : copies)
            r.sprite(s, 0, c.x, c.y, c.xscale, c.yscale, c.angle, c.colour, c.alpha);
        } else {
          r.sprite_batch(s, 0, copies);
        }
        r.set_blend(Blend::normal);
        r.end_frame();
        records[i] = recorders[i].last_frame();
      }
      int differ = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          int a0 = 0, a1 = 0;
          if (one->pixel(x, y, &a0) != many->pixel(x, y, &a1) || a0 != a1) ++differ;
        }
      EXPECT_EQ(differ, 0);
      ASSERT_EQ(records[0].size(), records[1].size());
      for (size_t k = 0; k < records[0].size(); ++k) {
        const DrawCall &a = records[0][k], &b = records[1][k];
        EXPECT_EQ(a.op, b.op);
        EXPECT_EQ(a.sprite, b.sprite);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.colour, b.colour);
        EXPECT_EQ(a.alpha, b.alpha);
        EXPECT_EQ(a.args, b.args);
      }
    }
  }
}

// Parts of one target drawn as one batch, lines of text drawn as one batch and an image drawn trimmed
// to the part of it that shows: each the same pixels and the same draw list as the draws one by one of
// the whole image, on the renderer's own loops and on SDL's.
TEST_F(SurfaceRendererTest, TargetPartsTextAndTrimmedImagesInBatchesDrawWhatTheyDrawOneByOne) {
  // An image clear but for a block of colour in its middle.
  write_png(dir_ / "island.png", 40, 30, [](int x, int y) -> uint32_t {
    return uint32_t((x * 37 + y * 11) & 255) << 16 | uint32_t((x * 5 + y * 29) & 255) << 8 | 90;
  });
  write_png(dir_ / "island_mask.png", 40, 30, [](int x, int y) -> uint32_t {
    const uint32_t v =
        x >= 14 && x < 31 && y >= 9 && y < 20 ? static_cast<uint32_t>(120 + (x * 7 + y) % 136) : 0;
    return v << 16 | v << 8 | v;
  });
  constexpr int W = 96, H = 80;
  struct Part {
    IRect part;
    double x, y, scale, angle;
  };
  const Part parts[] = {{{0, 0, 20, 14}, 20, 20, 1, 0},
                        {{10, 6, 20, 14}, 50.5, 30.25, 1.5, 33},
                        {{4, 2, 30, 20}, 70, 60, 0.75, -120}};
  struct Line {
    double x, y;
    const char* text;
    Colour colour;
    double alpha;
  };
  const Line lines[] = {{20, 60, "Qa", Colour::hex(0x102030), 1},
                        {60.5, 20.5, "W", colours::white, 0.6},
                        {40, 40, "xy", Colour::hex(0xF0E020), 1}};
  for (auto [direct, trim] : {std::pair{true, false}, {false, false}, {true, true}, {false, true}}) {
    SCOPED_TRACE(std::string(direct ? "own loops" : "SDL") + (trim ? ", trimmed" : ""));
    std::unique_ptr<SdlRenderer> one = SdlRenderer::create_surface(W, H),
                                 many = SdlRenderer::create_surface(W, H);
    std::vector<DrawCall> records[2];
    DrawRecorder recorders[2];
    FillMeter meters[2];
    double fills[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      SdlRenderer& r = i == 0 ? *one : *many;
      r.set_direct_drawing(direct);
      r.watch_draws(&recorders[i]);
      r.count_fill(&meters[i]);
      SpriteLayout trimmed;
      trimmed.trim = trim && i == 1;
      const Sprite* s = r.sprite_from_alpha("island", file("island.png"), file("island_mask.png"), trimmed);
      ASSERT_GE(s->texture, 0);
      FontId font = r.font_add("font", kFont, 14, false);
      const int t = r.target_create(40, 30);
      r.begin_frame(Colour::hex(0x203040), 0, 0);
      r.target_set(t);
      r.sprite(s, 0, 20, 15);
      r.target_reset();
      r.end_frame();
      r.begin_frame(Colour::hex(0x203040), 0, 0);
      r.set_colour(Colour::hex(0xA0F020));
      r.rect(0, 0, W / 2.0, H);
      std::vector<TargetPartCopy> copies;
      for (const Part& p : parts) {
        TargetPartCopy c;
        c.part = p.part;
        c.x = p.x, c.y = p.y, c.scale = p.scale, c.angle = p.angle;
        c.origin_x = p.part.w / 2.0, c.origin_y = p.part.h / 2.0;
        copies.push_back(c);
      }
      std::vector<TextCopy> texts;
      for (const Line& l : lines) texts.push_back(TextCopy{l.x, l.y, l.text, l.colour, l.alpha});
      r.set_font(font);
      if (i == 0) {
        for (const TargetPartCopy& c : copies)
          r.draw_target_part(t, c.part, c.x, c.y, c.origin_x, c.origin_y, c.scale, c.scale, c.angle);
        for (const TextCopy& l : texts) {
          r.set_colour(l.colour);
          r.set_alpha(l.alpha);
          r.text(l.x, l.y, l.text);
        }
        r.set_alpha(1);
      } else {
        r.draw_target_parts(t, copies);
        r.text_batch(texts);
      }
      for (double angle : {0.0, 25.0})
        r.sprite(s, 0, 30.5 + angle, 50.25, 1.3, 1.3, angle, colours::white, 0.8);
      r.end_frame();
      records[i] = recorders[i].last_frame();
      fills[i] = meters[i].last;
    }
    int differ = 0, worst = 0, far = 0;
    double sum = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int a0 = 0, a1 = 0;
        const Colour p = one->pixel(x, y, &a0), q = many->pixel(x, y, &a1);
        differ += p != q || a0 != a1;
        const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        worst = std::max(worst, d);
        far += d > 32;
        sum += (q.r - p.r) + (q.g - p.g) + (q.b - p.b);
      }
    if (!trim) {
      EXPECT_EQ(differ, 0);
      EXPECT_EQ(fills[1], fills[0]);
    } else {
      // On the card the trimmed quad samples the same points; SDL's software renderer rounds a smaller
      // quad's corners otherwise, which moves the texel it takes for a pixel by a fraction: inside the
      // image a few levels, and at its hard edge a pixel may take its clear neighbour.
      EXPECT_LE(far, 120);  // of the copies' edge pixels, about 190 (measured: 78)
      EXPECT_LE(std::abs(sum) / 3 / (W * H), 0.5);
      // Two copies of 40 x 30 image pixels at 1.3 x 1.3, of which 21 x 15 are drawn.
      EXPECT_NEAR(fills[0] - fills[1], 2 * (40 * 30 - 21 * 15) * 1.69, 40);
    }  // the trimmed image covers less
    ASSERT_EQ(records[0].size(), records[1].size());
    for (size_t k = 0; k < records[0].size(); ++k) {
      const DrawCall &a = records[0][k], &b = records[1][k];
      EXPECT_EQ(a.op, b.op) << k;
      EXPECT_EQ(a.x, b.x) << k;
      EXPECT_EQ(a.y, b.y) << k;
      EXPECT_EQ(a.text, b.text) << k;
      EXPECT_EQ(a.colour, b.colour) << k;
      EXPECT_EQ(a.alpha, b.alpha) << k;
      EXPECT_EQ(a.args, b.args) << k;
    }
  }
}

// The screen and render targets are drawn by the renderer's own loops; drawn by SDL's software renderer
// instead, every case must give exactly the same pixels: copies at the image's size and scaled, turned
// and mirrored images, tints, opacities, silhouettes, additive blending, text, rectangles, render
// targets, and all of them reaching past the screen's edges. Into a target (a half-resolution layer is
// one) the same, over pixels of every opacity, then laid on the screen.
TEST_F(SurfaceRendererTest, DirectDrawingGivesExactlyTheSoftwareRenderersPixels) {
  // A 2-frame image of varied colours whose opacity ramps from clear to opaque, with clear and opaque
  // patches.
  write_png(dir_ / "varied.png", 40, 14, [](int x, int y) -> uint32_t {
    return uint32_t((x * 37 + y * 11) & 255) << 16 | uint32_t((x * 5 + y * 29) & 255) << 8 |
           ((x * y * 7 + 40) & 255);
  });
  write_png(dir_ / "varied_mask.png", 40, 14, [](int x, int y) -> uint32_t {
    const int xf = x % 20;
    const uint32_t v = xf < 3 ? 0 : xf > 16 ? 255 : static_cast<uint32_t>((xf * 13 + y * 9) & 255);
    return v << 16 | v << 8 | v;
  });
  constexpr int W = 96, H = 80;
  std::unique_ptr<SdlRenderer> own = SdlRenderer::create_surface(W, H),
                               sdl = SdlRenderer::create_surface(W, H);
  sdl->set_direct_drawing(false);
  SpriteLayout two;
  two.frames = 2;
  struct Loaded {
    const Sprite* s;
    FontId f;
    int target;
    int canvas;  // the screen's size, drawn into as the screen is
  };
  Loaded res[2];
  SdlRenderer* both[2] = {own.get(), sdl.get()};
  for (int i = 0; i < 2; ++i) {
    SdlRenderer& r = *both[i];
    res[i].s = r.sprite_from_alpha("varied", file("varied.png"), file("varied_mask.png"), two);
    res[i].f = r.font_add("f", kFont, 19, false);
    res[i].target = r.target_create(50, 30);
    res[i].canvas = r.target_create(W, H);
    r.begin_frame(colours::black, 0, 0);
    r.target_set(res[i].target);
    r.target_clear(colours::black, 0);
    r.sprite(res[i].s, 1, 25, 15, 1.6, 1.6, 25);
    r.set_colour(Colour::hex(0x40C0FF));
    r.set_alpha(0.6);
    r.rect(2, 2, 20, 12);
    r.set_alpha(1);
    r.target_reset();
    r.end_frame();
  }
  ASSERT_GE(res[0].s->texture, 0);
  ASSERT_GE(res[0].f->handle, 0);

  const Colour tint = Colour::hex(0xE08040), black = colours::black;
  struct Case {
    const char* what;
    std::function<void(Renderer&, const Loaded&)> draw;
  };
  const Case cases[] = {
      {"copy", [](Renderer& r, const Loaded& l) { r.sprite(l.s, 0, 30.6, 40.2); }},
      {"copy of frame 1, tinted, half opaque",
       [&](Renderer& r, const Loaded& l) { r.sprite(l.s, 1, 30, 40, 1, 1, 0, tint, 0.5); }},
      {"copy past the top-left corner", [](Renderer& r, const Loaded& l) { r.sprite(l.s, 0, 3, 2); }},
      {"copy past the bottom-right corner",
       [&](Renderer& r, const Loaded& l) { r.sprite(l.s, 1, 90, 77, 1, 1, 0, tint, 0.8); }},
      {"scaled up", [](Renderer& r, const Loaded& l) { r.sprite(l.s, 0, 40.3, 37.7, 3.3, 2.7); }},
      {"scaled down, black at 0.75",
       [&](Renderer& r, const Loaded& l) { r.sprite(l.s, 1, 40, 40, 0.7, 0.45, 0, black, 0.75); }},
      {"scaled past every edge",
       [&](Renderer& r, const Loaded& l) { r.sprite(l.s, 0, 48, 40, 6, 7, 0, tint, 0.9); }},
      {"stretched",
       [&](Renderer& r, const Loaded& l) { r.sprite_stretched(l.s, 1, -5.5, 8.2, 70.4, 23.9, tint, 0.7); }},
      {"turned", [](Renderer& r, const Loaded& l) { r.sprite(l.s, 0, 48, 40, 2.2, 2.2, 17); }},
      {"turned the other way, black at 0.75",
       [&](Renderer& r, const Loaded& l) { r.sprite(l.s, 1, 47.5, 40.5, 2.5, 2.5, -33, black, 0.75); }},
      {"turned, over its outline",
       [&](Renderer& r, const Loaded& l) {
         for (auto [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
           r.sprite(l.s, 0, 47.3 + dx, 40.6 + dy, 2.4, 2.4, 12, black, 0.6);
         r.sprite(l.s, 0, 47.3, 40.6, 2.4, 2.4, 12, tint, 1);
       }},
      {"a right angle", [](Renderer& r, const Loaded& l) { r.sprite(l.s, 0, 48, 40, 2, 2, 90); }},
      {"half a turn, tinted",
       [&](Renderer& r, const Loaded& l) { r.sprite(l.s, 1, 48, 40, 1.5, 2, 180, tint, 0.6); }},
      {"mirrored", [](Renderer& r, const Loaded& l) { r.sprite(l.s, 0, 48, 40, -2, 1.5, 0); }},
      {"turned past the edges", [](Renderer& r, const Loaded& l) { r.sprite(l.s, 1, 10, 70, 5, 5, 131); }},
      {"silhouette",
       [&](Renderer& r, const Loaded& l) { r.sprite_fog(l.s, 0, 48, 40, 1.8, 1.8, 0, tint, 0.8); }},
      {"turned silhouette",
       [&](Renderer& r, const Loaded& l) { r.sprite_fog(l.s, 1, 48, 40, 1.8, 1.8, 61, tint, 1); }},
      {"text",
       [](Renderer& r, const Loaded& l) {
         r.set_font(l.f);
         r.text(44.4, 30.8, "Quill#omo");
       }},
      {"text tinted, scaled and turned",
       [&](Renderer& r, const Loaded& l) {
         r.set_font(l.f);
         r.set_colour(tint);
         r.set_alpha(0.7);
         r.text_transformed(48, 40, "Wag", 1.7, 1.3, 23);
       }},
      {"rectangles",
       [&](Renderer& r, const Loaded&) {
         r.set_colour(tint);
         r.set_alpha(0.55);
         r.rect(10.7, 5.2, 70.1, 50.9);
         r.rect(-20, 60, 200, 300);
         r.rect(30, 30, 30.4, 30.2);  // less than a pixel: still one
       }},
      {"target, plain and as a shadow",
       [&](Renderer& r, const Loaded& l) {
         r.draw_target(l.target, 32.2, 36.9, black, 0.75);
         r.draw_target(l.target, 30.5, 35, colours::white, 1);
       }},
      {"target past the edges, tinted",
       [&](Renderer& r, const Loaded& l) { r.draw_target(l.target, -12, 60, tint, 0.5); }},
      {"additive",
       [&](Renderer& r, const Loaded& l) {
         r.set_blend(Blend::additive);
         r.sprite(l.s, 0, 30, 30);
         r.sprite(l.s, 1, 48, 40, 2.6, 1.9, 0, tint, 0.8);
         r.sprite(l.s, 0, 48, 50, 2, 2, 40, tint, 0.9);
         r.set_colour(Colour::hex(0x305070));
         r.rect(0, 0, 60, 30);
         r.set_font(l.f);
         r.text(48, 62, "Add");
         r.set_blend(Blend::normal);
       }},
      {"without filtering",
       [](Renderer& r, const Loaded& l) {
         r.set_filter(false);
         r.sprite(l.s, 0, 20, 20);
         r.sprite(l.s, 1, 48, 40, 2.5, 2.5, 0);
         r.sprite(l.s, 0, 48, 40, 2.5, 2.5, 10);
         r.set_filter(true);
       }},
      {"a batch of copies",
       [&](Renderer& r, const Loaded& l) { r.sprite_batch(l.s, 1, batch_copies(tint, black)); }},
      {"a batch of copies, added",
       [&](Renderer& r, const Loaded& l) {
         r.set_blend(Blend::additive);
         r.sprite_batch(l.s, 0, batch_copies(tint, black));
         r.set_blend(Blend::normal);
       }},
      {"a batch of copies without filtering",
       [&](Renderer& r, const Loaded& l) {
         r.set_filter(false);
         r.sprite_batch(l.s, 1, batch_copies(tint, black));
         r.set_filter(true);
       }},
  };
  for (const Case& c : cases)
    for (bool into_target : {false, true}) {
      for (int i = 0; i < 2; ++i) {
        Renderer& r = *both[i];
        r.begin_frame(Colour::hex(0x203040), 0, 0);
        if (into_target) {
          // Clear at the top left, half opaque at the top right, opaque below.
          r.target_set(res[i].canvas);
          r.target_clear(colours::black, 0);
          r.set_colour(Colour::hex(0x40C0FF));
          r.set_alpha(0.5);
          r.rect(W / 2.0, 0, W, H / 2.0);
          r.set_alpha(1);
          r.rect(0, H / 2.0, W, H);
        }
        // A background that is not one colour, so that blending shows.
        r.set_colour(Colour::hex(0xA0F020));
        r.set_alpha(0.5);
        r.rect(0, 0, W / 2.0, H);
        r.set_colour(Colour::hex(0x8020B0));
        r.rect(0, H / 2.0, W, H);
        r.set_colour(colours::white);
        r.set_alpha(1);
        r.set_halign(HAlign::centre);
        r.set_valign(VAlign::middle);
        c.draw(r, res[i]);
        r.set_colour(colours::white);
        r.set_alpha(1);
        if (into_target) {
          r.target_reset();
          r.draw_target(res[i].canvas, 0, 0);
        }
        r.end_frame();
      }
      int differ = 0, drawn = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          int a0 = 0, a1 = 0;
          const Colour p0 = own->pixel(x, y, &a0), p1 = sdl->pixel(x, y, &a1);
          if (p0 != p1 || a0 != a1) ++differ;
          if (p0 != Colour::hex(0x203040)) ++drawn;
        }
      EXPECT_EQ(differ, 0) << c.what << (into_target ? ", into a target" : "");
      EXPECT_GT(drawn, 0) << c.what;
    }
}

// Filtering belongs to the texture in SDL, which batches draws on a graphics card: a stretch drawn
// unfiltered must stay unfiltered when the same image is drawn filtered right after, before the batch
// has run. Drawn with OpenGL on SDL's offscreen driver, where there is one.
TEST_F(SurfaceRendererTest, FilteringChangedMidFrameKeepsEachDrawsOwnOnTheCard) {
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");  // as the window has it
  on_card(64, 64, [&](SdlRenderer& gl, SDL_Renderer* card) {
    SpriteLayout top_left;
    top_left.origin_centre = false;
    const Sprite* s = gl.sprite_from_alpha("halves", file("halves.png"), file("halves_mask.png"), top_left);
    gl.begin_frame(colours::black, 0, 0);
    gl.set_filter(false);
    gl.sprite_stretched(s, 0, 0, 0, 40, 10);  // red to x 20, green from there, no blend between
    gl.set_filter(true);
    gl.sprite(s, 0, 0, 30, 2, 2);  // scaled, so filtering shows: a blend of red and green at its middle
    gl.end_frame();
    uint32_t px[64 * 64] = {};
    ASSERT_EQ(SDL_RenderReadPixels(card, nullptr, SDL_PIXELFORMAT_ARGB8888, px, 64 * 4), 0);
    auto at = [&](int x, int y) { return px[y * 64 + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(19, 5), 0xFF0000u);
    EXPECT_EQ(at(20, 5), 0x00FF00u);
    EXPECT_NE(at(10, 40), 0xFF0000u);
    EXPECT_NE(at(10, 40), 0x00FF00u);
  });
}

// Making the card ready for the ways the game draws (warm_up) happens between frames, where nothing it
// draws shows: the next frame's pixels, a render target's contents and the target drawn into are the
// same as with no warming at all, and within a frame it does nothing.
TEST_F(SurfaceRendererTest, MakingTheCardReadyLeavesTheScreenAndTheTargetsAsTheyWere) {
  constexpr int W = 64, H = 64;
  on_card(W, H, [&](SdlRenderer& gl, SDL_Renderer* card) {
    SpriteLayout top_left;
    top_left.origin_centre = false;
    const Sprite* s = gl.sprite_from_alpha("halves", file("halves.png"), file("halves_mask.png"), top_left);
    const int held = gl.target_create(16, 16);
    gl.begin_frame(colours::black, 0, 0);
    gl.target_set(held);
    gl.target_clear(Colour::rgb(200, 40, 10), 0.5);
    gl.target_reset();
    gl.end_frame();
    auto frame = [&] {
      gl.begin_frame(Colour::rgb(0, 0, 90), 0, 0);
      EXPECT_FALSE(gl.warm_up()) << "within a frame";
      gl.sprite(s, 0, 3, 3, 1.5, 1.5, 20);
      gl.draw_target_part(held, IRect{0, 0, 16, 16}, 40, 40);
      gl.end_frame();
      std::vector<uint32_t> px(W * H);
      EXPECT_EQ(SDL_RenderReadPixels(card, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), W * 4), 0);
      return px;
    };
    const std::vector<uint32_t> unwarmed = frame();
    const size_t met = gl.states_drawn().size();
    int ways = 0;
    while (gl.warm_up()) ASSERT_LT(++ways, 100) << "warming never ends";
    EXPECT_GT(gl.states_drawn().size(), met) << "nothing was made ready";
    EXPECT_EQ(frame(), unwarmed);
    EXPECT_FALSE(gl.warm_up()) << "every way is ready";
  });
}

// A copy of texels one to one onto whole pixels is sampled without filtering, and an image with no clear
// pixels drawn at full opacity goes on without blending, on a graphics card: both must give the pixels
// that filtering and blending give, and nothing else may be taken for either.
// A still picture is laid on from where it is kept only while it shows what its draws would: on the
// clear colour it was made on, with the view on whole pixels, its target there. The screen surface keeps
// none, and its draws go straight on.
TEST_F(SurfaceRendererTest, AStillPictureIsLaidOnOnlyWhereItShowsWhatItsDrawsWould) {
  constexpr int W = 48, H = 32;
  const Colour sky = Colour::hex(0x203040);
  {
    std::unique_ptr<SdlRenderer> surface = SdlRenderer::create_surface(W, H);
    surface->begin_frame(sky, 0, 0);
    EXPECT_TRUE(surface->still_possible());
    EXPECT_EQ(surface->still_begin(-1), -1);
    surface->end_frame();
  }
  on_card(W, H, [&](SdlRenderer& gl, SDL_Renderer*) {
    const Sprite* s = gl.sprite_from_alpha("stripes", file("stripes.png"), file("stripes_mask.png"));
    auto picture = [&] { gl.sprite(s, 0, 20.3, 12.6, 2, 3); };
    gl.begin_frame(sky, 0, 0);
    picture();
    gl.end_frame();
    const std::vector<uint32_t> straight = gl.read_screen();
    ASSERT_EQ(straight.size(), size_t{W} * H);
    gl.begin_frame(sky, 0, 0);
    const int still = gl.still_begin(-1);
    ASSERT_GE(still, 0);
    picture();
    gl.still_end();
    gl.end_frame();
    EXPECT_EQ(gl.read_screen(), straight);
    const struct {
      const char* what;
      Colour clear;
      double view_x, view_y;
      bool lost, kept;
    } cases[] = {
        {"as it was made", sky, 0, 0, false, true},
        {"the view moved by whole pixels", sky, -3, 2, false, true},
        {"the view on a fraction of a pixel", sky, 0.5, 0, false, false},
        {"another clear colour", Colour::hex(0x102030), 0, 0, false, false},
        {"its target lost", sky, 0, 0, true, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.lost) gl.mark_targets_lost();
      gl.begin_frame(c.clear, c.view_x, c.view_y);
      EXPECT_EQ(gl.still_possible(), c.view_x == std::trunc(c.view_x));
      EXPECT_EQ(gl.draw_still(still), c.kept);
      if (!c.kept) picture();
      gl.end_frame();
      if (c.view_x == 0 && c.clear == sky) {
        EXPECT_EQ(gl.read_screen(), straight);
      }
    }
    gl.begin_frame(sky, 0, 0);
    gl.set_keep_stills(false);
    EXPECT_EQ(gl.still_begin(still), -1);
    gl.end_frame();
  });
}

TEST_F(SurfaceRendererTest, WholePixelCopiesAndOpaqueImagesKeepTheirPixelsOnTheCard) {
  constexpr int W = 64, H = 64;
  on_card(W, H, [&](SdlRenderer& gl, SDL_Renderer* card) {
    SpriteLayout top_left;
    top_left.origin_centre = false;
    // Red on the left five columns, green on the right five, all opaque; and stripes, whose right
    // third is clear.
    const Sprite* halves =
        gl.sprite_from_alpha("halves", file("halves.png"), file("halves_mask.png"), top_left);
    const Sprite* stripes =
        gl.sprite_from_alpha("stripes", file("stripes.png"), file("stripes_mask.png"), top_left);
    const Colour board = Colour::hex(0x0000FF);
    auto red_or_green = [](uint32_t p) { return p == 0xFF0000u || p == 0x00FF00u; };
    const struct {
      const char* what;
      const Sprite* s;
      double x, scale, alpha;
      Blend blend;
      std::function<void(const std::function<uint32_t(int, int)>&)> check;
    } cases[] = {
        {"a whole-pixel copy keeps every texel", halves, 20, 1, 1, Blend::normal,
         [](auto at) {
           for (int x = 20; x < 30; ++x) EXPECT_EQ(at(x, 25), x < 25 ? 0xFF0000u : 0x00FF00u) << x;
           EXPECT_EQ(at(19, 25), 0x0000FFu);
           EXPECT_EQ(at(30, 25), 0x0000FFu);
         }},
        {"half a pixel over, it is filtered", halves, 20.5, 1, 1, Blend::normal,
         [&](auto at) { EXPECT_FALSE(red_or_green(at(25, 25))) << std::hex << at(25, 25); }},
        {"scaled at whole pixels, it is filtered", halves, 20, 2, 1, Blend::normal,
         [&](auto at) { EXPECT_FALSE(red_or_green(at(30, 25))) << std::hex << at(30, 25); }},
        {"an opaque image at half opacity is blended", halves, 20, 1, 0.5, Blend::normal,
         [](auto at) {
           const uint32_t p = at(22, 25);
           EXPECT_NEAR(int(p >> 16), 128, 2) << std::hex << p;
           EXPECT_NEAR(int(p & 255), 127, 2) << std::hex << p;
         }},
        {"an opaque image added is added", halves, 20, 1, 1, Blend::additive,
         [](auto at) { EXPECT_EQ(at(22, 25), 0xFF00FFu); }},
        {"clear pixels at full opacity leave the board", stripes, 20, 1, 1, Blend::normal,
         [](auto at) {
           EXPECT_EQ(at(21, 21), 0xC86432u);
           EXPECT_EQ(at(29, 21), 0x0000FFu);
         }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      gl.begin_frame(board, 0, 0);
      gl.set_blend(c.blend);
      gl.sprite(c.s, 0, c.x, 20, c.scale, c.scale, 0, colours::white, c.alpha);
      gl.set_blend(Blend::normal);
      gl.end_frame();
      std::vector<uint32_t> px(W * H);
      ASSERT_EQ(SDL_RenderReadPixels(card, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), W * 4), 0);
      c.check([&](int x, int y) { return px[y * W + x] & 0xFFFFFFu; });
    }
  });
}

// A window draws an upright copy of an image by the cells that show: a ring whose middle and corners are
// clear fills fewer pixels and gives the pixels of its whole rectangle, scaled, at fractions of a pixel,
// one by one, in a batch and as a silhouette. Drawn on a graphics card.
TEST_F(SurfaceRendererTest, AnImageDrawnByTheCellsThatShowGivesItsWholeLookOnTheCard) {
  constexpr int W = 200, H = 200;
  // A ring 80 to 120 pixels from the middle of a 256-pixel square, fainter at its rims, its colour
  // changing across it so that a texel out of place shows.
  write_png(dir_ / "ring.png", 256, 256,
            [](int x, int y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40; });
  write_png(dir_ / "ring_mask.png", 256, 256, [](int x, int y) -> uint32_t {
    const double d = std::hypot(x + 0.5 - 128, y + 0.5 - 128);
    return d >= 80 && d <= 120 ? 0xFFFFFFu : d >= 76 && d <= 124 ? 0x606060u : 0u;
  });
  write_png(dir_ / "bar.png", 64, 64, [](int, int) { return 0xFFE0C0u; });
  write_png(dir_ / "bar_mask.png", 64, 64, [](int x, int) { return x == 15 ? 0xFFFFFFu : 0u; });
  on_card(W, H, [&](SdlRenderer& gl, SDL_Renderer* card) {
    const Sprite* ring = gl.sprite_from_alpha("ring", file("ring.png"), file("ring_mask.png"));
    // A bar down the last column of the first 16-pixel cells of a 64-pixel square: filtering reads it
    // into the next cells' first pixels, which hold nothing.
    const Sprite* bar = gl.sprite_from_alpha("bar", file("bar.png"), file("bar_mask.png"));
    // Turned or mirrored copies are drawn whole.
    const struct {
      const char* what;
      bool trimmed;
      std::function<void(Renderer&)> draw;
    } cases[] = {
        {"upright at a fraction of a pixel", true,
         [&](Renderer& r) { r.sprite(ring, 0, 100.3, 99.6, 0.7, 0.7); }},
        {"turned and smaller", false, [&](Renderer& r) { r.sprite(ring, 0, 100, 100, 0.6, 0.6, 33); }},
        {"mirrored", false, [&](Renderer& r) { r.sprite(ring, 0, 100.5, 100.2, -0.8, 0.75); }},
        {"a batch of three, one faint, two turned", true,
         [&](Renderer& r) {
           std::vector<SpriteCopy> copies(3);
           for (int i = 0; i < 3; ++i) {
             copies[i].x = 60 + 40 * i + 0.25;
             copies[i].y = 70 + 30 * i;
             copies[i].xscale = copies[i].yscale = i == 0 ? 0.6 : 0.3;
             copies[i].turn(40.0 * i);
             copies[i].alpha = i == 1 ? 0.3 : 1;
           }
           r.sprite_batch(ring, 0, copies);
         }},
        {"a bar ending at a cell's edge, magnified", true,
         [&](Renderer& r) { r.sprite(bar, 0, 100.4, 100.3, 3, 3, 0); }},
        {"a silhouette", true,
         [&](Renderer& r) { r.sprite_fog(ring, 0, 99.7, 100.4, 0.65, 0.65, 0, colours::white, 0.8); }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<uint32_t> px[2];
      double filled[2] = {0, 0};
      for (int trimmed = 0; trimmed < 2; ++trimmed) {
        FillMeter fill;
        gl.set_trim_cells(trimmed == 1);
        gl.count_fill(&fill);
        gl.begin_frame(Colour::hex(0x203040), 0, 0);
        c.draw(gl);
        gl.end_frame();
        gl.count_fill(nullptr);
        filled[trimmed] = fill.last;
        px[trimmed].assign(W * H, 0);
        ASSERT_EQ(SDL_RenderReadPixels(card, nullptr, SDL_PIXELFORMAT_ARGB8888, px[trimmed].data(), W * 4),
                  0);
      }
      // Smaller triangles are interpolated from other corners, which rounds a texel's place a little
      // differently: a level or two, never more. A pixel left out along a seam, or read from a cell
      // left out, is off by far more.
      int worst = 0, drawn = 0;
      for (int k = 0; k < W * H; ++k) {
        drawn += (px[1][k] & 0xFFFFFFu) != 0x203040u;
        for (int sh : {16, 8, 0})
          worst = std::max(worst, std::abs(int((px[0][k] >> sh) & 255) - int((px[1][k] >> sh) & 255)));
      }
      EXPECT_LE(worst, 2);
      EXPECT_GT(drawn, 500);
      // The clear middle and corners are left out (the clear screen's fill aside).
      if (c.trimmed) {
        EXPECT_LT(filled[1] - W * H, 0.8 * (filled[0] - W * H));
      } else {
        EXPECT_EQ(filled[1], filled[0]);
      }
    }
  });
}

// On a graphics card too, a batch draws what its copies draw one by one, in both blend modes.
TEST_F(SurfaceRendererTest, ABatchOnTheCardDrawsWhatItsCopiesDrawOneByOne) {
  constexpr int W = 96, H = 80;
  on_card(W, H, [&](SdlRenderer& gl, SDL_Renderer* card) {
    const Sprite* s = gl.sprite_from_alpha("halves", file("halves.png"), file("stripes_mask.png"));
    const std::vector<SpriteCopy> copies = batch_copies(Colour::hex(0xE08040), colours::black);
    for (Blend blend : {Blend::normal, Blend::additive}) {
      SCOPED_TRACE(blend == Blend::additive ? "added" : "normal");
      std::vector<uint32_t> px[2];
      for (int i = 0; i < 2; ++i) {
        gl.begin_frame(Colour::hex(0x203040), 0, 0);
        gl.set_blend(blend);
        if (i == 0) {
          for (const SpriteCopy& c : copies)
            gl.sprite(s, 0, c.x, c.y, c.xscale, c.yscale, c.angle, c.colour, c.alpha);
        } else {
          gl.sprite_batch(s, 0, copies);
        }
        gl.set_blend(Blend::normal);
        gl.end_frame();
        px[i].assign(W * H, 0);
        ASSERT_EQ(SDL_RenderReadPixels(card, nullptr, SDL_PIXELFORMAT_ARGB8888, px[i].data(), W * 4), 0);
      }
      int differ = 0, drawn = 0;
      for (int k = 0; k < W * H; ++k) {
        differ += px[0][k] != px[1][k];
        drawn += (px[1][k] & 0xFFFFFFu) != 0x203040u;
      }
      EXPECT_EQ(differ, 0);
      EXPECT_GT(drawn, 100);
    }
  });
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
