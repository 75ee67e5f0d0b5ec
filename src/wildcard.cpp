#include "wildcard.h"

Wildcard makeWildcard(std::string_view svPattern) {
  Wildcard wildcard;
  wildcard.strCompact.reserve(svPattern.size());
  for (const char ch : svPattern) {
    if (ch != '*')
      ++wildcard.cchFixed;
    else if (!wildcard.strCompact.empty() && wildcard.strCompact.back() == '*')
      continue;
    wildcard.strCompact += ch;
  }
  return wildcard;
}

bool matchesWildcard(const Wildcard& wildcard, std::string_view svName) {
  // Every character but "*" takes one of the name's: a longer pattern cannot
  // match, and the rest of the pattern, runs of "*" being one, is at most twice
  // as long as the name.
  if (wildcard.cchFixed > svName.size())
    return false;
  const std::string_view svPattern = wildcard.strCompact;
  // What nearly every typed line ends in: a folder and its separator.
  if (svPattern == "*")
    return true;
  size_t iPattern = 0;
  size_t iName = 0;
  // Where the last "*" stood, and the name position it was last tried against.
  // Backtracking only to the latest "*" is enough: whatever an earlier "*" could
  // absorb, the latest one can absorb as well.
  size_t iStar = std::string_view::npos;
  size_t iStarName = 0;
  while (iName < svName.size()) {
    if (iPattern < svPattern.size() && svPattern[iPattern] == '*') {
      iStar = iPattern++;
      iStarName = iName;
    } else if (iPattern < svPattern.size() &&
               (svPattern[iPattern] == '?' || svPattern[iPattern] == svName[iName])) {
      ++iPattern;
      ++iName;
    } else if (iStar != std::string_view::npos) {
      iPattern = iStar + 1;
      iName = ++iStarName;
    } else {
      return false;
    }
  }
  // The name is used up: what is left of the pattern must be one "*" at most.
  if (iPattern < svPattern.size() && svPattern[iPattern] == '*')
    ++iPattern;
  return iPattern == svPattern.size();
}
