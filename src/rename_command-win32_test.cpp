#include "rename_command.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "case_name.h"
#include "folder.h"
#include "text-win32.h"

namespace {

// The working directory's full path, with its final separator.
std::string workingFolder() {
  std::string str = toUtf8(fullPath(L"."));
  return str.back() == '\\' ? str : str + "\\";
}

struct FolderCase {
  const char* szLabel;
  std::string strFolderPart;  // as the listing's path has it
  std::string strExpected;    // with "<here>" for the working directory's full path
};

const FolderCase kFolderCases[] = {
    {"the working directory", "", "\\\\?\\<here>"},
    {"a folder below it", "Sounds\\", "\\\\?\\<here>Sounds\\"},
    {"a full path with forward slashes", "C:/My Maps/Sounds/", "\\\\?\\C:\\My Maps\\Sounds\\"},
    {"a full path that ends in a dot", "C:\\Maps.\\x.\\", "\\\\?\\C:\\Maps\\x\\"},
    {"a share", "\\\\server\\maps\\Sounds\\", "\\\\?\\UNC\\server\\maps\\Sounds\\"},
    {"a path that is one already", "\\\\?\\C:\\Maps\\", "\\\\?\\C:\\Maps\\"},
};

class RenameCommandFolder : public InTempFolder,
                            public ::testing::WithParamInterface<FolderCase> {};

TEST_P(RenameCommandFolder, IsTheFullPathThatCmdTakesAsItIs) {
  const FolderCase& c = GetParam();
  std::string strExpected = c.strExpected;
  const size_t ichHere = strExpected.find("<here>");
  if (ichHere != std::string::npos)
    strExpected.replace(ichHere, 6, workingFolder());
  EXPECT_EQ(renameCommandFolder(c.strFolderPart), strExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenameCommandFolder, ::testing::ValuesIn(kFolderCases), ByLabel());

// What cmd's ren does with the command's path (MoveFileW, to the new name in the
// same folder) renames a file whose name ends in a dot or a space, with its
// bytes; the path as it would be typed without "\\?\" names no such file. (Wine's
// own cmd cannot take a "\\?\" path, so the call is made here.)
using RenameByCommandPath = InTempFolder;

TEST_F(RenameByCommandPath, RenamesANameThatEndsInADotOrASpace) {
  ASSERT_TRUE(CreateDirectoryW(L"Sounds", nullptr));
  const std::string strFolder = renameCommandFolder("Sounds\\");
  ASSERT_EQ(strFolder.rfind("\\\\?\\", 0), 0u) << strFolder;
  for (const char* szName : {"wind.ogg.", "rain.ogg ", "door.ogg. ."}) {
    SCOPED_TRACE(szName);
    const std::wstring wstrOld = toUtf16(strFolder + szName);
    const HANDLE h = CreateFileW(wstrOld.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD cbWritten = 0;
    EXPECT_TRUE(WriteFile(h, szName, 4, &cbWritten, nullptr));
    CloseHandle(h);
    const std::wstring wstrTyped = L"Sounds\\" + toUtf16(szName);
    EXPECT_FALSE(MoveFileW(wstrTyped.c_str(), L"Sounds\\typed.ogg"));
    EXPECT_TRUE(MoveFileW(wstrOld.c_str(), toUtf16(strFolder + "sound.ogg").c_str()))
        << GetLastError();
    EXPECT_EQ(folderContent("Sounds"), std::set<std::string>{"sound.ogg"});
    EXPECT_EQ(readFile("Sounds/sound.ogg"), std::string(szName, 4));
    ASSERT_TRUE(DeleteFileW(L"Sounds\\sound.ogg"));
  }
}

}  // namespace
