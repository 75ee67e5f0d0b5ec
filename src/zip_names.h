// The sounds that a zip holds, told from its central directory alone: the names
// of its entries, read from the last bytes of the file, with nothing unpacked.
// A map maker who downloaded a zip of sounds is told to unpack it, and what it
// holds, in the same run.
#ifndef KESTRIMO_ZIP_NAMES_H_
#define KESTRIMO_ZIP_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How many bytes from a zip's end are read for its central directory: its
// end record with the longest comment, and the directory of a few thousand
// entries. A zip whose directory begins further back is told as a zip alone.
constexpr size_t kcbZipTail = 256 * 1024;

// A zip holding this many sounds or fewer has them named; more are counted.
constexpr size_t kcZipSoundsNamed = 5;

struct ZipSounds {
  bool fRead = false;  // its central directory was found whole in the bytes read
  size_t cSounds = 0;  // the entries that are sound files, by their names
  // The names of the first kcZipSoundsNamed of them, as the zip spells them
  // (the folders inside it left out), in the directory's order.
  std::vector<std::string> vstrSounds;
};

// What the zip holds, from svTail, the last bytes of a file of cbFile bytes
// (all of it when it is no longer than kcbZipTail). A sound is an entry whose
// name ends in the extension of a sound format (.ogg, .wav, .mp3, .flac, ...);
// macOS's "__MACOSX/" copies are none. Reads nothing outside svTail.
ZipSounds zipSoundsOf(std::string_view svTail, uint64_t cbFile);

#endif  // KESTRIMO_ZIP_NAMES_H_
