/*
 * Checks the warning and note texts by the pieces they must or must not hold, so most of the
 * wording can change without breaking a test. The table tests give their input to one function a
 * case, with the case's label in the trace of a failure. Texts about names are first cut into
 * single warnings by split, and the expected pieces are then matched by position, so the order of
 * the warnings is tested too. The look-up test alone asks the file system; the empty-listing cases
 * are handed made-up facts instead.
 */
#include "warnings.h"
#include "entry_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find.h"
#include "folder.h"

namespace {

// The warnings of a text, each with the indented lines that follow it.
std::vector<std::string> split(const std::string& strText) {
  // Text after the last line feed is dropped, so a warning that lacks its line end is lost or cut
  // short here and can fail the checks on count or pieces.
  std::vector<std::string> vstr;
  size_t ich = 0;
  for (size_t ichEnd; (ichEnd = strText.find('\n', ich)) != std::string::npos; ich = ichEnd + 1) {
    const std::string strLine = strText.substr(ich, ichEnd - ich);
    // A first line without the prefix still opens an element. That keeps back() valid below, and
    // the caller's prefix check then reports the line.
    if (strLine.rfind("Warning: ", 0) == 0 || vstr.empty())
      vstr.push_back(strLine);
    else
      vstr.back() += "\n" + strLine;
  }
  return vstr;
}

TEST(WarnAboutNames, TellsEachKindOfProblemOnceWithTheNamesItConcerns) {
  struct Case {
    const char* szLabel;
    std::vector<std::string> vstrNames;
    // For each warning, in order: pieces its text must hold.
    std::vector<std::vector<std::string>> vvstrExpected;
    std::vector<std::string> vstrAbsent = {};  // pieces no warning may hold
  };
  // The warnings come in a fixed order: unsafe characters, then names that are not a plain
  // <key>.ogg, then keys named twice. An expected key is what remains once ".ogg" has been taken
  // out until none is left: "x.o.ogggg" becomes "x.ogg", then "x", and "..oggogg" becomes ".ogg",
  // then the empty key, which therefore collides with ".ogg.ogg".
  const Case cases[] = {
      {"plain lower-case names", {"rain.ogg", "thunder_2.ogg", "a-b.c.ogg", "..ogg"}, {}},
      {"capital letters and a space",
       {"Ambient Rain.ogg", "rain.ogg"},
       {{"lower-case", "  Ambient Rain.ogg   (capital letters, spaces)"}},
       {"rain.ogg   ("}},
      {"the files systems drop into folders",
       {"Thumbs.db", "desktop.ini", ".DS_Store"},
       {{"Thumbs.db   (capital letters)", ".DS_Store   (capital letters)"},
        {"Thumbs.db   (the game looks for custom/Thumbs.db.ogg)",
         "desktop.ini   (the game looks for custom/desktop.ini.ogg)"}},
       {"desktop.ini   (capital"}},
      {"characters beyond ASCII are other characters, counted once a name",
       {"caf\xc3\xa9.ogg"},
       {{"caf\xc3\xa9.ogg   (other characters)"}}},
      {"a file that is not <key>.ogg, with its key where that differs",
       {"zz.txt", "rain.OGG", "my.oggfile.ogg", "e.ogg.ogg", "x.o.ogggg"},
       {{"rain.OGG   (capital letters)"},
        {"zz.txt   (the game looks for custom/zz.txt.ogg)",
         "my.oggfile.ogg   (key myfile; the game looks for custom/myfile.ogg)",
         "e.ogg.ogg   (key e;", "x.o.ogggg   (key x;"}}},
      {"a key written twice, by a plain name and another",
       {"a.ogg", "b.ogg", "a"},
       {{"custom/a.ogg"}, {"named more than once", "\"a\" from a.ogg, a"}},
       {"\"b\""}},
      {"keys written twice by names that are both not plain",
       {".ogg.ogg", "..oggogg", "q.ogg"},
       {{".ogg.ogg   (key ;"}, {"\"\" from .ogg.ogg, ..oggogg"}},
       {"\"q\""}},
      {"a control character is shown, not sent to the terminal",
       {"bad\x1b[2j.ogg"},
       {{"bad\\x1b[2j.ogg   (other characters)"}},
       {"\x1b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    const std::string strText = warnAboutNames(packEntryNames(c.vstrNames));
    const std::vector<std::string> vstrWarnings = split(strText);
    // This has to stop the test, since the loop below uses i as an index into the expected list as
    // well.
    ASSERT_EQ(vstrWarnings.size(), c.vvstrExpected.size()) << strText;
    for (size_t i = 0; i < vstrWarnings.size(); ++i) {
      EXPECT_EQ(vstrWarnings[i].rfind("Warning: ", 0), 0u);
      for (const std::string& strPiece : c.vvstrExpected[i])
        EXPECT_NE(vstrWarnings[i].find(strPiece), std::string::npos)
            << "no \"" << strPiece << "\" in:\n"
            << vstrWarnings[i];
    }
    // Absent pieces are sought in the whole text, so they may not turn up under another kind of
    // warning either.
    for (const std::string& strPiece : c.vstrAbsent)
      EXPECT_EQ(strText.find(strPiece), std::string::npos) << strText;
  }
}

TEST(WarnAboutNames, ShowsTenNamesAKindAndCountsTheRest) {
  std::vector<std::string> vstrNames;
  // A round adds one name for each of three warnings: Loud_0.ogg has a capital, dup_0 lacks
  // ".ogg", and dup_0.ogg with dup_0 gives the key dup_0 twice. Each warning thus concerns 1000
  // entries, of which ten are shown and 990 counted.
  for (int i = 0; i < 1000; ++i) {
    vstrNames.push_back("Loud_" + std::to_string(i) + ".ogg");
    vstrNames.push_back("dup_" + std::to_string(i) + ".ogg");
    vstrNames.push_back("dup_" + std::to_string(i));
  }
  const std::vector<std::string> vstrWarnings = split(warnAboutNames(packEntryNames(vstrNames)));
  ASSERT_EQ(vstrWarnings.size(), 3u);
  for (const std::string& strWarning : vstrWarnings) {
    // The label is cut to 40 characters, enough to tell the kinds apart without printing the list
    // of names.
    SCOPED_TRACE(strWarning.substr(0, 40));
    // The headline, ten names, and the count.
    EXPECT_EQ(std::count(strWarning.begin(), strWarning.end(), '\n'), 11);
    EXPECT_NE(strWarning.find("\n  and 990 more"), std::string::npos);
  }
  EXPECT_NE(vstrWarnings[2].find("\"dup_0\" from dup_0.ogg, dup_0"), std::string::npos);
}

// Why nothing was listed, from the typed line and what the file system says.
TEST(WarnAboutEmptyListing, GivesTheLikeliestReasonAndTheFix) {
  // Typed paths and expected texts are both built with the platform's first separator, so one
  // table serves every system.
  const char chSep = kszPathSeparators[0];
  const std::string strSep(1, chSep);
  struct Case {
    const char* szLabel;
    std::string strTyped;
    bool fTooLong;
    size_t cSubfolders;
    TypedPathFacts facts;
    std::string strExpected;
  };
  // The facts are given as names a folder, then folder there. Several cases fit more than one
  // reason and so fix which one wins: the quoted path's folder does not exist either, yet the
  // quotes must be named, and the carriage return must be named although the folder is there and
  // gave no file.
  const Case cases[] = {
      {"a line too long", "", true, 0, {false, true}, "too long"},
      {"quotes, as dragging a folder into a console writes them",
       "\"C:" + strSep + "Sounds" + strSep + "\"",
       false,
       0,
       {false, false},
       "typed in quotes, which become part of it. Type it without them: C:" + strSep + "Sounds" +
           strSep + "\n"},
      {"single quotes too", "'/home/me/sounds/'", false, 0, {false, false}, "quotes"},
      {"a carriage return at the end",
       "sounds" + strSep + "\r",
       false,
       0,
       {false, true},
       "carriage return"},
      {"a folder without its final separator",
       "Sounds",
       false,
       1,
       {true, true},
       "lacks its final " + strSep +
           ", so the folder itself was matched, and skipped. Type it "
           "as: Sounds" +
           strSep + "\n"},
      {"a folder that is not there",
       "Nowhere" + strSep,
       false,
       0,
       {false, false},
       "the folder Nowhere" + strSep + " does not exist"},
      {"only subfolders", "Sounds" + strSep, false, 2, {false, true}, "only subfolders"},
      {"an empty folder",
       "Sounds" + strSep,
       false,
       0,
       {false, true},
       "the folder Sounds" + strSep + " holds no file"},
      {"the working directory, empty",
       "",
       false,
       0,
       {false, true},
       "the working directory holds no file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    ListingReport report;
    report.cSubfolders = c.cSubfolders;
    const std::string strText = warnAboutEmptyListing(c.strTyped, c.fTooLong, report, c.facts);
    EXPECT_EQ(strText.rfind("Warning: sounds.json holds no sound: ", 0), 0u) << strText;
    EXPECT_NE(strText.find(c.strExpected), std::string::npos) << strText;
    // The reason and its advice stay on a single line, whatever was typed.
    EXPECT_EQ(std::count(strText.begin(), strText.end(), '\n'), 1);
  }
}

using LookUpTypedPath = InTempFolder;

// The typed names are relative, so the folder and file made here must lie in the working directory
// for the look-up to find them.
TEST_F(LookUpTypedPath, TellsAFolderFromItsParentAndFromNothing) {
  fs::create_directory("Sounds");
  writeFile("file.ogg", "");
  const std::string strSep(1, kszPathSeparators[0]);
  struct Case {
    const char* szLabel;
    std::string strTyped;
    bool fNamesFolder;
    bool fFolderThere;
  };
  // Without a final separator, the last part is a name to match in the folder before it. "Sounds"
  // and "file.ogg" are therefore looked for in the working directory, which exists, while
  // "Nowhere" followed by a separator and "x" needs a folder that does not. The empty path names
  // no folder, but its listing still looks in the working directory.
  const Case cases[] = {
      {"a folder without its separator", "Sounds", true, true},
      {"a folder with it", "Sounds" + strSep, true, true},
      {"a file", "file.ogg", false, true},
      {"a folder that is not there", "Nowhere" + strSep + "x", false, false},
      {"the working directory", "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    const TypedPathFacts facts = lookUpTypedPath(c.strTyped);
    EXPECT_EQ(facts.fNamesFolder, c.fNamesFolder);
    EXPECT_EQ(facts.fFolderThere, c.fFolderThere);
  }
}

TEST(NoteWhereWritten, GivesTheFullPathOnlyAwayFromTheProgram) {
  const std::string strSep(1, kszPathSeparators[0]);
  EXPECT_EQ(noteWhereWritten(""), "");
  EXPECT_EQ(noteWhereWritten("maps" + strSep + "pack")
                .rfind("Note: sounds.json was written to maps" + strSep + "pack" + strSep +
                           "sounds.json, ",
                       0),
            0u);
  // A folder that already ends in a separator must not get a second one. The space in front of the
  // sought piece makes a doubled separator fail.
  EXPECT_NE(noteWhereWritten(strSep).find(" " + strSep + "sounds.json,"), std::string::npos);
}

}  // namespace
