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
  const fs::path pathHere = makeTempFolder();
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
  removeTempFolder(pathHere);
}

}  // namespace
