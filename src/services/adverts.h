// When the game asks the advert services for something, and what it passes. The adverts themselves
// (the video network, interstitials, banners, the "more_games" event) belong to the platform.
#pragma once

namespace qm {

class Game;

// Start-up: on Android the video network is set up with the account's application and zone; on every
// system no video is due yet.
void setup_adverts(Game& game);
// The menu's creation: with adverts on, the banner slots 0 and 1 are hidden.
void hide_menu_banners(Game& game);
// Whether the round now loading takes part in the video draw: online, adverts on, more than two rounds
// finished in the player's lifetime and at least one since the game started.
bool video_draw_eligible(Game& game);
// The round loader's draw: when eligible, `showAd` becomes 1 with a chance of 15 in 100, else 0;
// otherwise it keeps the previous round's draw.
void draw_video_advert(Game& game);
// The game-over screen: the video for the zone when online, adverts on and the draw said so. `showAd`
// stays as it is for the next loader to decide. True when the video was asked for.
bool show_round_end_video(Game& game);
// The AD easter egg: an interstitial when the platform has one; neither the setting nor the network is
// looked at. True when one was shown.
bool show_interstitial(Game& game);

}  // namespace qm
