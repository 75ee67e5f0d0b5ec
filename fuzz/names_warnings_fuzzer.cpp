// warnAboutNames on any list of names: the input's bytes, split at NUL bytes
// (which no file name can hold) into names.
//
// Whatever the names, the text must be UTF-8 that cannot steer a terminal (no
// control character but the line feed, no C1 or bidirectional control), and
// every rename it shows must be to a name the game takes, given to one file
// only, and not the name of another listed file in any letter case.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "entry_names.h"
#include "name_warnings.h"
#include "sound_name.h"
#include "utf8.h"
#include "warning_text.h"

namespace {

void check(bool fHolds, const char* szWhat) {
  if (!fHolds) {
    std::fprintf(stderr, "names warnings fuzzer: %s\n", szWhat);
    std::abort();
  }
}

void checkShownSafely(const std::string& strText) {
  for (size_t ich = 0; ich < strText.size();) {
    const Utf8Char ch = nextUtf8Char(strText, ich);
    check(ch.fValid, "the text is not UTF-8");
    check(ch.u == '\n' || (ch.u >= 0x20 && ch.u != 0x7f), "a control character is shown raw");
    check(!(ch.u >= 0x80 && ch.u <= 0x9f), "a C1 control is shown raw");
    check(ch.u != 0x200e && ch.u != 0x200f && !(ch.u >= 0x202a && ch.u <= 0x202e) &&
              !(ch.u >= 0x2066 && ch.u <= 0x2069),
          "a bidirectional control is shown raw");
    ich += ch.cb;
  }
}

void checkRenames(const std::string& strText, const std::vector<std::string>& vstrNames) {
  std::set<std::string> setLowerNames;
  for (const std::string& strName : vstrNames)
    setLowerNames.insert(lowerAscii(strName));
  std::set<std::string> setGiven;
  bool fRenames = false;
  size_t ich = 0;
  for (size_t ichEnd; (ichEnd = strText.find('\n', ich)) != std::string::npos; ich = ichEnd + 1) {
    const std::string strLine = strText.substr(ich, ichEnd - ich);
    // Only the warnings that rename show renames; a name elsewhere may hold
    // an arrow of its own.
    if (strLine.compare(0, 9, "Warning: ") == 0)
      fRenames = strLine.find("system made") == std::string::npos &&
                 strLine.find("named twice") == std::string::npos;
    if (!fRenames)
      continue;
    // A line that gives no new name ends in what to do instead, "(... it)";
    // a rename ends in the new name, or in the name that was taken.
    const auto endsWith = [&](const std::string& strEnd) {
      return strLine.size() >= strEnd.size() &&
             strLine.compare(strLine.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
    };
    if (endsWith(")") && !endsWith(" is taken)"))
      continue;
    const size_t ichArrow = strLine.rfind(" -> ");  // a new name holds no arrow; an old one may
    if (strLine.compare(0, 2, "  ") != 0 || ichArrow == std::string::npos)
      continue;
    const std::string strShownOld = strLine.substr(2, ichArrow - 2);
    std::string strNew = strLine.substr(ichArrow + 4);
    strNew = strNew.substr(0, strNew.find(' '));
    check(isGameSafeSound(strNew), "a rename is to a name that warns");
    check(setGiven.insert(strNew).second, "two files are renamed to one name");
    if (setLowerNames.count(strNew) > 0) {
      // Only the file itself may have that name, in another case.
      bool fSelf = false;
      for (const std::string& strName : vstrNames)
        fSelf = fSelf || (lowerAscii(strName) == strNew && shownName(strName) == strShownOld);
      check(fSelf, "a rename is to the name of another listed file");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
  const std::string strData(reinterpret_cast<const char*>(pbData), cbData);
  std::vector<std::string> vstrNames;
  std::set<std::string> setNames;  // a folder holds each name once
  size_t ich = 0;
  for (size_t ichNul; !strData.empty() && ich <= strData.size(); ich = ichNul + 1) {
    ichNul = std::min(strData.find('\0', ich), strData.size());
    const std::string strName = strData.substr(ich, ichNul - ich);
    if (!strName.empty() && setNames.insert(strName).second)
      vstrNames.push_back(strName);
  }
  const std::string strText = warnAboutNames(packEntryNames(vstrNames), Copies()).strText;
  checkShownSafely(strText);
  checkRenames(strText, vstrNames);
  check(strText.empty() || strText.compare(0, 9, "Warning: ") == 0,
        "the text does not begin with a warning");
  return 0;
}
