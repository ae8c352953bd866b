// The renderer's half-resolution layer: what goes into it, where and when it is laid on and cleared,
// that it is made again when lost; and that what it lays on looks as the draws would have looked
// straight on the screen, both on the simulator's screen surface and on a graphics card.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/null_renderer.h"
#include "platform/sdl/render/sdl_handles.h"
#include "platform/sdl/render/sdl_renderer.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

const std::string kImages = std::string(QUILLOMO_ASSETS_DIR) + "/images/";

// Tells, in order, what the backend was asked to do, and keeps what the layer's draws were given.
class LayerSpy : public NullRenderer {
 public:
  using NullRenderer::NullRenderer;
  using Copy = QuadCopy;
  struct Batch {
    int into;  // the target drawn into, -1 the screen
    std::vector<QuadCopy> copies;
  };
  std::vector<std::string> log;
  std::vector<std::pair<int, int>> made;  // the targets made, their sizes
  std::vector<Batch> batches;
  std::vector<std::vector<IRect>> laid, cleared;
  std::vector<IRect> laid_from;  // the region of the target each lay read
  std::vector<int> sprites_into;
  bool regions = false;  // whether it draws into parts of a target

 protected:
  int do_target_create(int w, int h) override {
    made.emplace_back(w, h);
    return NullRenderer::do_target_create(w, h);
  }
  void do_target_set(int id) override {
    into_ = id;
    log.push_back(id < 0 ? "screen" : "target");
  }
  bool do_target_regions() const override { return regions; }
  void do_target_region(const IRect& r) override { log.push_back("region " + std::to_string(r.y)); }
  void do_clear(Colour, double) override { log.push_back("clear"); }
  void do_texture(int, const IRect&, const Quad&, Colour, double, bool) override {
    log.push_back("sprite");
    sprites_into.push_back(into_);
  }
  void do_texture_batch(int, const IRect&, double, double, const std::vector<QuadCopy>& copies) override {
    log.push_back("batch");
    batches.push_back(Batch{into_, copies});
  }
  void do_polygon(const std::vector<double>&, Colour, double, bool) override { log.push_back("shape"); }
  void do_clear_parts(const std::vector<IRect>& parts) override {
    log.push_back("clear parts");
    cleared.push_back(parts);
  }
  void do_layer(int, const IRect& region, const std::vector<PartQuad>& parts) override {
    log.push_back(blend_ == Blend::additive ? "lay added" : "lay");
    laid_from.push_back(region);
    std::vector<IRect> r;
    for (const PartQuad& p : parts) {
      // Each part goes on at twice its size, where its pixels lie on the screen.
      EXPECT_EQ(p.q.x, 2.0 * p.src.x);
      EXPECT_EQ(p.q.y, 2.0 * p.src.y);
      EXPECT_EQ(p.q.xscale, 2);
      EXPECT_EQ(p.q.yscale, 2);
      r.push_back(p.src);
    }
    laid.push_back(r);
  }

 private:
  int into_ = -1;
};

const Sprite* flare(Renderer& r) {
  return r.sprite_from_alpha("particle_flare", kImages + "particle_flare.png",
                             kImages + "particle_flare_mask.png");
}

bool inside(const std::vector<IRect>& parts, double x, double y) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](const IRect& p) { return x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h; });
}

TEST(Layer, SpritesGoIntoAHalfSizeLayerLaidOnOnceAndClearedBeforeItIsDrawnIntoAgain) {
  LayerSpy r(1080, 1920);
  const Sprite* s = flare(r);
  ASSERT_GE(s->texture, 0);
  std::vector<SpriteCopy> copies(3);
  copies[0].x = 100, copies[0].y = 200;
  copies[1].x = 900, copies[1].y = 1500, copies[1].xscale = copies[1].yscale = 2;
  copies[1].turn(30);
  copies[2].x = 540, copies[2].y = 960, copies[2].alpha = 0.5;
  auto frame = [&](double view_x, double view_y) {
    r.log.clear();
    r.begin_frame(colours::black, view_x, view_y);
    r.layer_begin(Blend::additive);
    r.set_blend(Blend::additive);
    r.sprite_batch(s, 0, copies);
    r.set_blend(Blend::normal);
    r.layer_end();
    r.end_frame();
  };

  frame(0, 0);
  ASSERT_EQ(r.made, (std::vector<std::pair<int, int>>{{540, 960}}));
  EXPECT_EQ(r.log, (std::vector<std::string>{"screen", "clear", "target", "batch", "screen", "lay added"}));
  ASSERT_EQ(r.batches.size(), 1u);
  EXPECT_EQ(r.batches[0].into, r.layer_target());
  ASSERT_EQ(r.laid.size(), 1u);
  const std::vector<IRect> first = r.laid[0];
  // Every copy at half its place and size, and the whole of it (its image's corners) inside the parts
  // laid on, which cover far less than the layer.
  auto check = [&](const std::vector<LayerSpy::Copy>& got, double view_x, double view_y) {
    ASSERT_EQ(got.size(), copies.size());
    for (size_t i = 0; i < copies.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_DOUBLE_EQ(got[i].x, (copies[i].x - view_x) / 2);
      EXPECT_DOUBLE_EQ(got[i].y, (copies[i].y - view_y) / 2);
      EXPECT_DOUBLE_EQ(got[i].xscale, copies[i].xscale / 2);
      for (double cx : {-1.0, 1.0})
        for (double cy : {-1.0, 1.0}) {
          const double dx = cx * s->origin_x * got[i].xscale, dy = cy * s->origin_y * got[i].yscale;
          EXPECT_TRUE(inside(r.laid.back(), got[i].x + dx * got[i].cos_a + dy * got[i].sin_a,
                             got[i].y - dx * got[i].sin_a + dy * got[i].cos_a));
        }
    }
  };
  check(r.batches[0].copies, 0, 0);
  double area = 0;
  for (const IRect& p : first) area += double(p.w) * p.h;
  EXPECT_LT(area, 540.0 * 960 / 4);

  // The next frame, the camera moved: the same layer, what was laid on cleared first.
  frame(10, -20);
  EXPECT_EQ(r.made.size(), 1u);
  EXPECT_EQ(r.log, (std::vector<std::string>{"screen", "clear", "target", "clear parts", "batch", "screen",
                                             "lay added"}));
  ASSERT_EQ(r.cleared.size(), 1u);
  ASSERT_EQ(r.cleared[0].size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(r.cleared[0][i].x, first[i].x);
    EXPECT_EQ(r.cleared[0][i].y, first[i].y);
    EXPECT_EQ(r.cleared[0][i].w, first[i].w);
    EXPECT_EQ(r.cleared[0][i].h, first[i].h);
  }
  check(r.batches[1].copies, 10, -20);

  // Lost with the graphics device: made again at the same size, and a new one needs no clearing.
  r.mark_targets_lost();
  frame(0, 0);
  EXPECT_EQ(r.made, (std::vector<std::pair<int, int>>{{540, 960}, {540, 960}}));
  EXPECT_EQ(r.log, (std::vector<std::string>{"screen", "clear", "target", "batch", "screen", "lay added"}));
  EXPECT_EQ(r.batches.back().into, r.layer_target());
}

TEST(Layer, IsHalfTheScreenAtEverySizeAndLaysOnlyWithinIt) {
  const struct {
    int w, h, lw, lh;
  } cases[] = {{360, 640, 180, 320},
               {1080, 1920, 540, 960},
               {1440, 2560, 720, 1280},
               {1200, 1600, 600, 800},
               {361, 641, 181, 321}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    LayerSpy r(c.w, c.h);
    const Sprite* s = flare(r);
    r.begin_frame(colours::black, 0, 0);
    r.layer_begin(Blend::normal);
    // A corner of the screen and its far edge, a sprite larger than the screen.
    r.sprite(s, 0, 0, 0);
    r.sprite(s, 0, c.w, c.h, 200, 200);
    r.layer_end();
    r.end_frame();
    EXPECT_EQ(r.made, (std::vector<std::pair<int, int>>{{c.lw, c.lh}}));
    EXPECT_EQ(r.sprites_into, (std::vector<int>{r.layer_target(), r.layer_target()}));
    ASSERT_EQ(r.laid.size(), 1u);
    double area = 0;
    for (const IRect& p : r.laid[0]) {
      EXPECT_GE(p.x, 0);
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.x + p.w, c.lw);
      EXPECT_LE(p.y + p.h, c.lh);
      area += double(p.w) * p.h;
    }
    EXPECT_EQ(area, double(c.lw) * c.lh);  // the large sprite covers all of it
  }
}

TEST(Layer, OtherDrawsLayItFirstAndNothingInItCostsNothing) {
  LayerSpy r(360, 640);
  const Sprite* s = flare(r);
  // A shape between two sprites goes on between them: the layer is laid on before it and opened again.
  r.begin_frame(colours::black, 0, 0);
  r.layer_begin(Blend::normal);
  r.sprite(s, 0, 100, 100);
  r.rect(0, 0, 10, 10);
  r.sprite(s, 0, 200, 300);
  r.layer_end();
  r.end_frame();
  EXPECT_EQ(r.log, (std::vector<std::string>{"screen", "clear", "target", "sprite", "screen", "lay", "shape",
                                             "target", "clear parts", "sprite", "screen", "lay"}));

  // While a render target is drawn into, sprites go straight into it.
  const int t = r.target_create(64, 64);
  r.sprites_into.clear();
  r.begin_frame(colours::black, 0, 0);
  r.target_set(t);
  r.layer_begin(Blend::normal);
  r.sprite(s, 0, 10, 10);
  r.layer_end();
  r.target_reset();
  r.end_frame();
  ASSERT_EQ(r.sprites_into.size(), 1u);
  EXPECT_NE(r.sprites_into[0], r.layer_target());
  EXPECT_GE(r.sprites_into[0], 0);

  // A layer nothing goes into sets no target, so a still screen stays still.
  LayerSpy still(360, 640);
  still.set_skip_still_frames(true);
  for (int i = 0; i < 3; ++i) {
    still.begin_frame(colours::black, 0, 0);
    still.rect(0, 0, 50, 50);
    still.layer_begin(Blend::additive);
    still.layer_end();
    still.end_frame();
    EXPECT_EQ(still.frame_skipped(), i > 0) << i;
  }
  EXPECT_TRUE(still.made.empty());
  EXPECT_EQ(still.layer_target(), -1);
}

// Tells the order of the sprites and the layers' places.
class NoteOrder : public DrawWatcher {
 public:
  std::vector<std::string> ops;
  void drawn(const DrawNote& n) override {
    ops.push_back(std::string(n.op) + (std::string(n.op) == "layer" && n.args[0] == 1 ? " added" : ""));
  }
  void frame_ended() override {}
};

TEST(Layer, TwoInARowShareOneTargetAHalfEachAndGoOnTogetherInOrder) {
  // Light added, then smoke, as the particles go on; `between` is drawn after the light's layer ends.
  enum class Between { nothing, shape, sprite };
  const std::vector<std::string> shared_first = {"screen",     "clear", "target", "region 0",  "batch",
                                                 "region 322", "batch", "screen", "lay added", "lay"};
  const std::vector<std::string> apart_first = {"screen", "clear",     "target", "batch",
                                                "screen", "lay added", "target", "clear parts",
                                                "batch",  "screen",    "lay"};
  const struct {
    const char* name;
    bool regions, share;
    Between between;
    std::pair<int, int> made;
    std::vector<std::string> first, second;  // the first frame's calls, and the next one's
  } cases[] = {
      {"back to back",
       true,
       true,
       Between::nothing,
       {180, 642},
       shared_first,
       {"screen", "clear", "target", "region 0", "clear parts", "batch", "region 322", "clear parts", "batch",
        "screen", "lay added", "lay"}},
      {"a shape between them: the first is laid on before it",
       true,
       true,
       Between::shape,
       {180, 642},
       {"screen", "clear", "target", "region 0", "batch", "screen", "lay added", "shape", "target",
        "region 0", "clear parts", "batch", "screen", "lay"},
       {"screen", "clear", "target", "region 0", "clear parts", "batch", "screen", "lay added", "shape",
        "target", "region 0", "clear parts", "batch", "screen", "lay"}},
      {"a sprite between them goes onto the screen over the first",
       true,
       true,
       Between::sprite,
       {180, 642},
       {"screen", "clear", "target", "region 0", "batch", "screen", "lay added", "sprite", "target",
        "region 0", "clear parts", "batch", "screen", "lay"},
       {"screen", "clear", "target", "region 0", "clear parts", "batch", "screen", "lay added", "sprite",
        "target", "region 0", "clear parts", "batch", "screen", "lay"}},
      {"a backend that draws into whole targets only",
       false,
       true,
       Between::nothing,
       {180, 320},
       apart_first,
       {"screen", "clear", "target", "clear parts", "batch", "screen", "lay added", "target", "clear parts",
        "batch", "screen", "lay"}},
      {"sharing turned off",
       true,
       false,
       Between::nothing,
       {180, 320},
       apart_first,
       {"screen", "clear", "target", "clear parts", "batch", "screen", "lay added", "target", "clear parts",
        "batch", "screen", "lay"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayerSpy r(360, 640);
    r.regions = c.regions;
    r.set_layers_share_target(c.share);
    NoteOrder notes;
    r.watch_draws(&notes);
    const Sprite* s = flare(r);
    std::vector<SpriteCopy> fire(2), smoke(1);
    fire[0].x = 60, fire[0].y = 600;  // near the screen's bottom: the upper half's lower edge
    fire[1].x = 300, fire[1].y = 50;
    smoke[0].x = 60, smoke[0].y = 10;  // near its top: the lower half's upper edge
    auto frame = [&] {
      r.log.clear();
      r.laid.clear();
      r.laid_from.clear();
      r.cleared.clear();
      notes.ops.clear();
      r.begin_frame(colours::black, 0, 0);
      r.layer_begin(Blend::additive);
      r.sprite_batch(s, 0, fire);
      r.layer_end();
      if (c.between == Between::shape) r.rect(0, 0, 10, 10);
      if (c.between == Between::sprite) r.sprite(s, 0, 200, 200);
      r.layer_begin(Blend::normal);
      r.sprite_batch(s, 0, smoke);
      r.layer_end();
      r.end_frame();
    };
    frame();
    EXPECT_EQ(r.made, (std::vector<std::pair<int, int>>{c.made}));
    EXPECT_EQ(r.log, c.first);
    EXPECT_EQ(r.layer_shared(), c.made.second > 320);
    // The watcher sees each layer go on after its own sprites, whichever way they were drawn.
    std::vector<std::string> want_notes = {"sprite", "sprite", "layer added", "sprite", "layer"};
    if (c.between == Between::shape) want_notes.insert(want_notes.begin() + 3, "rect");
    if (c.between == Between::sprite) want_notes.insert(want_notes.begin() + 3, "sprite");
    EXPECT_EQ(notes.ops, want_notes);
    // Each layer from its own half, the light's parts along the screen's bottom and top, the smoke's
    // along its top only.
    ASSERT_EQ(r.laid.size(), 2u);
    const bool halves = c.made.second > 320 && c.between == Between::nothing;
    EXPECT_EQ(r.laid_from[0].y, 0);
    EXPECT_EQ(r.laid_from[1].y, halves ? 322 : 0);
    for (const IRect& from : r.laid_from) {
      EXPECT_EQ(from.w, 180);
      EXPECT_EQ(from.h, 320);
    }
    EXPECT_TRUE(inside(r.laid[0], 30, 300));
    EXPECT_TRUE(inside(r.laid[0], 150, 25));
    EXPECT_TRUE(inside(r.laid[1], 30, 5));
    EXPECT_FALSE(inside(r.laid[1], 30, 300));
    const std::vector<std::vector<IRect>> laid = r.laid;

    // The next frame clears in each half what was laid on from it last, in the half's own pixels; one
    // half for both clears what the other layer left in it.
    frame();
    EXPECT_EQ(r.log, c.second);
    ASSERT_EQ(r.cleared.size(), 2u);
    auto same = [](const std::vector<IRect>& a, const std::vector<IRect>& b) {
      return a.size() == b.size() &&
             std::equal(a.begin(), a.end(), b.begin(), [](const IRect& x, const IRect& y) {
               return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h;
             });
    };
    EXPECT_TRUE(same(r.cleared[0], laid[halves ? 0 : 1]));
    EXPECT_TRUE(same(r.cleared[1], halves ? laid[1] : r.laid[0]));
    EXPECT_EQ(r.made.size(), 1u);
    r.watch_draws(nullptr);
  }
}

TEST(Layer, WaitingForTheFrameEndItsFirstLayersAreDrawnBeforeTheScreen) {
  LayerSpy r(360, 640);
  r.regions = true;
  r.set_skip_still_frames(true);
  const Sprite* s = flare(r);
  std::vector<SpriteCopy> fire(1);
  fire[0].x = 100, fire[0].y = 100;
  // `mid` runs in the middle of the smoke's sprites: making a target runs the waiting draws at once.
  auto frame = [&](bool later_layer, bool mid) {
    r.log.clear();
    r.sprites_into.clear();
    r.begin_frame(colours::black, 0, 0);
    r.rect(0, 0, 50, 50);  // the board
    r.layer_begin(Blend::additive);
    r.sprite_batch(s, 0, fire);
    r.layer_end();
    r.layer_begin(Blend::normal);
    r.sprite(s, 0, 120, 110);
    if (mid) r.target_free(r.target_create(8, 8));
    r.sprite(s, 0, 130, 120);
    r.layer_end();
    r.rect(0, 0, 20, 20);  // the flash over them
    if (later_layer) {
      r.layer_begin(Blend::normal);
      r.sprite(s, 0, 200, 200);
      r.layer_end();
    }
    r.end_frame();
  };
  frame(false, false);  // makes the layer's target
  frame(false, false);
  EXPECT_EQ(r.log, (std::vector<std::string>{"target", "region 0", "clear parts", "batch", "region 322",
                                             "clear parts", "sprite", "sprite", "screen", "screen", "clear",
                                             "shape", "lay added", "lay", "shape"}));
  // A later layer the same frame is drawn in its place, after what it lays on first was laid on.
  frame(true, false);
  EXPECT_EQ(r.log,
            (std::vector<std::string>{
                "target", "region 0", "clear parts", "batch",       "region 322", "clear parts", "sprite",
                "sprite", "screen",   "screen",      "clear",       "shape",      "lay added",   "lay",
                "shape",  "target",   "region 0",    "clear parts", "sprite",     "screen",      "lay"}));
  // Run early in the middle of the smoke: its other sprite still goes into the layer's lower half.
  frame(false, true);
  EXPECT_EQ(r.log, (std::vector<std::string>{"target", "region 0", "clear parts", "batch", "region 322",
                                             "clear parts", "sprite", "screen", "clear", "shape", "target",
                                             "region 322", "sprite", "screen", "lay added", "lay", "shape"}));
  EXPECT_EQ(r.sprites_into, (std::vector<int>{r.layer_target(), r.layer_target()}));
}

// --- what it looks like ------------------------------------------------------------------------------

void write_png(const fs::path& file, int w, int h, uint32_t rgb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, 0xFF000000u | rgb);
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

constexpr int kW = 96, kH = 96;

class LayerPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/quillomo-layer-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    write_png(dir_ / "white.png", 16, 16, 0xFFFFFF);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  using Read = std::function<uint32_t(int, int)>;  // a pixel of the screen as 0xRRGGBB
  // Runs `body` on the screen surface, then on a graphics card's renderer where an offscreen OpenGL
  // context can be made.
  static void on_both(const std::function<void(SdlRenderer&, const Read&)>& body) {
    {
      SCOPED_TRACE("screen surface");
      auto r = SdlRenderer::create_surface(kW, kH);
      body(*r, [&](int x, int y) {
        const Colour c = r->pixel(x, y);
        return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
      });
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    {
      SCOPED_TRACE("graphics card");
      sdl::WindowPtr window(SDL_CreateWindow("t", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
      sdl::RendererPtr card(window ? SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED)
                                   : nullptr);
      if (card) {
        auto gl = SdlRenderer::create_window(card.get(), kW, kH);
        std::vector<uint32_t> px(kW * kH);
        body(*gl, [&](int x, int y) {
          SDL_Rect one{x, y, 1, 1};
          uint32_t p = 0;
          SDL_RenderReadPixels(card.get(), &one, SDL_PIXELFORMAT_ARGB8888, &p, 4);
          return p & 0xFFFFFFu;
        });
        gl.reset();  // its textures go before the renderer they belong to
      }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  static const Sprite* square(Renderer& r) {
    SpriteLayout top_left;
    top_left.origin_centre = false;
    return r.sprite_from_alpha("white", (dir_ / "white.png").string(), (dir_ / "white.png").string(),
                               top_left);
  }
  static inline fs::path dir_;
};

// Light added where the layer holds no opacity at all, smoke over a bright board, and smoke over light
// that the screen capped at white: through the layers, the inside of a 48-pixel square is what drawing
// it straight gives.
TEST_F(LayerPixels, WhatIsLaidOnIsWhatTheDrawsWouldHaveGivenStraight) {
  struct Draw {
    Blend blend;
    Colour colour;
    double alpha;
  };
  const struct {
    const char* name;
    Colour board;
    std::vector<Draw> draws;
  } cases[] = {
      {"light added over a dark board",
       Colour::hex(0x203040),
       {{Blend::additive, Colour::hex(0xFF8040), 0.6}}},
      {"grey smoke half over a bright tile",
       Colour::hex(0xF0E0C0),
       {{Blend::normal, Colour::hex(0x404040), 0.5}}},
      {"faint white over black", colours::black, {{Blend::normal, colours::white, 0.3}}},
      {"smoke over light the screen capped",
       Colour::hex(0xF0E0C0),
       {{Blend::additive, Colour::hex(0xFF8040), 1}, {Blend::normal, Colour::hex(0x404040), 0.5}}},
  };
  on_both([&](SdlRenderer& r, const Read& read) {
    const Sprite* s = square(r);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      uint32_t want = 0;
      for (bool layered : {false, true}) {
        r.begin_frame(c.board, 0, 0);
        for (const Draw& d : c.draws) {
          if (layered) r.layer_begin(d.blend);
          r.set_blend(d.blend);
          r.sprite(s, 0, 24, 24, 3, 3, 0, d.colour, d.alpha);
          r.set_blend(Blend::normal);
          if (layered) r.layer_end();
        }
        r.end_frame();
        if (!layered) {
          want = read(48, 48);
          continue;
        }
        for (int y = 32; y < 64; y += 5)
          for (int x = 32; x < 64; x += 5) {
            const uint32_t got = read(x, y);
            for (int sh : {16, 8, 0})
              ASSERT_NEAR(int((got >> sh) & 255), int((want >> sh) & 255), 3)
                  << x << "," << y << std::hex << " got " << got << " want " << want;
          }
        // Outside the square the board is as it was.
        EXPECT_EQ(read(4, 4), (uint32_t{c.board.r} << 16 | uint32_t{c.board.g} << 8 | c.board.b));
      }
    }
  });
}

TEST_F(LayerPixels, WhatTheLayerHeldLastFrameIsGone) {
  on_both([&](SdlRenderer& r, const Read& read) {
    const Sprite* s = square(r);
    const Colour board = Colour::hex(0x203040);
    for (Blend blend : {Blend::normal, Blend::additive}) {
      SCOPED_TRACE(blend == Blend::additive ? "added" : "normal");
      // The second square lies in the cells the first was laid on from, a little apart from it.
      for (double at : {8.0, 44.0}) {
        r.begin_frame(board, 0, 0);
        r.layer_begin(blend);
        r.set_blend(blend);
        r.sprite(s, 0, at, at, 2, 2, 0, Colour::hex(0xFF8040), 0.8);
        r.set_blend(Blend::normal);
        r.layer_end();
        r.end_frame();
      }
      EXPECT_NE(read(60, 60), 0x203040u);  // where it is now
      EXPECT_EQ(read(36, 36), 0x203040u);  // and where it was
    }
  });
}

// On a graphics card two layers share one target, the light added in its upper half and the smoke in
// its lower: what goes on must be what two targets give, wherever the two lie. Along the halves' shared
// edge (the screen's bottom for the light, its top for the smoke) neither may be drawn into the other's
// half, nor read from it when it is filtered at twice its size.
TEST_F(LayerPixels, TwoLayersInOneTargetGiveWhatTwoGiveAndKeepToTheirHalves) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video driver";
  struct Square {
    double x, y, xscale, yscale;
  };
  const struct {
    const char* name;
    Square light, smoke;
  } cases[] = {
      {"one over the other in the middle", {20, 20, 3, 3}, {36, 40, 3, 3}},
      {"the light along the bottom, the smoke along the top", {8, 70, 4, 3}, {8, -22, 4, 3}},
      {"the light along the top, the smoke along the bottom", {8, -22, 4, 3}, {8, 70, 4, 3}},
      {"both across the whole screen", {-8, -8, 8, 8}, {-8, -8, 8, 8}},
  };
  bool drawn = false;
  // An even height, whose last row of pixels reads the layer's last row only, and an odd one.
  for (const auto& [w, h] : {std::pair{96, 96}, std::pair{95, 97}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    sdl::WindowPtr window(SDL_CreateWindow("t", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
    sdl::RendererPtr card(window ? SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED) : nullptr);
    if (!card) continue;
    drawn = true;
    auto gl = SdlRenderer::create_window(card.get(), w, h);
    const Sprite* s = square(*gl);
    const Colour board = Colour::hex(0x304050);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<uint32_t> px[3];
      // Two targets; one; one, drawn at the frame's end before the screen.
      for (int way : {0, 1, 2}) {
        const bool share = way > 0;
        gl->set_layers_share_target(share);
        gl->set_skip_still_frames(way == 2);
        gl->begin_frame(board, 0, 0);
        gl->layer_begin(Blend::additive);
        gl->set_blend(Blend::additive);
        gl->sprite(s, 0, c.light.x, c.light.y, c.light.xscale, c.light.yscale, 0, Colour::hex(0xFF9040), 0.8);
        gl->layer_end();
        gl->layer_begin(Blend::normal);
        gl->set_blend(Blend::normal);
        gl->sprite(s, 0, c.smoke.x, c.smoke.y, c.smoke.xscale, c.smoke.yscale, 0, Colour::hex(0xE0E0F0), 0.7);
        gl->layer_end();
        gl->end_frame();
        EXPECT_EQ(gl->layer_shared(), share);
        std::vector<uint32_t>& p = px[way];
        p.assign(size_t(w) * h, 0);
        ASSERT_EQ(SDL_RenderReadPixels(card.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, p.data(), w * 4), 0);
      }
      for (int way : {1, 2}) {
        int worst = 0, lit = 0, at = 0;
        for (int k = 0; k < w * h; ++k) {
          lit += (px[way][k] & 0xFFFFFFu) != board.r * 0x10000u + board.g * 0x100u + board.b;
          for (int sh : {16, 8, 0}) {
            const int d = std::abs(int((px[0][k] >> sh) & 255) - int((px[way][k] >> sh) & 255));
            if (d > worst) worst = d, at = k;
          }
        }
        EXPECT_LE(worst, 3) << (way == 2 ? "drawn first: " : "") << "at " << at % w << "," << at / w
                            << std::hex << ": " << px[way][at] << " in one target, " << px[0][at]
                            << " in two";
        EXPECT_GT(lit, w * h / 8);
      }
    }
    gl.reset();  // its textures go before the renderer they belong to
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!drawn) GTEST_SKIP() << "no OpenGL renderer";
}

}  // namespace
}  // namespace qm
