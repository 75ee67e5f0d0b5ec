#include "listing.h"
#include "entry_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "folder.h"

namespace {

std::vector<std::string> unpack(const EntryNames& mszNames) {
  std::vector<std::string> vstrNames;
  forEachEntryName(mszNames, [&vstrNames](std::string_view sv) { vstrNames.emplace_back(sv); });
  return vstrNames;
}

std::vector<std::string> sorted(std::vector<std::string> vstr) {
  std::sort(vstr.begin(), vstr.end());
  return vstr;
}

// The folder a map maker might point the program at: sound files, one that is
// hidden, one of another kind, and a subfolder with a sound of its own.
class ListFolderEntries : public InTempFolder {
 protected:
  void SetUp() override {
    InTempFolder::SetUp();
    fs::create_directory("Sounds");
    for (const char* sz : {"rain.ogg", "Thunder.OGG", ".hidden.ogg", "notes.txt"})
      writeFile(fs::path("Sounds") / sz, "");
    fs::create_directory("Sounds/ambient");
    writeFile("Sounds/ambient/wind.ogg", "");
    fs::create_directory("SoundsOld");
    writeFile("Soundscape.ogg", "");
  }
  std::string folder(const std::string& str) {
    return (pathFolder_ / str).string();
  }
};

TEST_F(ListFolderEntries, FollowsThePatternRule) {
  struct Case {
    const char* szLabel;
    std::string chFolderpath;
    std::vector<std::string> vstrExpected;
    size_t cSubfolders;
  };
  const std::string strSep(1, fs::path::preferred_separator);
  const Case cases[] = {
      {"folder with a final separator lists its files, hidden ones too",
       folder("Sounds") + strSep + "*",
       {".hidden.ogg", "Thunder.OGG", "notes.txt", "rain.ogg"},
       1},
      {"folder without it lists the files beside it that begin with its name",
       folder("Sounds") + "*",
       {"Soundscape.ogg"},
       2},
      {"a wildcard in the typed path narrows the listing",
       folder("Sounds") + strSep + "r*",
       {"rain.ogg"},
       0},
      {"missing folder", folder("Nowhere") + strSep + "*", {}, 0},
      {"folder of nothing but subfolders", folder("Sounds") + strSep + "ambient*", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    ListingReport report;
    EXPECT_EQ(sorted(unpack(listFolderEntries(c.chFolderpath, &report))), c.vstrExpected);
    EXPECT_EQ(report.cSubfolders, c.cSubfolders);
    EXPECT_FALSE(report.fReadFailed);
  }
}

TEST_F(ListFolderEntries, EmptyPatternListsTheWorkingDirectory) {
  EXPECT_EQ(unpack(listFolderEntries("*")), std::vector<std::string>{"Soundscape.ogg"});
}

TEST(EntryNames, PackAndWalkKeepEveryNameAndTheOrder) {
  const std::vector<std::string> vstrNames = {"b.ogg", "", "a.ogg", "b.ogg"};
  EXPECT_EQ(unpack(packEntryNames(vstrNames)), vstrNames);
  EXPECT_TRUE(unpack(packEntryNames({})).empty());
}

}  // namespace
