/*
 * Builds a small tree in a temporary folder, lists it through different patterns, and checks the
 * names given, the subfolders counted and that no read error is reported. Names come back packed
 * in one string, so the tests unpack them first, and sort them where more than one may come back.
 * The last test needs no folder: it packs lists of names and walks them again.
 */
#include "listing.h"
#include "entry_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_name.h"
#include "folder.h"

namespace {

std::vector<std::string> unpack(const PackedNames& mszNames) {
  std::vector<std::string> vstrNames;
  // The views point into mszNames, so each name is copied to outlive it.
  forEachEntryName(mszNames, [&vstrNames](std::string_view sv) { vstrNames.emplace_back(sv); });
  return vstrNames;
}

// A listing comes in the platform's order, so it is sorted before it is compared.
std::vector<std::string> sorted(std::vector<std::string> vstr) {
  std::sort(vstr.begin(), vstr.end());
  return vstr;
}

// The folder a map maker might point the program at: sound files, one that is
// hidden, one of another kind, and a subfolder with a sound of its own.
class ListFolderEntries : public InTempFolder {
 protected:
  void SetUp() override {
    // The base runs first, as the relative paths below must land in its folder.
    InTempFolder::SetUp();
    fs::create_directory("Sounds");
    for (const char* sz : {"rain.ogg", "Thunder.OGG", ".hidden.ogg", "notes.txt"})
      writeFile(fs::path("Sounds") / sz, "");
    fs::create_directory("Sounds/ambient");
    writeFile("Sounds/ambient/wind.ogg", "");
    fs::create_directory("SoundsOld");
    writeFile("Soundscape.ogg", "");
  }
};

struct Case {
  const char* szLabel;
  const char* szPattern;  // under the test's folder, with "/" for the platform's separator
  // In byte order, capitals before small letters, to equal the sorted listing.
  std::vector<std::string> vstrExpected;
  size_t cSubfolders;
};

// "Sounds*" also matches the folders Sounds and SoundsOld, hence its count of 2; "Sounds/r*" does
// not match ambient, hence 0.
const Case kCases[] = {
    {"folder with a final separator lists its files, hidden ones too",
     "Sounds/*",
     {".hidden.ogg", "Thunder.OGG", "notes.txt", "rain.ogg"},
     1},
    {"folder without it lists the files beside it that begin with its name",
     "Sounds*",
     {"Soundscape.ogg"},
     2},
    {"a wildcard in the typed path narrows the listing", "Sounds/r*", {"rain.ogg"}, 0},
    {"a wildcard that matches a subfolder alone", "Sounds/amb*", {}, 1},
    {"missing folder", "Nowhere/*", {}, 0},
    {"a folder that holds nothing but dot and dot dot", "SoundsOld/*", {}, 0},
};

class ListFolderEntriesCases : public ListFolderEntries,
                               public ::testing::WithParamInterface<Case> {};

TEST_P(ListFolderEntriesCases, FollowsThePatternRule) {
  const Case& c = GetParam();
  std::string strPattern = (pathFolder_ / c.szPattern).string();
  std::replace(strPattern.begin(), strPattern.end(), '/',
               static_cast<char>(fs::path::preferred_separator));
  const FolderListing listing = listFolderEntries(strPattern.c_str());
  EXPECT_EQ(sorted(unpack(listing.mszNames)), c.vstrExpected);
  EXPECT_EQ(listing.report.cSubfolders, c.cSubfolders);
  // Holds for the missing folder too: it gives an empty list, not an error.
  EXPECT_FALSE(listing.report.eRead) << listing.report.eRead.message();
}

INSTANTIATE_TEST_SUITE_P(Cases, ListFolderEntriesCases, ::testing::ValuesIn(kCases), ByLabel());

TEST_F(ListFolderEntries, EmptyPatternListsTheWorkingDirectory) {
  const FolderListing listing = listFolderEntries("*");
  EXPECT_EQ(unpack(listing.mszNames), std::vector<std::string>{"Soundscape.ogg"});
  EXPECT_EQ(listing.report.cSubfolders, 2u);
}

TEST(PackedNames, PackAndWalkKeepEveryNameAndTheOrder) {
  // The empty name must not end the walk early, nor the repeated one be merged.
  const std::vector<std::string> vstrNames = {"b.ogg", "", "a.ogg", "b.ogg"};
  EXPECT_EQ(unpack(packEntryNames(vstrNames)), vstrNames);
  EXPECT_TRUE(unpack(packEntryNames({})).empty());
}

}  // namespace
