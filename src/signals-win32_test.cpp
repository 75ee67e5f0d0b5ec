// Ctrl+C on Windows, in a child process that has a console of its own: a test
// run through pipes has none to send the key to.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.h"
#include "folder.h"
#include "signals.h"

namespace {

// The status that a survivor would end with; Ctrl+C ends the child with its own.
constexpr int kiSurvived = 7;

void pressCtrlC() {
  FreeConsole();
  AllocConsole();
  GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
}

struct CtrlCCase {
  const char* szLabel;
  bool fHeldAndDropped;  // Ctrl+C comes while held, and the file is dropped before release
  bool fBackupToo;       // a second file is registered, as while the backup is made
  bool fExpectRemoved;
};

const CtrlCCase kCtrlCCases[] = {
    {"a registered file is removed", false, false, true},
    // The written document waits while the backup's second name is made.
    {"the document and the backup's file are both removed", false, true, true},
    // As when the replace puts the file in place: Ctrl+C waits for it.
    {"a hold keeps Ctrl+C waiting, and a file dropped meanwhile is kept", true, false, false},
};

class SignalsWin32 : public ::testing::TestWithParam<CtrlCCase> {};

TEST_P(SignalsWin32, CtrlCEndsTheProgramAndRemovesOnlyWhatIsRegistered) {
  const CtrlCCase& c = GetParam();
  // The child runs the test again from its start, so the files have names that
  // both find: the row's own, in a folder of this suite's.
  const fs::path pathFolder = fs::temp_directory_path() / "kestrimo-signals-test";
  fs::create_directories(pathFolder);
  const fs::path pathFile =
      pathFolder / (caseName(c.szLabel) + "-\xc3\xa9t\xc3\xa9.tmp");  // names pass as UTF-8
  const fs::path pathBackup = pathFolder / (caseName(c.szLabel) + "-backup.tmp");
  writeFile(pathFile, "x");
  writeFile(pathBackup, "x");
  EXPECT_EXIT(
      {
        armSignalCleanup();
        std::optional<SignalHold> hold;
        hold.emplace();
        TempFileRegistration document(pathFile.u8string(), TempSlot::kDocument);
        TempFileRegistration backup;
        if (c.fBackupToo)
          backup = TempFileRegistration(pathBackup.u8string(), TempSlot::kBackup);
        if (!c.fHeldAndDropped)
          hold.reset();
        pressCtrlC();
        if (c.fHeldAndDropped) {
          Sleep(300);
          document.drop();
          hold.reset();
        }
        Sleep(10000);
        _exit(kiSurvived);
      },
      [](int iStatus) { return iStatus != kiSurvived; }, "");
  EXPECT_EQ(fs::exists(pathFile), !c.fExpectRemoved);
  // Removed where it was registered, and only there.
  EXPECT_EQ(fs::exists(pathBackup), !(c.fBackupToo && c.fExpectRemoved));
  fs::remove(pathFile);
  fs::remove(pathBackup);
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalsWin32, ::testing::ValuesIn(kCtrlCCases), ByLabel());

}  // namespace
