#include "game/loading.h"

#include "core/assets.h"
#include "core/sounds.h"
#include "persistence/settings.h"
#include "platform/renderer.h"

namespace qm {

void run_loading_step(Game& game, int step) {
  Globals& g = game.g;
  Renderer& r = game.renderer();
  if (step >= 0 && step <= 13) {
    for (const ImageEntry& e : loading_images()) {
      if (e.step != step) continue;
      SpriteLayout layout;
      layout.frames = e.frames;
      layout.density = e.density;
      layout.trim = e.trim;
      if (e.tile) {
        // Tiles are hit well inside their outline: the shape fitted to source pixels 24..231.
        layout.hit_shape = e.tile_shape;
        layout.hit_left = layout.hit_top = 24;
        layout.hit_right = layout.hit_bottom = 232;
      }
      g.sprites.*(e.slot) =
          r.sprite_from_alpha(e.global, game.asset(std::string("images/") + e.colour + ".png"),
                              game.asset(std::string("images/") + e.mask + ".png"), layout);
    }
    // The sounds too, a few a step: decoding them all before the first frame held the window blank.
    for (int id = step; id < kSoundCount; id += kLoadingBarSteps) game.load_sound(id);
    // The images drawn only later are decoded now too, a few a step, so a damaged one is found before
    // any round starts.
    const auto& lazy = lazy_images();
    for (size_t i = static_cast<size_t>(step); i < lazy.size(); i += kLoadingBarSteps) {
      std::string name = std::string("images/") + lazy[i].name;
      r.check_image(game.asset(name + ".png"), game.asset(name + "_mask.png"));
    }
  } else if (step == 14) {
    g.fonts.arialFont = r.font_add("arialFont", font_file(game, "Arial.ttf"), 18 * g.scale, false);
    g.fonts.vrindaFont = r.font_add("vrindaFont", font_file(game, "Vrinda.ttf"), 19 * g.scale, true);
    g.fonts.wordFont = r.font_add("wordFont", font_file(game, "Arial.ttf"), 18 * g.scale, true);
    g.fonts.meaningFont = r.font_add("meaningFont", font_file(game, "Arial.ttf"), 13 * g.scale, false);
  } else if (step == 15) {
    g.fonts.statsFont = r.font_add("statsFont", font_file(game, "AGENCYB.ttf"), 17 * g.scale, true);
    g.fonts.buttonFont = r.font_add("buttonFont", font_file(game, "Britanic.ttf"), 24 * g.scale, false);
  } else if (step == 16) {
    load_settings(game);
  }
}

}  // namespace qm
