#include "reasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "folder.h"

namespace {

// One line, whatever the system's text: it follows an error line on standard
// error, and anything after it would stand on a line of its own.
TEST(ReasonLine, NamesThePathAndTheSystemsWordsOnOneLine) {
  const std::string strLine =
      reasonLine("/home/you/Sounds/", std::error_code(EACCES, std::generic_category()));
  EXPECT_EQ(strLine, "Note: /home/you/Sounds/: " +
                         std::error_code(EACCES, std::generic_category()).message() + "\n");
  EXPECT_EQ(strLine.find('\n'), strLine.size() - 1);
}

// A path may hold what steers a terminal (a typed escape, a link's target that
// another user chose) or a line feed: shown escaped, as names are, and the
// reason stays one line.
TEST(ReasonLine, ShowsControlCharactersOfThePathEscaped) {
  const std::string strLine = reasonLine("/home/you/pa\x1b[2Jck\nx/sounds.json",
                                         std::error_code(ENOENT, std::generic_category()));
  const std::string strShown = "Note: /home/you/pa\\x1b[2Jck\\x0ax/sounds.json: ";
  EXPECT_EQ(strLine.substr(0, strShown.size()), strShown);
  EXPECT_EQ(strLine.find('\n'), strLine.size() - 1);
}

TEST(SystemMessage, IsOneLineWithoutAFinalPeriodForEveryCategory) {
  for (const std::error_code e :
       {std::error_code(ENOMEM, std::generic_category()),
        std::error_code(5, std::system_category()), std::error_code(8, std::system_category())}) {
    const std::string strMessage = systemMessage(e);
    SCOPED_TRACE(strMessage);
    ASSERT_FALSE(strMessage.empty());
    EXPECT_EQ(strMessage.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(strMessage.back(), '.');
    EXPECT_NE(strMessage.back(), ' ');
  }
}

class PathInWorkingDirectory : public InTempFolder {};

// A working directory deeper than the room first given for its path is named in
// full all the same.
TEST_F(PathInWorkingDirectory, IsTheFullPathOfTheNameThereAtAnyDepth) {
  fs::path path = fs::current_path();
  for (int i = 0; i < 3; ++i) {
    path /= std::string(100, 'd');
    fs::create_directory(path);
  }
  fs::current_path(path);
  // The path made here, not the one read back: the library's own look at the
  // working directory may give up at MAX_PATH on Windows.
  EXPECT_EQ(pathInWorkingDirectory("sounds.json"), (path / "sounds.json").string());
}

}  // namespace
