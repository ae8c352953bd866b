// What each easter egg must have started, checked on a round right after the egg was played. Shared by
// the tests that play the eggs through the simulator's `egg` command and by those that spell them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/sounds.h"
#include "effects/egg_visuals.h"
#include "effects/feedback.h"
#include "round/blast.h"
#include "round/easteregg.h"
#include "round/egg_effects.h"
#include "round/level.h"
#include "round/mode.h"
#include "support/answers.h"
#include "ui/popup.h"

namespace qm::test {

// Searches all the sounds listed, so other sounds playing at the same time do no harm. Gain is
// compared with a tolerance of 1e-9, and loop has to match as well: a looping sound is not found
// unless the caller passes true.
inline bool played(const Answer& s, const std::string& sound, double gain, bool loop = false) {
  for (const auto& p : s["sounds"])
    if (p["sound"] == sound && std::abs(p["gain"].get<double>() - gain) < 1e-9 && p["loop"] == loop)
      return true;
  return false;
}

// The edges count as inside.
inline bool on_board(const objLevel& lv, double x, double y) {
  return x >= lv.board_x && x <= lv.board_x + lv.board_width && y >= lv.board_y &&
         y <= lv.board_y + lv.board_height;
}

// `s` is the simulator's state right after the egg; `updates` is how many late updates (and own-velocity
// moves) its effect has had by then: none through `egg`, one when a spelled word set it off in the
// frame of the tap. No timer has counted down in either case.
inline void expect_started(Game& game, Egg egg, const Answer& s, int updates) {
  const double sc = game.scale(), W = game.W(), H = game.H(), gain = game.g.settings.soundVolume;
  // As a double it can enter the formulas below directly: each expected value is a starting value
  // plus the change per update times u, so u = 0 leaves the starting value.
  const double u = updates;
  objLevel* lv = game.find_any<objLevel>();
  // A failed ASSERT returns from this function only; the calling test carries on unless it checks
  // for the failure itself.
  ASSERT_NE(lv, nullptr);
  // An effect that is not listed reads as null with size 0, so the size assertions below fail with
  // a message, and they must come before the [0] reads.
  const auto& fx = s["effects"];
  switch (egg) {
    case Egg::sheep:
      EXPECT_TRUE(played(s, "sndSheep", gain));
      break;
    case Egg::cow:
      EXPECT_TRUE(played(s, "sndCow", gain));
      break;
    case Egg::duck:
      EXPECT_TRUE(played(s, "sndDuck", gain));
      break;
    case Egg::chicken:
      EXPECT_TRUE(played(s, "sndChicken", gain));
      break;
    case Egg::zombie:
    case Egg::explode: {
      // An equality rather than a plain expectation, so it also fails if explode plays the
      // zombie's sound.
      EXPECT_EQ(played(s, "sndZombie", gain), egg == Egg::zombie);
      auto blasts = game.all<objExplosion>();
      ASSERT_FALSE(blasts.empty());
      // The newest is the egg's; its point is a whole number of pixels into the board.
      const objExplosion* b = blasts.back();
      EXPECT_TRUE(on_board(*lv, b->x, b->y)) << b->x << "," << b->y;
      // The offset from the board's corner is tested, not b->x itself, because board_x may be
      // fractional.
      EXPECT_DOUBLE_EQ(b->x - lv->board_x, std::round(b->x - lv->board_x));
      EXPECT_DOUBLE_EQ(b->y - lv->board_y, std::round(b->y - lv->board_y));
      EXPECT_TRUE(played(s, "sndExplosion", gain));
      break;
    }
    case Egg::lightning: {
      auto strikes = game.all<objLightning>();
      ASSERT_FALSE(strikes.empty());
      const objLightning* l = strikes.back();
      // The strike sits on the board's top edge, with only its x free to vary across the width.
      EXPECT_DOUBLE_EQ(l->y, lv->board_y);
      EXPECT_GE(l->x, lv->board_x);
      EXPECT_LE(l->x, lv->board_x + lv->board_width);
      break;
    }
    case Egg::earthquake: {
      auto shakes = game.all<objShake>();
      ASSERT_EQ(shakes.size(), 1u);
      // A shake the word's own bomb started merges the quake; otherwise the quake's settings stand.
      if (game.all<objExplosion>().empty()) {
        EXPECT_DOUBLE_EQ(shakes[0]->amount, 3 * sc);
        EXPECT_EQ(shakes[0]->times, 10);
      }
      break;
    }
    case Egg::troll: {
      auto faces = game.all<objTrollface>();
      ASSERT_EQ(faces.size(), 1u);
      EXPECT_DOUBLE_EQ(faces[0]->x, W / 2);
      EXPECT_DOUBLE_EQ(faces[0]->y, H / 3);
      // With sc = 1, one update takes the scale from 1.5 to 1.43 and the alpha from -0.3 to -0.25.
      EXPECT_NEAR(faces[0]->scale, 1.5 * sc - 0.07 * sc * u, 1e-9);
      EXPECT_NEAR(faces[0]->alpha, -0.3 + 0.05 * u, 1e-9);
      EXPECT_EQ(faces[0]->fall, 1);
      break;
    }
    case Egg::rain:
      ASSERT_EQ(fx["objRain"].size(), 1u);
      EXPECT_EQ(fx["objRain"][0]["life"], 300);
      break;
    case Egg::snow:
      ASSERT_EQ(fx["objSnow"].size(), 1u);
      EXPECT_EQ(fx["objSnow"][0]["life"], 300);
      break;
    case Egg::blind: {
      bool black = false;
      // Other flashes may be present, so one black flash with the right alpha is enough: 10 before
      // any update, 9.9 after one.
      for (objFlash* f : game.all<objFlash>())
        if (f->colour == colours::black && std::abs(f->alpha - (10 - 0.1 * u)) < 1e-9) black = true;
      EXPECT_TRUE(black);
      bool stamp = false;
      // Messages are picked out of all entities by type and then by text, so other messages do not
      // disturb the check.
      for (Entity* e : game.everything())
        if (auto* m = dynamic_cast<objMessage*>(e); m && m->text == "Blinded!") {
          stamp = true;
          EXPECT_EQ(m->colour, colours::white);
          EXPECT_EQ(m->depth, -2000);
        }
      EXPECT_TRUE(stamp);
      break;
    }
    case Egg::advert:
      EXPECT_EQ(s["ads"]["interstitials"], 1);
      break;
    case Egg::motivation: {
      std::vector<std::string> texts;
      // Messages with empty text are left out. The comparison below is ordered, so it also relies
      // on everything() giving the three in the order listed.
      for (Entity* e : game.everything())
        if (auto* m = dynamic_cast<objMessage*>(e); m && !m->text.empty()) {
          texts.push_back(m->text);
          EXPECT_EQ(m->colour, colours::black);
        }
      EXPECT_EQ(texts, (std::vector<std::string>{"Keep it up!", "You can do it!", "Good job!"}));
      EXPECT_EQ(lv->messages.size(), 2u);  // the second and third wait their turn
      break;
    }
    case Egg::flappy: {
      auto birds = game.all<objFlappy>();
      ASSERT_EQ(birds.size(), 1u);
      const objFlappy* b = birds[0];
      // The step per update is twice velocity_x: with sc = 1 and one update, x is 10 while
      // velocity_x is 5.
      EXPECT_DOUBLE_EQ(b->x, 10 * sc * u);
      // The starting height is checked through ystart, since an update may already have changed y.
      // With H = 320 the range runs from about 106.67 to 212.67, in whole-pixel steps from H / 3.
      const double y0 = b->ystart;
      EXPECT_GE(y0, H / 3);
      EXPECT_LE(y0, H / 3 + std::floor(H / 3));
      EXPECT_DOUBLE_EQ(y0 - H / 3, std::round(y0 - H / 3));
      EXPECT_DOUBLE_EQ(b->velocity_x, 5 * sc);
      // Starts upwards, as y grows downwards: with sc = 1 the speed is -6, and -5.4 after one
      // update.
      EXPECT_NEAR(b->velocity_y, -6 * sc + 0.6 * sc * u, 1e-9);
      EXPECT_EQ(b->timer(objFlappy::flap_timer), 15);
      break;
    }
    case Egg::heart: {
      auto hearts = game.all<objHeartEffect>();
      ASSERT_EQ(hearts.size(), 1u);
      EXPECT_DOUBLE_EQ(hearts[0]->x, W / 2);
      EXPECT_DOUBLE_EQ(hearts[0]->y, H / 2);
      // With sc = 1, one update grows the scale from 0.25 to 0.27 and lowers the alpha from 3 to
      // 2.9.
      EXPECT_NEAR(hearts[0]->scale, 0.25 * sc + 0.02 * sc * u, 1e-9);
      EXPECT_NEAR(hearts[0]->alpha, 3 - 0.1 * u, 1e-9);
      EXPECT_EQ(hearts[0]->colour, Colour::rgb(255, 128, 128));
      break;
    }
    case Egg::portal: {
      ASSERT_EQ(fx["objPortalIn"].size(), 1u);
      ASSERT_EQ(fx["objPortalOut"].size(), 1u);
      const auto& in = fx["objPortalIn"][0];
      const auto& out = fx["objPortalOut"][0];
      EXPECT_EQ(in["life"], 180);
      // The entrance lies near the board's bottom edge and the exit near its top.
      EXPECT_DOUBLE_EQ(in["y"].get<double>(), lv->board_y + lv->board_height - 40 * sc);
      EXPECT_DOUBLE_EQ(out["y"].get<double>(), lv->board_y + 64 * sc);
      for (const auto* p : {&in, &out}) {
        // Measured from a margin of 64 * sc inside the left edge. With sc = 1 and a board 400
        // wide, off runs from 0 to 272, so the portal's x stays between 64 and 336 and keeps the
        // same margin on the right.
        const double off = (*p)["x"].get<double>() - lv->board_x - 64 * sc;
        EXPECT_GE(off, 0);
        EXPECT_LE(off, lv->board_width - 128 * sc);
        EXPECT_DOUBLE_EQ(off, std::round(off));
      }
      break;
    }
    case Egg::quote: {
      ASSERT_EQ(s["popups"].size(), 1u);
      const auto& p = s["popups"][0];
      EXPECT_EQ(p["title"], "Influential Quote");
      EXPECT_EQ(p["button"], "Thanks!");
      const auto& q = egg_quotes();
      // Any quote from the table will do, as long as the body matches it exactly.
      EXPECT_NE(std::find(q.begin(), q.end(), p["body"].get<std::string>()), q.end());
      // The enum is turned into its underlying number by Answer's enum constructor, then compared
      // with the number in the state.
      EXPECT_EQ(s["state"], State::paused);
      break;
    }
    case Egg::fire:
      break;
    case Egg::freeze:
      ASSERT_EQ(fx["objFreeze"].size(), 1u);
      EXPECT_EQ(fx["objFreeze"][0]["life"], 300);
      EXPECT_TRUE(s["physics"]["paused"]);
      // The last argument asks for a looping sound; a single play of it would not pass.
      EXPECT_TRUE(played(s, "sndTickTock", gain, true));
      break;
    case Egg::reverse: {
      ASSERT_EQ(fx["objReverse"].size(), 1u);
      EXPECT_EQ(fx["objReverse"][0]["life"], 1800);
      EXPECT_DOUBLE_EQ(s["physics"]["gravity"][0].get<double>(), 0);
      // Negative gravity pulls towards smaller y, that is up the screen, and the next check
      // accordingly expects new letters to be created at the board's bottom edge.
      EXPECT_NEAR(s["physics"]["gravity"][1].get<double>(), -8 * sc, 1e-4);
      EXPECT_DOUBLE_EQ(s["rules"]["letter_create_y"].get<double>(), lv->board_y + lv->board_height);
      break;
    }
  }
}

// The shortest word of each row of the table.
inline std::string shortest_word(Egg egg) {
  // Empty doubles as "nothing found yet", and is what the caller gets for an egg with no word in
  // the table. The comparison is strict, so among words of equal length the first listed wins.
  std::string best;
  for (const EggWord& w : egg_words())
    if (w.egg == egg && (best.empty() || std::string(w.word).size() < best.size())) best = w.word;
  return best;
}

}  // namespace qm::test
