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

// The path of a subfolder as the report gives it: its names joined by the
// platform's separator.
std::string nativePath(std::string str) {
  std::replace(str.begin(), str.end(), '/', static_cast<char>(fs::path::preferred_separator));
  return str;
}

std::vector<std::string> subfolderLines(const ListingReport& report) {
  std::vector<std::string> vstr;
  for (const Subfolder& subfolder : report.vSubfolders)
    vstr.push_back(subfolder.strPath + " " + std::to_string(subfolder.cSounds));
  return vstr;
}

// Subfolders at every depth are named in one run, the nearer first and each
// after its parent, with the sound files in each counted by their names.
TEST_F(ListFolderEntries, NamesTheSubfoldersAtEveryDepthWithTheirSounds) {
  fs::create_directories("Sounds/ambient/night/owls");
  fs::create_directories("Sounds/extras");
  for (const char* sz :
       {"ambient/night/cricket.wav", "ambient/night/owls/hoot.ogg", "ambient/night/owls/Hoot 2.MP3",
        "ambient/night/owls/credits.txt", "extras/readme.md"})
    writeFile(fs::path("Sounds") / sz, "");
  const FolderListing listing = listFolderEntries(nativePath("Sounds/*").c_str());
  EXPECT_EQ(listing.report.cSubfolders, 2u);
  EXPECT_EQ(listing.report.cSubfoldersMet, 4u);
  const std::vector<std::string> vstrExpected = {
      nativePath("ambient 1"), nativePath("ambient/night 1"), nativePath("ambient/night/owls 2"),
      nativePath("extras 0")};
  EXPECT_EQ(subfolderLines(listing.report), vstrExpected);
  EXPECT_EQ(sorted(unpack(listing.mszNames)),
            (std::vector<std::string>{".hidden.ogg", "Thunder.OGG", "notes.txt", "rain.ogg"}));
}

// A folder of many folders costs a bounded number of listings, and so does a
// chain deeper than the bound: the folders beyond are counted where they
// were met, not looked into.
TEST_F(ListFolderEntries, LooksIntoABoundedNumberOfFoldersToABoundedDepth) {
  for (size_t i = 0; i < kcSubfoldersKept + 5; ++i)
    fs::create_directories(fs::path("Many") / ("f" + std::to_string(i)));
  const FolderListing many = listFolderEntries(nativePath("Many/*").c_str());
  EXPECT_EQ(many.report.vSubfolders.size(), kcSubfoldersKept);
  EXPECT_EQ(many.report.cSubfoldersMet, kcSubfoldersKept + 5);

  fs::path pathDeep = "Deep";
  for (size_t i = 0; i < kcSubfolderDepthMost + 3; ++i)
    pathDeep /= "d";
  fs::create_directories(pathDeep);
  const FolderListing deep = listFolderEntries(nativePath("Deep/*").c_str());
  EXPECT_EQ(deep.report.vSubfolders.size(), kcSubfolderDepthMost);
  EXPECT_EQ(deep.report.cSubfoldersMet, kcSubfolderDepthMost + 1);
}

// A link that leads back up is looked into no more: the folder it leads to
// was looked into already.
TEST_F(ListFolderEntries, ALinkBackUpIsNoLoop) {
  fs::create_directories("Sounds/extras");
  std::error_code e;
  fs::create_directory_symlink(fs::absolute("Sounds"), fs::path("Sounds/extras/back"), e);
  if (e)
    GTEST_SKIP() << "no folder link could be made here: " << e.message();
  const FolderListing listing = listFolderEntries(nativePath("Sounds/*").c_str());
  EXPECT_EQ(subfolderLines(listing.report),
            (std::vector<std::string>{nativePath("ambient 1"), nativePath("extras 0")}));
  EXPECT_EQ(listing.report.cSubfoldersMet, 2u);
}

TEST(PackedNames, PackAndWalkKeepEveryNameAndTheOrder) {
  // The empty name must not end the walk early, nor the repeated one be merged.
  const std::vector<std::string> vstrNames = {"b.ogg", "", "a.ogg", "b.ogg"};
  EXPECT_EQ(unpack(packEntryNames(vstrNames)), vstrNames);
  EXPECT_TRUE(unpack(packEntryNames({})).empty());
}

}  // namespace
