/*
 * Decides when adverts are requested and leaves showing them to the platform. The round-end video
 * depends on `showAd`, shared through the globals: setup clears it, the draw for a loading round
 * sets it, and the end of the round reads it.
 */
#include "services/adverts.h"

#include "core/game.h"
#include "platform/device.h"
#include "platform/services.h"
#include "services/identifiers.h"

namespace qm {

void setup_adverts(Game& game) {
  Globals& g = game.g;
  if (game.device().os() == OsKind::android) {
    g.AppId = advert_app_id();
    g.ZoneId = advert_zone_id();
    game.platform().adverts.video_setup(g.AppId, g.ZoneId, "");
  }
  g.showAd = 0;
}

void hide_menu_banners(Game& game) {
  if (game.g.settings.ads != 1) return;
  game.platform().adverts.banner_hide(0);
  game.platform().adverts.banner_hide(1);
}

bool video_draw_eligible(Game& game) {
  const Globals& g = game.g;
  return game.device().network_connected() && g.settings.ads == 1 && g.stats.gamesplayed > 2 &&
         g.gamesPlayedThisSession > 0;
}

void draw_video_advert(Game& game) {
  if (video_draw_eligible(game)) game.g.showAd = game.rules_random().random(100) < 15 ? 1 : 0;
}

bool show_round_end_video(Game& game) {
  const Globals& g = game.g;
  // Connection and setting are tested again, since either may have changed between the draw and
  // the end of the round.
  if (!game.device().network_connected() || g.settings.ads != 1 || g.showAd != 1) return false;
  game.platform().adverts.video_show(g.ZoneId);
  return true;
}

bool show_interstitial(Game& game) {
  Adverts& ads = game.platform().adverts;
  if (!ads.interstitial_available()) return false;
  ads.interstitial_show();
  return true;
}

}  // namespace qm
