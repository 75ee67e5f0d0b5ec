#include "run_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "document.h"
#include "entry_names.h"
#include "error_code.h"
#include "find.h"
#include "sound_name.h"

// The words of a run from facts made by hand: no folder, no file, no
// environment, so that every case says exactly what the world held.

namespace {

// The first of the platform's separators; paths and expected texts are both built with it, so the
// same cases hold where the separator differs.
const std::string kstrSep(1, kszPathSeparators[0]);

// A run whose typed path listed the names, each a sound the game plays.
RunFacts listedFacts(const std::string& strTyped, const std::vector<std::string>& vstrNames) {
  RunFacts facts;
  facts.typed.strTyped = strTyped;
  facts.pListing->mszNames = packEntryNames(vstrNames);
  facts.sorted = sortNames(facts.pListing->mszNames);
  facts.looks.vLooks.assign(vstrNames.size(), {SoundLookOutcome::kRead, {SoundKind::kVorbis, 1}});
  return facts;
}

TEST(MakeRunTexts, AGoodFolderGivesItsDocumentAndNoWarning) {
  const RunFacts facts = listedFacts("Sounds" + kstrSep, {"rain.ogg", "wind.ogg"});
  const RunTexts texts = makeRunTexts(facts);
  EXPECT_FALSE(texts.e);
  EXPECT_EQ(texts.strDocument, buildSoundDefinitions(facts.pListing->mszNames));
  EXPECT_EQ(texts.strWarnings, "");
  EXPECT_EQ(texts.strLookFor,
            "Look for \"sounds.json\" in the folder where this program is located.\n");
}

// The names' warnings and the summary are made from the classification that the
// facts carry: the names are not looked at a second time.
TEST(MakeRunTexts, TellsTheNamesAsTheFactsSortedThem) {
  RunFacts facts = listedFacts("Sounds" + kstrSep, {"Door Creak.ogg", "rain.ogg"});
  const RunTexts told = makeRunTexts(facts);
  EXPECT_NE(told.strWarnings.find("Door Creak.ogg -> door_creak.ogg"), std::string::npos)
      << told.strWarnings;
  EXPECT_NE(told.strSummary, "");
  facts.sorted = NamesSorted();
  const RunTexts untold = makeRunTexts(facts);
  EXPECT_EQ(untold.strWarnings, "");
  EXPECT_EQ(untold.strSummary, "");
}

// Facts handed on by a move, as a caller may hand them on: a listing short
// enough to sit inside its string moves with it, and the names that the facts
// sorted must still be the ones the moved facts hold, after the facts they
// came from are gone.
TEST(MakeRunTexts, FactsOfAShortListingMovedStillTellTheirNames) {
  auto pFacts = std::make_unique<RunFacts>(listedFacts("Sounds" + kstrSep, {"A b.ogg"}));
  const RunFacts moved = std::move(*pFacts);
  pFacts.reset();
  const RunTexts told = makeRunTexts(moved);
  EXPECT_NE(told.strWarnings.find("A b.ogg -> a_b.ogg"), std::string::npos) << told.strWarnings;
}

TEST(MakeRunTexts, NamesTheOutputFolderAsItCanBeShown) {
  RunFacts facts = listedFacts("Sounds" + kstrSep, {"rain.ogg"});
  // The escape byte could act on the terminal that shows the line, so it is expected back as the
  // four visible characters \x1b, with the rest of the name unchanged.
  facts.strOutputAway = "/home/pellory/Maps\x1b[2J";
  EXPECT_EQ(makeRunTexts(facts).strLookFor,
            "Look for \"sounds.json\" in /home/pellory/Maps\\x1b[2J.\n");
}

// The names first, then the files, then the typed path: the order in which a
// user goes through them.
TEST(MakeRunTexts, WarnsAboutNamesThenFilesThenThePath) {
  RunFacts facts = listedFacts("Sounds", {"Rain.ogg", "door.ogg"});
  facts.looks.vLooks[0] = {};
  facts.looks.vLooks[1] = {SoundLookOutcome::kRead, {SoundKind::kMp3, 0}};
  // The set holds exact spellings, so the folder stands in it both with and without its final
  // separator; the typed path is the one without.
  facts.typed.setFolders = {".", "Sounds", "Sounds" + kstrSep};
  const std::string strWarnings = makeRunTexts(facts).strWarnings;
  const size_t ichNames = strWarnings.find("Rain.ogg -> rain.ogg");
  const size_t ichFiles = strWarnings.find("door.ogg   (MP3)");
  const size_t ichPath = strWarnings.find("lacks the final " + kstrSep);
  // npos is the largest size_t. With the last position known to be found, the two comparisons
  // below also fail when either of the earlier texts is missing.
  ASSERT_NE(ichPath, std::string::npos) << strWarnings;
  EXPECT_LT(ichNames, ichFiles) << strWarnings;
  EXPECT_LT(ichFiles, ichPath) << strWarnings;
}

// The summary counts what the names and the files themselves give, and ends
// the warnings; a copy that the facts found is told to go, not renamed.
TEST(MakeRunTexts, SumsUpTheNamesAndTheFilesAndTellsTheCopies) {
  RunFacts facts =
      listedFacts("Sounds" + kstrSep, {"Rain.ogg", "rain.ogg", "door.ogg", "a.ogg.ogg", "b.wav"});
  facts.looks.vLooks[0] = {};
  facts.looks.vLooks[2] = {SoundLookOutcome::kRead, {SoundKind::kMp3, 0}};
  facts.looks.vLooks[3] = {};
  facts.looks.vLooks[4] = {};
  // The copy comes first and the name it duplicates second, as the expected text shows: Rain.ogg
  // is to be deleted and rain.ogg stays.
  facts.copies = {{"Rain.ogg", "rain.ogg"}};
  const RunTexts texts = makeRunTexts(facts);
  EXPECT_NE(texts.strWarnings.find("  Rain.ogg   (a copy of rain.ogg: delete it)\n"),
            std::string::npos)
      << texts.strWarnings;
  EXPECT_EQ(texts.strWarnings.find("Rain.ogg ->"), std::string::npos) << texts.strWarnings;
  // The 2 files are a sum over both sources of warnings, the names and the looks, which is why the
  // list mixes faulty names with an MP3 under a good name. Rain.ogg still counts as the 1 name
  // that drops the file, although the advice is to delete it.
  EXPECT_EQ(texts.strSummary,
            "Summary: the game will drop the whole sounds.json, for 1 name.\n"
            "Besides, it will not find 1 sound and will not play 2 files.\n"
            "The details are above.\n");
}

TEST(MakeRunTexts, NoSummaryWithoutAWarning) {
  EXPECT_EQ(makeRunTexts(listedFacts("Sounds" + kstrSep, {"rain.ogg"})).strSummary, "");
  // A note alone is no warning.
  RunFacts facts = listedFacts("Sounds" + kstrSep, {"music.ogg"});
  // Only the number beside the kind differs from the look that listedFacts gives, 2 for 1, and
  // that is enough for a text in strWarnings that hasWarning does not count.
  facts.looks.vLooks[0] = {SoundLookOutcome::kRead, {SoundKind::kVorbis, 2}};
  const RunTexts texts = makeRunTexts(facts);
  EXPECT_NE(texts.strWarnings, "");
  EXPECT_EQ(texts.strSummary, "");
}

// What the closing summary says, by what the document holds: the game drops
// the whole sounds.json for any key it refuses, whichever warning named the
// file, and for a key named twice; for nothing else.
struct SummaryCase {
  const char* szLabel;
  std::string strTyped;
  std::vector<std::string> vstrNames;
  std::vector<std::pair<size_t, SoundLook>> vLooks;  // looks other than mono Vorbis
  OwnFiles own;
  std::string strExpected;
};

class SummaryOfRun : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryOfRun, SaysWhatTheGameMakesOfTheKeys) {
  const SummaryCase& c = GetParam();
  RunFacts facts = listedFacts(c.strTyped, c.vstrNames);
  // The game looks only for the files of names it takes, and so does Kestrimo.
  for (size_t i = 0; i < c.vstrNames.size(); ++i) {
    if (!isGameSafeSound(c.vstrNames[i]))
      facts.looks.vLooks[i] = {};
  }
  for (const auto& [i, look] : c.vLooks)
    facts.looks.vLooks[i] = look;
  facts.own = c.own;
  facts.typed.setFolders = {".", "Sounds", "Sounds" + kstrSep};
  const RunTexts texts = makeRunTexts(facts);
  EXPECT_EQ(texts.strSummary, c.strExpected) << texts.strWarnings;
}

const std::string kstrDrop1 = "Summary: the game will drop the whole sounds.json, for 1 name.\n";
const std::string kstrRead = "Summary: the game will read sounds.json.\n";
const std::string kstrDetails = "The details are above.\n";
const SoundLook kMp3 = {SoundLookOutcome::kRead, {SoundKind::kMp3, 0}};

std::vector<std::string> loudNames(int cNames) {
  std::vector<std::string> vstr;
  for (int i = 0; i < cNames; ++i)
    vstr.push_back("Loud " + std::to_string(i) + ".ogg");
  return vstr;
}

const SummaryCase kSummaryCases[] = {
    // The whole file dropped.
    {"a sound whose name the game refuses",
     "Sounds" + kstrSep,
     {"Door Creak.ogg", "rain.ogg"},
     {},
     {},
     kstrDrop1 + kstrDetails},
    {"a WAV whose name the game refuses",
     "Sounds" + kstrSep,
     {"Door Creak.wav", "rain.ogg"},
     {},
     {},
     kstrDrop1 + "Besides, it will not play 1 file.\n" + kstrDetails},
    {"the how-to text unpacked among the sounds",
     "Sounds" + kstrSep,
     {"How to use Kestrimo.txt", "rain.ogg"},
     {},
     {"", "How to use Kestrimo.txt"},
     kstrDrop1 + "Besides, it will not play 1 file.\n" + kstrDetails},
    {"the program itself, of a name with a capital",
     "Sounds" + kstrSep,
     {"Kestrimo.exe", "rain.ogg"},
     {},
     {"Kestrimo.exe", ""},
     kstrDrop1 + "Besides, it will not play 1 file.\n" + kstrDetails},
    {"a file that the system made, of a name with a capital",
     "Sounds" + kstrSep,
     {"Thumbs.db", "rain.ogg"},
     {},
     {},
     kstrDrop1 + "Besides, it will not play 1 file.\n" + kstrDetails},
    {"a space after .ogg",
     "Sounds" + kstrSep,
     {"wind.ogg ", "rain.ogg"},
     {},
     {},
     kstrDrop1 + kstrDetails},
    {"an MP3 whose name the game refuses",
     "Sounds" + kstrSep,
     {"Broken Door.ogg", "door.ogg"},
     {{1, kMp3}},
     {},
     kstrDrop1 + "Besides, it will not play 1 file.\n" + kstrDetails},
    {"keys named twice, each of a name the game takes",
     "Sounds" + kstrSep,
     {"rain", "rain.ogg"},
     {},
     {},
     "Summary: the game will drop the whole sounds.json, for 2 names.\n"
     "Besides, it will not play 1 file.\n" +
         kstrDetails},
    {"refused names beyond the thousand shown",
     "Sounds" + kstrSep,
     loudNames(1001),
     {},
     {},
     "Summary: the game will drop the whole sounds.json, for 1001 names.\n" + kstrDetails},
    {"files listed beside the folder, one of a name the game refuses",
     "Sounds",
     {"Sounds Old.ogg", "sounds_new.ogg"},
     {},
     {},
     kstrDrop1 + kstrDetails},
    // The file read.
    {"an earlier run's sounds.json, whose key the game takes",
     "Sounds" + kstrSep,
     {"sounds.json", "rain.ogg"},
     {},
     {},
     kstrRead + "It will not play 1 file.\n" + kstrDetails},
    {"a WAV whose name the game takes",
     "Sounds" + kstrSep,
     {"door.wav", "rain.ogg"},
     {},
     {},
     kstrRead + "It will not play 1 file.\n" + kstrDetails},
    {"an MP3 renamed to .ogg",
     "Sounds" + kstrSep,
     {"door.ogg"},
     {{0, kMp3}},
     {},
     kstrRead + "It will not play 1 file.\n" + kstrDetails},
    {"a sound that the game will not find",
     "Sounds" + kstrSep,
     {"my.oggfile.ogg"},
     {},
     {},
     kstrRead + "It will not find 1 sound.\n" + kstrDetails},
    {"a file that could not be read",
     "Sounds" + kstrSep,
     {"door.ogg"},
     {{0, {SoundLookOutcome::kFailed, {}}}},
     {},
     kstrRead + kstrDetails},
    {"files listed beside the folder, of names the game takes",
     "Sounds",
     {"sounds_old.ogg"},
     {},
     {},
     kstrRead + kstrDetails},
    {"good mono sounds: nothing to sum up",
     "Sounds" + kstrSep,
     {"rain.ogg", "wind.ogg"},
     {},
     {},
     ""},
    {"a stereo sound is a note, and nothing to sum up",
     "Sounds" + kstrSep,
     {"music.ogg"},
     {{0, {SoundLookOutcome::kRead, {SoundKind::kVorbis, 2}}}},
     {},
     ""},
    // Nothing listed.
    {"a slip that listed nothing",
     "\"Sounds" + kstrSep + "\"",
     {},
     {},
     {},
     "Summary: sounds.json holds no sound.\n" + kstrDetails},
};
INSTANTIATE_TEST_SUITE_P(Cases, SummaryOfRun, ::testing::ValuesIn(kSummaryCases), ByLabel());

// An Enter by mistake lists the working directory: only Kestrimo's own files,
// which are no sound of the map maker's.
TEST(SummaryOfRunOfOwnFiles, SaysThatTheDocumentHoldsNoSound) {
  RunFacts facts = listedFacts("", {"sounds.json", "How to use Kestrimo.txt"});
  facts.looks.vLooks.assign(2, {});
  facts.own.strHowTo = "How to use Kestrimo.txt";
  facts.fOnlyOwnFiles = true;
  EXPECT_EQ(makeRunTexts(facts).strSummary,
            "Summary: sounds.json holds no sound.\nThe details are above.\n");
}

TEST(MakeRunTexts, FactsCutShortByTheMemoryGiveNoText) {
  // The facts still list a name, so the empty document below comes from the early return on the
  // error and not from an empty folder.
  RunFacts facts = listedFacts("Sounds" + kstrSep, {"rain.ogg"});
  facts.e = outOfMemoryError();
  const RunTexts texts = makeRunTexts(facts);
  EXPECT_EQ(texts.e, outOfMemoryError());
  EXPECT_EQ(texts.strDocument, "");
  EXPECT_EQ(texts.strLookFor, "");
}

// What the typed path names, as the file system and the environment would have
// told it, and the whole warning made of it.
struct PathCase {
  const char* szLabel;
  std::string strTyped;
  // Chooses between a listing of rain.ogg alone and an empty one; an empty listing brings the
  // warning that the file holds no sound.
  bool fListedAny;
  // The folders that exist, each spelled as it would be looked up, final separator included.
  std::set<std::string> setFolders;
  // Patterns that match at least one file, with their closing asterisk, such as Sounds/rain.ogg*
  // where the separator is a slash.
  std::set<std::string> setPatternsWithFiles;
  // The path as a shell would have made it, then the part that the warning names as not expanded;
  // empty where there is nothing to expand.
  ExpandedPath expanded;
  std::string strExpected;
};

class WordsForTypedPath : public ::testing::TestWithParam<PathCase> {};

// The whole text is compared, so a stray warning fails the case too. The one name ever listed,
// rain.ogg, has a good name and a good look, which leaves the path and the empty listing as the
// sources of text.
TEST_P(WordsForTypedPath, AreMadeFromTheFactsAlone) {
  const PathCase& c = GetParam();
  RunFacts facts = listedFacts(
      c.strTyped, c.fListedAny ? std::vector<std::string>{"rain.ogg"} : std::vector<std::string>{});
  facts.typed.setFolders = c.setFolders;
  facts.typed.setPatternsWithFiles = c.setPatternsWithFiles;
  facts.typed.expanded = c.expanded;
  EXPECT_EQ(makeRunTexts(facts).strWarnings, c.strExpected);
}

// Opens the expected text of the rows that list nothing and expect a warning.
const std::string kstrNoSound = "Warning: sounds.json holds no sound.\n";

// These rows are built at run time from kstrSep and kstrNoSound, and objects in one source file
// are initialised in the order of their definitions, so both must stay above the table.
// Neighbouring rows often differ in a single fact: for a quoted file name, a matching pattern in
// the set leads to a path to type instead, while an empty set leads to the sentence that the
// folder holds no match.
const PathCase kPathCases[] = {
    {"a folder typed as it should be",
     "Sounds" + kstrSep,
     true,
     {".", "Sounds" + kstrSep},
     {},
     {},
     ""},
    {"quotes around a folder",
     "\"Sounds" + kstrSep + "\"",
     false,
     {".", "Sounds" + kstrSep},
     {},
     {},
     kstrNoSound +
         "The path is in quotes, which became part of it.\nType this instead:\n    Sounds" +
         kstrSep + "\n"},
    {"quotes around a file's own name, which lists it",
     "\"Sounds" + kstrSep + "rain.ogg\"",
     false,
     {".", "Sounds" + kstrSep},
     {"Sounds" + kstrSep + "rain.ogg*"},
     {},
     kstrNoSound +
         "The path is in quotes, which became part of it.\nType this instead:\n    Sounds" +
         kstrSep + "rain.ogg\n"},
    {"quotes around a file's name that lists nothing",
     "\"Sounds" + kstrSep + "gone.ogg\"",
     false,
     {".", "Sounds" + kstrSep},
     {},
     {},
     kstrNoSound + "The path is in quotes, which became part of it.\nThe folder Sounds" + kstrSep +
         " holds no file that the path matches.\n"},
    {"what a shell would have expanded",
     "~" + kstrSep + "Sounds" + kstrSep,
     false,
     {".", "/home/pellory" + kstrSep + "Sounds" + kstrSep},
     {},
     {"/home/pellory" + kstrSep + "Sounds" + kstrSep, "~"},
     kstrNoSound +
         "The program takes the path as typed, and does not expand ~.\nType this instead:\n    "
         "/home/pellory" +
         kstrSep + "Sounds" + kstrSep + "\n"},
    {"an expansion whose folder is not there either",
     "~" + kstrSep + "Sounds" + kstrSep,
     false,
     {"."},
     {},
     {"/home/pellory" + kstrSep + "Sounds" + kstrSep, "~"},
     kstrNoSound + "The folder ~" + kstrSep + "Sounds" + kstrSep + " does not exist.\n"},
    {"a folder without its separator, beside which files were listed",
     "Sounds",
     true,
     {".", "Sounds", "Sounds" + kstrSep},
     {},
     {},
     "Warning: sounds.json names the files beside the folder, not those in it.\n"
     "The path names a folder but lacks the final " +
         kstrSep +
         ", so the names beside\nthe folder that begin with its name were listed, not those in "
         "it.\nType this instead:\n    Sounds" +
         kstrSep + "\n"},
    {"a folder that holds no file",
     "Empty" + kstrSep,
     false,
     {".", "Empty" + kstrSep},
     {},
     {},
     kstrNoSound + "The folder Empty" + kstrSep + " holds no file that the path matches.\n"},
};
// Each row becomes a test of its own, so a new case needs only a new row. GoogleTest requires
// different names within a suite, so two labels must not come out of ByLabel as the same name.
INSTANTIATE_TEST_SUITE_P(Cases, WordsForTypedPath, ::testing::ValuesIn(kPathCases), ByLabel());

}  // namespace
