// What the game will make of the sound files themselves: the files it will not
// play (not Ogg Vorbis, empty, damaged anywhere, more than two channels, not a
// file), the files that could not be read, the short stereo sounds, which play
// at the listener and are to be made mono, the long ones (music, ambience),
// which rightly do, and the sounds cut short, which play up to the cut. Made from the
// looks into the files (sound_looks.h) alone. A file whose name the name warnings
// tell to rename is left to its rename line, which says what else to do; only
// the notes name it, under the name it has.
#ifndef KESTRIMO_WARN_SOUND_FILES_H_
#define KESTRIMO_WARN_SOUND_FILES_H_

#include <cstddef>
#include <string>

#include "listing.h"
#include "sound_looks.h"

// The warnings and the notes about the looks, and how many files they name as
// ones the game will not play (for the run's closing summary).
struct SoundFileWarnings {
  std::string strText;    // each line ended by a line feed; empty when every file
                          // looked into is whole mono Ogg Vorbis
  size_t cNotPlayed = 0;  // all of them, not only the ones shown
  size_t cNotRead = 0;    // the files that could not be read
};

SoundFileWarnings warnAboutSoundFiles(const PackedNames& mszNames, const SoundLooks& looks);

#endif  // KESTRIMO_WARN_SOUND_FILES_H_
