// What the game will make of the sound files themselves: the files it will not
// play (not Ogg Vorbis, empty or damaged), the files that could not be read, and
// the sounds with more than one channel, which play at the listener. Made from
// the looks into the files (sound_looks.h) alone.
#ifndef KESTRIMO_WARN_SOUND_FILES_H_
#define KESTRIMO_WARN_SOUND_FILES_H_

#include <cstddef>
#include <string>

#include "listing.h"
#include "sound_looks.h"

// The warnings and the note about the looks, each line ended by a line feed;
// empty when every file looked into is mono Ogg Vorbis. cNotPlayed counts the
// files that the game will not play, for the summary.
struct SoundWarnings {
  std::string strText;
  size_t cNotPlayed = 0;
};
SoundWarnings warnAboutSoundFiles(const PackedNames& mszNames, const SoundLooks& looks);

#endif  // KESTRIMO_WARN_SOUND_FILES_H_
