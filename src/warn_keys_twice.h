// Sounds named twice: two listed names whose keys the game reads as the same
// text. The game takes the keys of sounds.json as UTF-8, so keys that differ only
// in bytes that are no UTF-8 (each becomes U+FFFD) are the same sound to it.
#ifndef KESTRIMO_WARN_KEYS_TWICE_H_
#define KESTRIMO_WARN_KEYS_TWICE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "listing.h"

// The warning about keys that more than one name gives, and how many names
// those keys have that do not already make the game drop sounds.json by a
// character it refuses (takesKeyOf).
struct KeysTwice {
  std::string strText;  // empty when every key is its own
  size_t cNamesNotRefused = 0;
};

// The warning lists each key with its names in list order. vsvOdd holds the
// names of the list that are not plain ASCII sounds (isPlainAsciiSound), in list
// order: only they can give a key that another name gives, since two plain ASCII
// names meet in a key only if they are the same name, which no folder holds. So
// a folder of plain names costs nothing here, and the rest costs one look-up a
// plain name.
KeysTwice warnAboutKeysTwice(const std::vector<std::string_view>& vsvOdd,
                             const PackedNames& mszNames);

#endif  // KESTRIMO_WARN_KEYS_TWICE_H_
