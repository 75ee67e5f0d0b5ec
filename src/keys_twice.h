// Sounds named twice: two listed names whose keys the game reads as the same
// text. The game takes the keys of sounds.json as UTF-8, so keys that differ only
// in bytes that are no UTF-8 (each becomes U+FFFD) are the same sound to it.
#ifndef KESTRIMO_KEYS_TWICE_H_
#define KESTRIMO_KEYS_TWICE_H_

#include <string>

#include "listing.h"

// The warning about keys that more than one name gives, each with its names in
// list order; empty when every key is its own. A folder of plain names (ASCII,
// "<key>.ogg" with no other ".ogg" in it) costs one look at each name: two such
// names can only meet in a key if they are equal, which no folder allows.
std::string warnAboutKeysTwice(const EntryNames& mszNames);

#endif  // KESTRIMO_KEYS_TWICE_H_
