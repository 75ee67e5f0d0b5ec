// Sound files on Windows that another program holds open: one that shares them
// (a player, an editor still writing) is read all the same; one held without
// sharing is named with the system's reason, and the run goes on.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogue.h"
#include "folder.h"
#include "lines.h"
#include "run_program.h"

namespace {

const std::string kstrMp3("ID3\x04\0\0\0\0\0\x10", 10);

HANDLE holdOpen(const fs::path& path, DWORD dwShare) {
  return CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, dwShare, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(SoundFilesHeld, SharedFilesAreReadAndAFileHeldWithoutSharingIsNamed) {
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  writeFile(pathSounds / "shared.ogg", kstrMp3);
  writeFile(pathSounds / "held.ogg", kstrMp3);
  const HANDLE hShared =
      holdOpen(pathSounds / "shared.ogg", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  const HANDLE hHeld = holdOpen(pathSounds / "held.ogg", 0);
  ASSERT_NE(hShared, INVALID_HANDLE_VALUE);
  ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
  const ProgramRun run = runProgram(g_strProgram, pathSounds.string() + "\\\n", pathHere);
  CloseHandle(hShared);
  CloseHandle(hHeld);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  const std::string strErrors = unlines(run.strErrorOutput);
  EXPECT_NE(strErrors.find("\n  shared.ogg   (MP3)\n"), std::string::npos) << strErrors;
  EXPECT_NE(strErrors.find("Warning: the game may not play these files: they could not be read."),
            std::string::npos)
      << strErrors;
  EXPECT_NE(strErrors.find("\n  held.ogg   ("), std::string::npos) << strErrors;
  EXPECT_EQ(strErrors.find("held.ogg   (MP3)"), std::string::npos) << strErrors;
}

// Names that Windows takes for devices in a plain path (con, nul, aux with any
// extension, on the Windows versions before 11) are files in the folder all the
// same, made by another system or through "\\?\": they are looked into as files.
TEST(SoundFilesNamedLikeDevices, AreLookedIntoAsFiles) {
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  const std::wstring wstrLiteral = L"\\\\?\\" + fs::absolute(pathSounds).wstring() + L"\\";
  const wchar_t* const kawszNames[] = {L"con.ogg", L"nul.ogg", L"aux.ogg"};
  for (const wchar_t* wszName : kawszNames) {
    const HANDLE h = CreateFileW((wstrLiteral + wszName).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD cbWritten = 0;
    WriteFile(h, kstrMp3.data(), static_cast<DWORD>(kstrMp3.size()), &cbWritten, nullptr);
    CloseHandle(h);
  }
  const ProgramRun run = runProgram(g_strProgram, pathSounds.string() + "\\\n", pathHere);
  for (const wchar_t* wszName : kawszNames)
    DeleteFileW((wstrLiteral + wszName).c_str());
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  std::string strErrors;
  for (const char ch : run.strErrorOutput) {
    if (ch != '\r')
      strErrors += ch;
  }
  for (const char* szName : {"con.ogg", "nul.ogg", "aux.ogg"})
    EXPECT_NE(strErrors.find("\n  " + std::string(szName) + "   (MP3)\n"), std::string::npos)
        << strErrors;
}

}  // namespace
