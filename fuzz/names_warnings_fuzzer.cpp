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
#include <set>
#include <string>
#include <vector>

#include "entry_names.h"
#include "fuzz_check.h"
#include "rename_lines.h"
#include "sound_name.h"
#include "utf8.h"
#include "warn_names.h"
#include "warn_text.h"

namespace {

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
  for (const RenameLine& rename : renameLinesOf(strText)) {
    check(isGameSafeSound(rename.strNew), "a rename is to a name that warns");
    check(setGiven.insert(rename.strNew).second, "two files are renamed to one name");
    if (setLowerNames.count(rename.strNew) > 0) {
      // Only the file itself may have that name, in another case.
      bool fSelf = false;
      for (const std::string& strName : vstrNames)
        fSelf = fSelf ||
                (lowerAscii(strName) == rename.strNew && shownName(strName) == rename.strShownOld);
      check(fSelf, "a rename is to the name of another listed file");
    }
  }
}

}  // namespace

const char kszFuzzTarget[] = "names warnings fuzzer";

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
