/*
 * Checks warnAboutTypedPath() against a table of typed paths, with a small tree of folders made
 * anew for each row. The typed text goes through lookAtTypedPath() to become facts, while the
 * outcome of the listing is not worked out but stated by the row. The text that comes back is then
 * compared by its first line, a piece of its body and the suggested path at its end.
 */
#include "warn_typed_path.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "find.h"
#include "folder.h"

namespace {

// The separator that the warnings themselves append, so that the rows hold on every platform. It
// must stay above kTypedCases, whose strings are built from it when the program starts.
const std::string kstrSep(1, kszPathSeparators[0]);

// Why a typed path lists nothing, or not the folder meant, in a working
// directory that holds Sounds (with a sound), Deep (with only a subfolder),
// Empty, and the file Soundscape.ogg.
struct TypedCase {
  const char* szLabel;
  std::string strTyped;
  bool fTooLong;
  bool fListedAny;
  // Read only where nothing was listed, no suggestion is given and the folder exists; the 1 in the
  // rows for "Sounds" therefore leaves their text as it is.
  size_t cSubfolders;
  std::string strHeadline;   // the first line; empty: no warning
  std::string strWhy;        // a piece of the lines that follow
  std::string strSuggested;  // the path on the last line; empty: none
};

class WarnAboutTypedPath : public InTempFolder, public ::testing::WithParamInterface<TypedCase> {
 protected:
  void SetUp() override {
    // Comes first, because the paths below are relative and land in whatever working directory is
    // set by then.
    InTempFolder::SetUp();
    fs::create_directories("Sounds");
    writeFile(fs::path("Sounds") / "rain.ogg", "");
    fs::create_directories(fs::path("Deep") / "sub");
    fs::create_directories("Empty");
    // Begins with the folder's name, so "Sounds" without a separator matches this file beside the
    // folder.
    writeFile("Soundscape.ogg", "");
  }
};

TEST_P(WarnAboutTypedPath, GivesTheLikeliestReasonAndOnePathThatLists) {
  const TypedCase& c = GetParam();
  ListingReport report;
  report.cSubfolders = c.cSubfolders;
  // fOnlyOwnFiles keeps its default of false, so the texts about Kestrimo's own files are not
  // reached from here.
  const TypedPathWarning warning = warnAboutTypedPath(
      lookAtTypedPath(c.strTyped, c.fTooLong, c.fListedAny), c.fListedAny, report);
  const std::string& strText = warning.strText;
  // The summary counts the warning by what the check found, not by its text.
  EXPECT_EQ(warning.fWarning, !c.strHeadline.empty());
  if (c.strHeadline.empty()) {
    EXPECT_EQ(strText, "");
    return;
  }
  EXPECT_EQ(strText.substr(0, strText.find('\n')), c.strHeadline) << strText;
  EXPECT_NE(strText.find(c.strWhy), std::string::npos) << strText;
  // With no suggestion expected this is a line of four spaces alone, which no warning ends with,
  // so the comparison below gives false as it should.
  const std::string strLast = "\n    " + c.strSuggested + "\n";
  // The size is compared first, since the unsigned subtraction would wrap for a text shorter than
  // strLast.
  const bool fEndsWithSuggestion =
      strText.size() >= strLast.size() &&
      strText.compare(strText.size() - strLast.size(), strLast.size(), strLast) == 0;
  EXPECT_EQ(fEndsWithSuggestion, !c.strSuggested.empty()) << strText;
  // find() gives the first line indented by four spaces; when that is also the last line, there is
  // no second suggestion before it.
  EXPECT_EQ(strText.find("\n    "),
            c.strSuggested.empty() ? std::string::npos : strText.size() - strLast.size())
      << "one suggestion, on the last line:\n"
      << strText;
}

const char kszNoSound[] = "Warning: sounds.json holds no sound.";

// The rows follow the order of choices in warnAboutTypedPath(): too long, then a mended path that
// lists something, then the reason alone. Quotes around "Sounds/" leave a known folder, so it is
// suggested; around "Nowhere/" they leave none, so the quotes and the missing folder are both told
// and no path is given.
const TypedCase kTypedCases[] = {
    {"a line too long", "", true, false, 0, kszNoSound, "too long to be the path", ""},
    {"quotes, as dragging a folder into a console writes them", "\"Sounds" + kstrSep + "\"", false,
     false, 0, kszNoSound, "The path is in quotes, which became part of it.", "Sounds" + kstrSep},
    {"a carriage return at the end", "Sounds" + kstrSep + "\r", false, false, 0, kszNoSound,
     "carriage return", "Sounds" + kstrSep},
    {"a NUL byte, and the folder before it", "Sounds" + kstrSep + std::string(1, '\0') + "x", false,
     false, 0, kszNoSound, "NUL byte", "Sounds" + kstrSep},
    {"a folder without its final separator, nothing listed", "Sounds", false, false, 1, kszNoSound,
     "lacks the final " + kstrSep, "Sounds" + kstrSep},
    {"a folder without its final separator, the file beside it listed", "Sounds", false, true, 1,
     "Warning: sounds.json names the files beside the folder, not those in it.",
     "lacks the final " + kstrSep, "Sounds" + kstrSep},
    {"a folder that is not there", "Nowhere" + kstrSep, false, false, 0, kszNoSound,
     "The folder Nowhere" + kstrSep + " does not exist.\n", ""},
    // The folder is told as it would be typed, without the quote before it.
    {"quotes around a folder that is not there", "\"Nowhere" + kstrSep + "\"", false, false, 0,
     kszNoSound, "in quotes, which became part of it.\nThe folder Nowhere" + kstrSep + " does not",
     ""},
    {"quotes around a pattern in the folder", "\"Sounds" + kstrSep + "*\"", false, false, 0,
     kszNoSound, "in quotes", "Sounds" + kstrSep + "*"},
    {"quotes around a sound's own name", "\"Sounds" + kstrSep + "rain.ogg\"", false, false, 0,
     kszNoSound, "in quotes", "Sounds" + kstrSep + "rain.ogg"},
    {"only subfolders", "Deep" + kstrSep, false, false, 1, kszNoSound, "only subfolders", ""},
    {"an empty folder", "Empty" + kstrSep, false, false, 0, kszNoSound,
     "The folder Empty" + kstrSep + " holds no file that the path matches.\n", ""},
    {"the working directory, with nothing that the path matches", "Nothing", false, false, 0,
     kszNoSound, "The working directory holds no file that the path matches.\n", ""},
    {"a folder typed as it should be, listed", "Sounds" + kstrSep, false, true, 0, "", "", ""},
    {"the files that begin with a name, as meant", "Sound", false, true, 0, "", "", ""},
    {"the empty line, listing the working directory", "", false, true, 1, "", "", ""},
};
// Every row runs as a test of its own with a fresh fixture, so one that fails does not keep the
// others from running.
INSTANTIATE_TEST_SUITE_P(Cases, WarnAboutTypedPath, ::testing::ValuesIn(kTypedCases), ByLabel());

}  // namespace
