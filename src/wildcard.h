#ifndef KESTRIMO_WILDCARD_H_
#define KESTRIMO_WILDCARD_H_

#include <cstddef>
#include <string>
#include <string_view>

// The last component of a search pattern, made ready once for the many names of a
// folder: "*" matches any run of characters, the empty run included, "?" exactly
// one character, and every other character itself, byte for byte.
struct Wildcard {
  std::string strCompact;  // the wildcard with each run of "*" as one "*"
  size_t cchFixed = 0;     // its characters other than "*": a name must be as long
};

Wildcard makeWildcard(std::string_view svPattern);

// Takes time in the name's length times the pattern's at worst; a pattern longer
// than twice the name, once its runs of "*" are one, is turned away before it is
// looked at, so a typed line of any length costs no more than the name.
bool matchesWildcard(const Wildcard& wildcard, std::string_view svName);

#endif  // KESTRIMO_WILDCARD_H_
