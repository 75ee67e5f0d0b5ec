#include "rename_lines.h"

std::vector<RenameLine> renameLinesOf(const std::string& strText) {
  std::vector<RenameLine> vRenames;
  bool fRenames = false;
  size_t ich = 0;
  for (size_t ichEnd; (ichEnd = strText.find('\n', ich)) != std::string::npos; ich = ichEnd + 1) {
    const std::string strLine = strText.substr(ich, ichEnd - ich);
    if (strLine.compare(0, 9, "Warning: ") == 0 || strLine.compare(0, 6, "Note: ") == 0)
      fRenames = strLine.find("system made") == std::string::npos &&
                 strLine.find("named twice") == std::string::npos;
    if (!fRenames)
      continue;
    // A line that gives no new name ends in what to do instead, "(... it)" or
    // "(... if converted)"; a rename ends in the new name, or in the name that
    // was taken.
    const auto endsWith = [&](const std::string& strEnd) {
      return strLine.size() >= strEnd.size() &&
             strLine.compare(strLine.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
    };
    if (endsWith(")") && !endsWith(" is taken)"))
      continue;
    const size_t ichArrow = strLine.rfind(" -> ");  // a new name holds no arrow; an old one may
    if (strLine.compare(0, 2, "  ") != 0 || ichArrow == std::string::npos)
      continue;
    const std::string strAfter = strLine.substr(ichArrow + 4);
    vRenames.push_back({strLine.substr(2, ichArrow - 2), strAfter.substr(0, strAfter.find(' '))});
  }
  return vRenames;
}
