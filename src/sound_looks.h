// What the sound files themselves hold, as far as the game cares: each listed
// file, read once (an Ogg Vorbis file whole, as the game's decoder reads it) and
// told as plain values. Every name is looked into, whatever the game makes of
// it, so that a file to be renamed is judged by its content in the same run;
// only the files that the system made are passed over.
#ifndef KESTRIMO_SOUND_LOOKS_H_
#define KESTRIMO_SOUND_LOOKS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "listing.h"
#include "sound_kind.h"
#include "sound_levels.h"

enum class SoundLookOutcome : uint8_t {
  kNotLooked,   // a file the system made, to be deleted
  kNotRegular,  // a device, FIFO or socket: passed over, not opened
  kFailed,      // could not be opened or read
  kRead,        // read; its kind and channels are known
};

struct SoundLook {
  SoundLookOutcome outcome = SoundLookOutcome::kNotLooked;
  SoundFacts facts;
};

// One look for each listed name, in the listing's order (a few bytes each, for a
// folder of a million names); the system's error of each file that could not be
// read, and where the damage begins in each damaged file that was read whole,
// by its place in the list.
struct SoundLooks {
  std::vector<SoundLook> vLooks;
  std::vector<std::pair<uint32_t, std::error_code>> vErrors;  // in the order of the places
  std::vector<std::pair<uint32_t, uint64_t>> vDamagedAt;      // in the order of the places
  // How loud each file is that the game plays and the decoder decoded.
  std::vector<std::pair<uint32_t, SoundLevels>> vLevels;  // in the order of the places
  // The places of the files read whose size is one of the sizes asked for
  // (vcbWanted), in order: the only ones that may be copies of those files.
  std::vector<uint32_t> viWantedSize;
};

// The value kept for the name at iName in one of the lists above, ordered by
// the places, or null; *pi moves on through the list as the names are met in
// order.
template <typename T>
const T* valueAt(const std::vector<std::pair<uint32_t, T>>& v, size_t* pi, uint32_t iName) {
  while (*pi < v.size() && v[*pi].first < iName)
    ++*pi;
  return *pi < v.size() && v[*pi].first == iName ? &v[*pi].second : nullptr;
}

// Reads each file that the game will look for, in the folder that the typed
// path lists: an Ogg Vorbis file whole, in pieces, any other only as far as its
// start tells its kind. A mono or stereo Vorbis file is decoded as it is read,
// and measured where the game plays it. A folder of more than a handful of
// names is read on a few threads; the result is the same as one thread would
// give. Throws std::bad_alloc when the memory runs out, on whichever thread.
// vcbWanted, in ascending order, are the sizes of the files that the name
// warnings would rename: each file read that has one of them is kept in
// viWantedSize, so that the look for copies asks the system about no file that
// was read. fnMeanwhile, where given, is called on the calling thread while
// the other threads read (one more of them reads in its place until it
// returns): work that needs no look into the files. What it throws is thrown
// again once every thread has ended. vfRegular, where given, is the listing's
// (FolderListing): a file that it saw to be regular is opened without another
// look at its type first.
SoundLooks lookIntoSoundFiles(const std::string& strFolderpath, const PackedNames& mszNames,
                              const std::vector<uint64_t>& vcbWanted = {},
                              const std::function<void()>& fnMeanwhile = {},
                              const std::vector<bool>& vfRegular = {});

#endif  // KESTRIMO_SOUND_LOOKS_H_
