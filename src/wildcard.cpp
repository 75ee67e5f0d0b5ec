#include "wildcard.h"

bool matchesWildcard(std::string_view svPattern, std::string_view svName) {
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
  while (iPattern < svPattern.size() && svPattern[iPattern] == '*')
    ++iPattern;
  return iPattern == svPattern.size();
}
