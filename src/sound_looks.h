// What the sound files themselves hold, as far as the game cares: the start of
// each file that the game will look for, read once and told as plain values.
// Only the names that the game will look for are looked into: plain
// "<key>.ogg" with game-safe characters; the others are warned about by name.
#ifndef KESTRIMO_SOUND_LOOKS_H_
#define KESTRIMO_SOUND_LOOKS_H_

#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "listing.h"
#include "sound_kind.h"

enum class SoundLookOutcome : uint8_t {
  kNotLooked,   // a name the game will not look for
  kNotRegular,  // a device, FIFO or socket: passed over, not opened
  kFailed,      // could not be opened or read
  kRead,        // read; its kind and channels are known
};

struct SoundLook {
  SoundLookOutcome outcome = SoundLookOutcome::kNotLooked;
  SoundFacts facts;
};

// One look for each listed name, in the listing's order, and the system's error
// of each file that could not be read, by its place in the list.
struct SoundLooks {
  std::vector<SoundLook> vLooks;
  std::vector<std::pair<uint32_t, std::error_code>> vErrors;  // in the order of the places
};

// Reads the start of each file that the game will look for, in the folder that
// the typed path lists. Large folders are read on a few threads; the result is
// the same as one thread would give.
SoundLooks lookIntoSoundFiles(const std::string& strFolderpath, const PackedNames& mszNames);

#endif  // KESTRIMO_SOUND_LOOKS_H_
