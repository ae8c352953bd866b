/*
 * Turns a sound id into its name, with "?" for an id out of range.
 */
#include "core/sounds.h"

namespace qm {

const char* sound_name(SoundId id) {
  // In the order of Snd: a sound added there without a name here shifts or leaves a null entry.
  static const char* const names[kSoundCount] = {
      "sndExplosion", "sndPause",      "sndClickDown", "sndClickUp", "sndWordAccepted", "sndLetterSelect",
      "sndWrong",     "sndStamp",      "sndSheep",     "sndCow",     "sndZombie",       "sndChicken",
      "sndDuck",      "sndTransition", "sndTickTock",  "sndMusic",   "sndNoWord"};
  return id >= 0 && id < kSoundCount ? names[id] : "?";
}

}  // namespace qm
