#ifndef KESTRIMO_WILDCARD_H_
#define KESTRIMO_WILDCARD_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The last component of a search pattern, made ready once for the many names of a
// folder: "*" matches any run of characters, the empty run included, "?" exactly
// one character, and every other character itself, byte for byte. A character is
// what a UTF-8 reader takes as one (é is two bytes, a note sign four), or a
// single byte where the bytes are no UTF-8, so that "caf?.ogg" finds café.ogg as
// Windows finds it.
struct Wildcard {
  std::string strCompact;  // the wildcard with each run of "*" as one "*"
  // The fewest bytes a matching name has: each byte of the wildcard's letters,
  // and one for each "?".
  size_t cchFixed = 0;
  size_t cchTail = 0;  // the characters after the last "*" (of all, where there is none)
  // For each byte of strCompact, the length of the longest proper prefix of its
  // piece (the run between two "*") that ends there and is also the piece's
  // beginning: the table that lets a piece be found without looking back.
  std::vector<uint32_t> vcchBorder;
};

Wildcard makeWildcard(std::string_view svPattern);

// Linear in the name's length for any wildcard without "?" between two "*"; such
// a piece with "?" is looked for at each place in turn. A wildcard with more
// characters than the name, once its runs of "*" are one, is turned away at
// once, so a typed line of any length costs no more than the name.
bool matchesWildcard(const Wildcard& wildcard, std::string_view svName);

#endif  // KESTRIMO_WILDCARD_H_
