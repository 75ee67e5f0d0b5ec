/*
 * Checks lookForCopies and findCopy against real files written into a temporary folder. Each case
 * of the table is written out, its names are packed in list order and passed through sortNames and
 * namesToRename, and the pairs found must equal the expected ones, once without the sound looks
 * and once with them. Two further tests stand outside the table: one hands in looks made by hand
 * to show which files are passed over, the other names a folder that does not exist.
 */
#include "copies.h"
#include "entry_names.h"
#include "warn_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case_name.h"
#include "folder.h"

namespace {

struct CopiesCase {
  const char* szLabel;
  // The order counts: between names equally fit for the game and equally long, staysBefore picks
  // the one that lies earlier in the packed list.
  std::vector<std::pair<std::string, std::string>> vFiles;     // name and content, in list order
  // Compared as a whole, so the pairs must stand in the order of the names to rename, and a pair
  // too many fails as well.
  std::vector<std::pair<std::string, std::string>> vExpected;  // copy and original
};

class LookForCopies : public ::testing::TestWithParam<CopiesCase> {};

TEST_P(LookForCopies, FindsTheFilesOfTheSameContentAndKeepsTheBestName) {
  const CopiesCase& c = GetParam();
  const TempFolder folder;
  const fs::path& path = folder.path();
  std::vector<std::string> vstrNames;
  for (const auto& [strName, strContent] : c.vFiles) {
    writeFile(path / fs::u8path(strName), strContent);
    vstrNames.push_back(strName);
  }
  // Has to outlive the views taken from it below. lookForCopies finds a renamed file's group by
  // the address of its name, so an equal name held in another string would match nothing.
  const PackedNames mszNames = packEntryNames(vstrNames);
  // The empty last part makes the path end in a separator, since the folder part of it is put
  // straight before each name.
  const std::string strFolderpath = (path / "").u8string();
  const std::vector<std::string_view> vsvRenamed = namesToRename(sortNames(mszNames));
  // Asked of the files alone, and as a run asks: with the sound files read
  // meanwhile telling which have the sizes wanted.
  const SoundLooks looks =
      lookIntoSoundFiles(strFolderpath, mszNames, sizesToMatch(strFolderpath, vsvRenamed));
  // The cast gives both elements one type, without which the braced list could not be deduced.
  for (const SoundLooks* pLooks : {static_cast<const SoundLooks*>(nullptr), &looks}) {
    SCOPED_TRACE(pLooks == nullptr ? "the files alone" : "with the sound files read");
    const Copies copies = lookForCopies(strFolderpath, mszNames, vsvRenamed, pLooks);
    std::vector<std::pair<std::string, std::string>> vFound;
    for (const CopyOf& copy : copies) {
      vFound.emplace_back(copy.strCopy, copy.strOriginal);
      EXPECT_EQ(findCopy(copies, copy.strCopy), &copy);
      // The file that stays has no better name in its group, so it is no copy even when it is
      // itself to be renamed.
      EXPECT_EQ(findCopy(copies, copy.strOriginal), nullptr);
    }
    EXPECT_EQ(vFound, c.vExpected);
  }
}

// Both strings must be defined above the table, which copies them while it is initialised.
const std::string kstrA = "OggS sound A";
const std::string kstrB = "OggS sound B";  // the same size as A

// Two files of one size go straight to haveSameContent, three or more through contentChecksum
// first, so differing and equal contents appear in both numbers. The checksum's buffer holds 65536
// bytes: a difference at byte 200001 lies beyond three full ones.
const CopiesCase kCopiesCases[] = {
    {"a copy of a good name",
     {{"rain.ogg", kstrA}, {"rain - Copy.ogg", kstrA}},
     {{"rain - Copy.ogg", "rain.ogg"}}},
    {"the good name stays, wherever it is in the list",
     {{"Door Creak (1).ogg", kstrA}, {"door_creak.ogg", kstrA}},
     {{"Door Creak (1).ogg", "door_creak.ogg"}}},
    {"of two names to rename, the shorter stays",
     {{"Door Creak (1).ogg", kstrA}, {"Door Creak.ogg", kstrA}},
     {{"Door Creak (1).ogg", "Door Creak.ogg"}}},
    {"of two names as long, the first stays",
     {{"Rain B.ogg", kstrA}, {"Rain A.ogg", kstrA}},
     {{"Rain A.ogg", "Rain B.ogg"}}},
    {"three of one content",
     {{"Rain 1.ogg", kstrA}, {"rain.ogg", kstrA}, {"Rain 2.ogg", kstrA}},
     {{"Rain 1.ogg", "rain.ogg"}, {"Rain 2.ogg", "rain.ogg"}}},
    {"a copy under a name to convert",
     {{"wind.ogg", kstrA}, {"wind", kstrA}},
     {{"wind", "wind.ogg"}}},
    {"the same size is not the same content", {{"rain.ogg", kstrA}, {"Rain 1.ogg", kstrB}}, {}},
    {"empty files are no copies", {{"rain.ogg", ""}, {"Rain 1.ogg", ""}}, {}},
    {"good names are not looked into", {{"rain.ogg", kstrA}, {"rain_2.ogg", kstrA}}, {}},
    {"a file the system made is the original of none",
     {{"Thumbs.db", kstrA}, {"Rain.ogg", kstrA}},
     {}},
    {"contents that differ only past the first chunk",
     {{"rain.ogg", std::string(200000, 'x') + "a"}, {"Rain 1.ogg", std::string(200000, 'x') + "b"}},
     {}},
    // Many files of one size are told apart by their checksums first.
    {"many of one size, in groups of one content",
     {{"Rain 1.ogg", kstrA},
      {"Snow 1.ogg", kstrB},
      {"rain.ogg", kstrA},
      {"Snow 2.ogg", kstrB},
      {"Hail.ogg", "OggS sound C"},
      {"Rain 2.ogg", kstrA}},
     {{"Rain 1.ogg", "rain.ogg"}, {"Snow 2.ogg", "Snow 1.ogg"}, {"Rain 2.ogg", "rain.ogg"}}},
    {"many of one size that differ only past the first chunk",
     {{"Rain 1.ogg", std::string(200000, 'x') + "a"},
      {"Rain 2.ogg", std::string(200000, 'x') + "b"},
      {"rain.ogg", std::string(200000, 'x') + "b"}},
     {{"Rain 2.ogg", "rain.ogg"}}},
    {"long contents the same",
     {{"rain.ogg", std::string(200001, 'x')}, {"Rain 1.ogg", std::string(200001, 'x')}},
     {{"Rain 1.ogg", "rain.ogg"}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, LookForCopies, ::testing::ValuesIn(kCopiesCases), ByLabel());

// A file that the sound files' reading found of another size than every file to
// rename is asked about no more: one bad name among a million good ones costs
// no look at the million.
TEST(LookForCopiesIn, AFileReadWithTheSoundsAtAnotherSizeIsNotAskedAgain) {
  const TempFolder folder;
  const fs::path& path = folder.path();
  writeFile(path / "rain.ogg", kstrA);
  writeFile(path / "Rain 1.ogg", kstrA);
  const PackedNames mszNames = packEntryNames({"rain.ogg", "Rain 1.ogg"});
  SoundLooks looks;
  // Place 0, rain.ogg, counts as read, and with viWantedSize still empty it is passed over. Rain
  // 1.ogg is then without a partner, although the two files hold the same bytes.
  looks.vLooks = {{SoundLookOutcome::kRead, {}}, {}};
  EXPECT_TRUE(
      lookForCopies((path / "").u8string(), mszNames, namesToRename(sortNames(mszNames)), &looks)
          .empty());
  // These are places in the list, not sizes, and must ascend, as the search through them only
  // moves forward. With 0 in it, rain.ogg is asked for its size again and the copy is found.
  looks.viWantedSize = {0};
  EXPECT_EQ(
      lookForCopies((path / "").u8string(), mszNames, namesToRename(sortNames(mszNames)), &looks)
          .size(),
      1u);
}

TEST(LookForCopiesIn, AFolderThatIsNotThereHasNone) {
  const TempFolder folder;
  const fs::path& path = folder.path();
  // Rain 1.ogg is a name to rename, so the call gets past its first return and has to cope with
  // files whose size cannot be had.
  const PackedNames mszNames = packEntryNames({"Rain.ogg", "Rain 1.ogg"});
  EXPECT_TRUE(
      lookForCopies((path / "gone" / "").u8string(), mszNames, namesToRename(sortNames(mszNames)))
          .empty());
}

}  // namespace
