// The game's sounds, by the names the game uses for them.
#pragma once

#include "platform/audio.h"

namespace qm {

enum Snd : SoundId {
  sndExplosion,
  sndPause,
  sndClickDown,
  sndClickUp,
  sndWordAccepted,
  sndLetterSelect,
  sndWrong,
  sndStamp,
  sndSheep,
  sndCow,
  sndZombie,
  sndChicken,
  sndDuck,
  sndTransition,
  sndTickTock,
  sndMusic,
  sndNoWord,  // a soft "no" for a word the dictionary does not know
  kSoundCount
};

const char* sound_name(SoundId id);

}  // namespace qm
