// How the player will hear the sounds that the game plays: the ones too quiet
// to be heard, the clipped ones, which crackle, the ones that hold only
// silence, and the long ones, which the game decodes whole before they play.
// Made from the levels measured in the looks (sound_looks.h) alone; a sound
// that is fine, or that the decoder could not measure, gets no word.
#ifndef KESTRIMO_WARN_HEARING_H_
#define KESTRIMO_WARN_HEARING_H_

#include <string>

#include "listing.h"
#include "sound_levels.h"
#include "sound_looks.h"

// Each line ended by a line feed; empty when every sound measured is fine.
std::string warnAboutHearing(const PackedNames& mszNames, const SoundLooks& looks);

// What the notes find in one sound.
enum HearingFault : unsigned {
  kHeardFine = 0,
  kTooQuiet = 1,
  kClipped = 2,
  kSilent = 4,
  kLong = 8,
};
unsigned hearingFaultsOf(const SoundLevels& levels);

#endif  // KESTRIMO_WARN_HEARING_H_
