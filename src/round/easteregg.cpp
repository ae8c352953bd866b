/*
 * Turns a played word into a joke effect on the running round. easteregg passes the word to
 * egg_for, which normalises it and scans the table; a word that isn't there ends the call with
 * nothing done. On a match, start creates the effect, taking the board's position and size from
 * objLevel, and the achievement follows. Effects are mostly objects that live on by themselves
 * after start returns, so nothing here keeps track of them.
 */
#include "round/easteregg.h"

#include <cctype>

#include "core/depths.h"
#include "core/helpers.h"
#include "core/sounds.h"
#include "effects/egg_visuals.h"
#include "effects/feedback.h"
#include "round/blast.h"
#include "round/egg_effects.h"
#include "round/level.h"
#include "services/achievements.h"
#include "services/adverts.h"
#include "ui/popup.h"

namespace qm {

// Entries are compared with words that have already been normalised, so a new one must be upper
// case and must not end in S, or it could never match. Plurals need no row of their own: "ducks"
// arrives as DUCK.
const std::vector<EggWord>& egg_words() {
  static const std::vector<EggWord> table = {
      {"BAA", Egg::sheep},
      {"SHEEP", Egg::sheep},
      {"MOO", Egg::cow},
      {"COW", Egg::cow},
      {"QUACK", Egg::duck},
      {"DUCK", Egg::duck},
      {"COCK", Egg::chicken},
      {"COCKEREL", Egg::chicken},
      {"CHICKEN", Egg::chicken},
      {"ZOMBIE", Egg::zombie},
      {"EXPLODE", Egg::explode},
      {"EXPLOSION", Egg::explode},
      {"LIGHTNING", Egg::lightning},
      {"EARTHQUAKE", Egg::earthquake},
      {"TROLL", Egg::troll},
      {"TROLLFACE", Egg::troll},
      {"RAIN", Egg::rain},
      {"RAINING", Egg::rain},
      {"SNOW", Egg::snow},
      {"SNOWING", Egg::snow},
      {"BLIND", Egg::blind},
      {"BLINDED", Egg::blind},
      {"AD", Egg::advert},
      {"ADVERT", Egg::advert},
      {"ADVERTISEMENT", Egg::advert},
      {"MOTIVATION", Egg::motivation},
      {"MOTIVATIONAL", Egg::motivation},
      {"FLAPPY", Egg::flappy},
      {"HEART", Egg::heart},
      {"LOVE", Egg::heart},
      {"LOVER", Egg::heart},
      {"LOVING", Egg::heart},
      {"PORTAL", Egg::portal},
      {"INFLUENTIAL", Egg::quote},
      {"INSPIRATIONAL", Egg::quote},
      {"QUOTE", Egg::quote},
      {"FIRE", Egg::fire},
      {"BURN", Egg::fire},
      {"BURNING", Egg::fire},
      {"FREEZE", Egg::freeze},
      {"FROZEN", Egg::freeze},
      {"FREEZING", Egg::freeze},
      {"REVERSE", Egg::reverse},
      {"REVERSED", Egg::reverse},
      {"REVERSING", Egg::reverse},
      {"REVERSAL", Egg::reverse},
  };
  return table;
}

// The count is part of the return type, so adding a quote means changing the 6 in the header as
// well; the pop-up's pick follows size() by itself.
const std::array<const char*, 6>& egg_quotes() {
  // Well-known lines by authors long gone, short enough for the pop-up's 30 columns.
  static const std::array<const char*, 6> quotes = {
      "The journey of a thousand#miles begins with a#single step.##- Lao Tzu",
      "Well done is#better than#well said.##- Benjamin Franklin",
      "Genius is one percent#inspiration, ninety-nine#percent perspiration.##- Thomas Edison",
      "Nothing great was#ever achieved without#enthusiasm.##- Ralph Waldo Emerson",
      "Do what you can,#with what you have,#where you are.##- Theodore Roosevelt",
      "While we are#postponing,#life speeds by.#- Seneca",
  };
  return quotes;
}

std::string normalise_egg_word(const std::string& word) {
  std::string w = word;
  // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast to unsigned char first.
  for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // back() on an empty string is undefined, so emptiness is tested first; an empty word stays
  // empty.
  if (!w.empty() && w.back() == 'S') w.pop_back();
  return w;
}

std::optional<Egg> egg_for(const std::string& word) {
  const std::string w = normalise_egg_word(word);
  for (const EggWord& e : egg_words())
    if (w == e.word) return e.egg;
  return std::nullopt;
}

namespace {
// Picks a whole-pixel offset from the board's top left corner: with board_x = 16 and a draw of
// 100, the blast is centred at x = 116.
void random_explosion(Game& game, const objLevel& lv) {
  Random& rnd = game.rules_random();
  const double x = lv.board_x + rnd.irandom(static_cast<int>(lv.board_width));
  const double y = lv.board_y + rnd.irandom(static_cast<int>(lv.board_height));
  game.create<objExplosion>(x, y);
}

void start(Game& gm, Egg egg, const objLevel& lv) {
  Random& rnd = gm.rules_random();
  const double s = gm.scale(), W = gm.W(), H = gm.H();
  switch (egg) {
    case Egg::sheep:
      audio_play(gm, sndSheep, 1);
      break;
    case Egg::cow:
      audio_play(gm, sndCow, 1);
      break;
    case Egg::duck:
      audio_play(gm, sndDuck, 1);
      break;
    case Egg::chicken:
      audio_play(gm, sndChicken, 1);
      break;
    case Egg::zombie:
      audio_play(gm, sndZombie, 1);
      random_explosion(gm, lv);
      break;
    case Egg::explode:
      random_explosion(gm, lv);
      break;
    case Egg::lightning:
      // Only the column is random; the bolt is always placed on the board's top edge.
      gm.create<objLightning>(lv.board_x + rnd.irandom(static_cast<int>(lv.board_width)), lv.board_y);
      break;
    case Egg::earthquake: {
      // A shake already running takes this one in and keeps its own settings.
      auto* shake = gm.create<objShake>(0, 0);
      if (shake->alive()) {
        shake->amount = 3 * s;
        shake->times = 10;
      }
      break;
    }
    case Egg::troll:
      gm.create<objTrollface>(W / 2, H / 3);
      break;
    case Egg::rain:
      gm.create<objRain>(0, 0);
      break;
    case Egg::snow:
      gm.create<objSnow>(0, 0);
      break;
    case Egg::blind:
      flash(gm, 10, colours::black);
      display_message(gm, "Blinded!", colours::white)->depth = depth::blinded;
      break;
    case Egg::advert:
      show_interstitial(gm);
      break;
    case Egg::motivation:
      for (const char* text : {"Keep it up!", "You can do it!", "Good job!"})
        display_message(gm, text, colours::black);
      break;
    case Egg::flappy:
      // The height falls in the screen's middle third: with H = 480 it starts at 160 and adds up
      // to 160.
      gm.create<objFlappy>(0, H / 3 + gm.looks_random().irandom(static_cast<int>(H / 3)));
      break;
    case Egg::heart:
      gm.create<objHeartEffect>(W / 2, H / 2);
      break;
    case Egg::portal: {
      // Keeps both portals 64 x scale clear of the side edges. On a board 288 wide at scale 1 the
      // span is 160, so each lands between 64 and 224 from the left edge. Entry and exit draw
      // separately, so they seldom line up.
      const int span = static_cast<int>(lv.board_width - 128 * s);
      const double in_x = lv.board_x + 64 * s + rnd.irandom(span);
      gm.create<objPortalIn>(in_x, lv.board_y + lv.board_height - 40 * s);
      const double out_x = lv.board_x + 64 * s + rnd.irandom(span);
      gm.create<objPortalOut>(out_x, lv.board_y + 64 * s);
      break;
    }
    case Egg::quote: {
      auto* p = gm.create<objPopUp>(W / 2, H / 2);
      p->title = "Influential Quote";
      // The last index, not the count, is passed to irandom, which keeps the pick within the
      // array.
      p->body = egg_quotes()[gm.looks_random().irandom(static_cast<int>(egg_quotes().size()) - 1)];
      p->button = "Thanks!";
      break;
    }
    case Egg::fire:
      break;
    case Egg::freeze:
      gm.create<objFreeze>(0, 0);
      break;
    case Egg::reverse:
      // Works as a switch: with a reversal running, the word ends it, and objReverse's on_destroy
      // puts back the normal walls and gravity. This also keeps a second reversal from being
      // stacked on the first.
      if (objReverse* r = gm.find_any<objReverse>())
        gm.destroy(r);
      else
        gm.create<objReverse>(0, 0);
      break;
  }
}
}  // namespace

void easteregg(Game& game, const std::string& word) {
  const std::optional<Egg> egg = egg_for(word);
  if (!egg) return;
  if (const objLevel* lv = game.find_any<objLevel>()) start(game, *egg, *lv);
  // Depends on the match alone, whichever effect the word has.
  complete_achievement(game, Achievement::easter_egg);
}

}  // namespace qm
