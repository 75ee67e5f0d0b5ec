// The advice of the name warnings, read back as a map maker follows it.
#include "entry_names.h"
#include "warn_names.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "rename_lines.h"
#include "sound_name.h"

namespace {

// The renames are read back as the advice test and the fuzz target read them:
// every one that is shown, the old name as shown, and none from the warnings
// that rename nothing, nor from a line that tells a file to go.
TEST(WarnAboutNamesAdvice, RenamesReadBackAsShown) {
  const std::string strText =
      warnAboutNames(packEntryNames({"Ambient Rain.ogg", "a", "a.ogg", "x -> y.OGG", "Thumbs.db",
                                     "b c.wav", "B C.mp3"}),
                     Copies())
          .strText;
  const std::vector<RenameLine> vRenames = renameLinesOf(strText);
  std::vector<std::string> vstrRead;
  for (const RenameLine& rename : vRenames)
    vstrRead.push_back(rename.strShownOld + " => " + rename.strNew);
  const std::vector<std::string> vstrExpected = {"Ambient Rain.ogg => ambient_rain.ogg",
                                                 "x -> y.OGG => x-y.ogg", "b c.wav => b_c.ogg",
                                                 "B C.mp3 => b_c_2.ogg"};
  EXPECT_EQ(vstrRead, vstrExpected) << strText;
}

// Followed to the letter, the advice leaves a folder that gives no warning:
// renamed files, converted files under the name shown, system files deleted.
TEST(WarnAboutNamesAdvice, LeavesAFolderWithoutWarningWhenFollowed) {
  const std::vector<std::string> vstrParts = {
      "a", "B", " ",  ".ogg", ".OGG",         "_",       "-",       ".",  "\xc3\xa9", "\xff",
      "x", "2", "._", ".mp3", "\xe9\x9b\xa8", "sound_1", "Sound_2", " - "};
  std::mt19937 rng(20261222);
  for (int iFolder = 0; iFolder < 2000; ++iFolder) {
    std::set<std::string> setNames;
    const size_t cNames = 1 + rng() % 8;
    while (setNames.size() < cNames) {
      std::string strName;
      for (size_t cParts = 1 + rng() % 4; cParts > 0; --cParts)
        strName += vstrParts[rng() % vstrParts.size()];
      setNames.insert(strName);
    }
    const std::vector<std::string> vstrNames(setNames.begin(), setNames.end());
    const std::string strText = warnAboutNames(packEntryNames(vstrNames), Copies()).strText;
    SCOPED_TRACE(strText);
    // Every name that a warning shows goes: renamed, converted or deleted.
    std::set<std::string> setAfter;
    for (const std::string& strName : vstrNames) {
      if (isGameSafeSound(strName))
        setAfter.insert(strName);
    }
    for (const RenameLine& rename : renameLinesOf(strText)) {
      const std::string& strNew = rename.strNew;
      EXPECT_TRUE(hasOnlyGameCharacters(strNew) && isPlainSound(strNew)) << strNew;
      EXPECT_TRUE(strNew.find("__") == std::string::npos &&
                  strNew.find("_-_") == std::string::npos && strNew.front() != '_' &&
                  strNew.find("_.ogg") == std::string::npos)
          << strNew << " reads badly";
      EXPECT_TRUE(setAfter.insert(strNew).second) << strNew << " meets a name";
    }
    const std::vector<std::string> vstrAfter(setAfter.begin(), setAfter.end());
    EXPECT_EQ(warnAboutNames(packEntryNames(vstrAfter), Copies()).strText, "");
    // No two names left are one file where letter case does not count.
    std::set<std::string> setLower;
    for (const std::string& strAfter : vstrAfter) {
      const std::string str = lowerAscii(strAfter);
      EXPECT_TRUE(setLower.insert(str).second) << str;
    }
  }
}

}  // namespace
