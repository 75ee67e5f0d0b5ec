/*
 * Builds the name in one pass, holding each gap back until a kept character follows, so none ends
 * in "_".
 */
#include "case_name.h"

std::string caseName(std::string_view svLabel) {
  std::string strName;
  bool fGap = false;
  for (const char ch : svLabel) {
    const bool fKept =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (!fKept) {
      fGap = !strName.empty();
      continue;
    }
    if (fGap)
      strName += '_';
    fGap = false;
    strName += ch;
  }
  return strName;
}
