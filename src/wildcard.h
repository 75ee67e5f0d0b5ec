#ifndef KESTRIMO_WILDCARD_H_
#define KESTRIMO_WILDCARD_H_

#include <string_view>

// The last component of a search pattern: "*" matches any run of characters, the
// empty run included, "?" exactly one character, and every other character itself,
// byte for byte. Takes time proportional to the product of the two lengths at
// worst, however many "*" the pattern holds.
bool matchesWildcard(std::string_view svPattern, std::string_view svName);

#endif  // KESTRIMO_WILDCARD_H_
