#include "wildcard.h"

#include <algorithm>

bool matchesWildcard(std::string_view svPattern, std::string_view svName) {
  // The pattern nearly always is "*" or a name's beginning and "*": the part
  // before the first "*" is matched directly, and a rest of nothing but "*"
  // matches whatever is left.
  const size_t cchHead = std::min(svPattern.find('*'), svPattern.size());
  if (svName.size() < cchHead)
    return false;
  for (size_t i = 0; i < cchHead; ++i) {
    if (svPattern[i] != '?' && svPattern[i] != svName[i])
      return false;
  }
  if (cchHead == svPattern.size())
    return svName.size() == cchHead;
  if (svPattern.find_first_not_of('*', cchHead) == std::string_view::npos)
    return true;

  size_t iPattern = cchHead;
  size_t iName = cchHead;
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
