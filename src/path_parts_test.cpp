#include "path_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "case_name.h"
#include "find.h"

namespace {

// Whether this platform takes the backslash and the drive's colon for
// separators, as Windows does; POSIX takes them for characters of a name.
bool isWindowsStyle() {
  return std::string_view(kszPathSeparators).find('\\') != std::string_view::npos;
}

struct SplitCase {
  const char* szLabel;
  const char* szPath;
  const char* szFolder;  // on POSIX, and on Windows unless given below
  const char* szName;
  const char* szWindowsFolder = nullptr;  // where Windows splits otherwise
  const char* szWindowsName = nullptr;
};

const SplitCase kSplitCases[] = {
    {"empty path", "", "", ""},
    {"bare name", "rain.ogg", "", "rain.ogg"},
    {"name in a folder", "Sounds/rain.ogg", "Sounds/", "rain.ogg"},
    {"deeper", "a/b/c.ogg", "a/b/", "c.ogg"},
    {"ends in a separator", "Sounds/", "Sounds/", ""},
    {"root", "/", "/", ""},
    {"name in the root", "/rain.ogg", "/", "rain.ogg"},
    {"doubled separator", "a//b", "a//", "b"},
    {"pattern", "Sounds/*", "Sounds/", "*"},
    {"backslash", "a\\b\\c.ogg", "", "a\\b\\c.ogg", "a\\b\\", "c.ogg"},
    {"drive", "C:rain.ogg", "", "C:rain.ogg", "C:", "rain.ogg"},
    {"last of both", "a/b\\c", "a/", "b\\c", "a/b\\", "c"},
};

class SplitPath : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPath, GivesTheFolderWithItsSeparatorAndTheLastName) {
  const SplitCase& row = GetParam();
  const bool fWindows = isWindowsStyle() && row.szWindowsName != nullptr;
  const std::string strFolder = fWindows ? row.szWindowsFolder : row.szFolder;
  const std::string strName = fWindows ? row.szWindowsName : row.szName;
  const PathParts parts = splitPath(row.szPath);
  EXPECT_EQ(parts.strFolder, strFolder);
  EXPECT_EQ(parts.strName, strName);
  // The two parts are the whole path, in order.
  EXPECT_EQ(parts.strFolder + parts.strName, row.szPath);
  // An empty folder is the working directory, which is opened as ".".
  EXPECT_EQ(folderOf(row.szPath), strFolder.empty() ? std::string(".") : strFolder);
  // Its name of its own loses the separator that ends it, but for the root's.
  const std::string strNamed = strFolder.size() > 1 ? strFolder.substr(0, strFolder.size() - 1)
                               : strFolder.empty()  ? std::string(".")
                                                    : strFolder;
  EXPECT_EQ(folderNameOf(row.szPath), strNamed);
  // A path as the system takes it is split at the same place.
  const NativePathParts native = splitNativePath(nativeOfAscii(row.szPath));
  EXPECT_EQ(native.pathFolder, nativeOfAscii(strFolder));
  EXPECT_EQ(native.pathName, nativeOfAscii(strName));
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitPath, ::testing::ValuesIn(kSplitCases), ByLabel());

}  // namespace
