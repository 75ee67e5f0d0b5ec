// The whole program on Windows, where runs started together in one folder (a
// double click twice) take turns at the replace as on POSIX.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue.h"
#include "folder.h"
#include "run_program-win32.h"

namespace {

const std::string kstrEarlierBackup = "{\n  \"edited\": \"by hand\"\n}\n";
const char kszKeptNote[] = "Note: the earlier sounds.json was kept as sounds.json.bak.";

// A run started in the folder, waiting for its typed line on a pipe, with what
// it shows going to files: several are started, and then all are given their
// line at once, so that they go on side by side from the same moment.
struct WaitingRun {
  HANDLE hProcess = INVALID_HANDLE_VALUE;
  HANDLE hTyping = INVALID_HANDLE_VALUE;
};

WaitingRun startWaiting(const fs::path& pathHere, const fs::path& pathOutput,
                        const fs::path& pathErrors) {
  WaitingRun run;
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE hTyped = INVALID_HANDLE_VALUE;
  if (!CreatePipe(&hTyped, &run.hTyping, &sa, 0))
    return run;
  SetHandleInformation(run.hTyping, HANDLE_FLAG_INHERIT, 0);
  const HANDLE hOutput = CreateFileW(pathOutput.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                     &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE hErrors = CreateFileW(pathErrors.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                     &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  PROCESS_INFORMATION pi = {};
  if (startProgram(g_strProgram, pathHere, hTyped, hOutput, hErrors, &pi)) {
    run.hProcess = pi.hProcess;
    CloseHandle(pi.hThread);
  }
  CloseHandle(hTyped);
  CloseHandle(hOutput);
  CloseHandle(hErrors);
  return run;
}

// Eight runs started together, eight times: all end well, the file that the
// first replaced is the backup, and only the run that kept it says so: each
// other one found the file that it would write. Two runs alone meet each other
// too seldom under Wine for a test that must fail without the turns.
TEST(KestrimoWin32, RunsStartedTogetherTakeTurnsAndEachNoteIsTrue) {
  const TempFolder folderHere;
  const TempFolder folderShown;
  const fs::path& pathHere = folderHere.path();
  makeSoundsIn(pathHere / "Sounds", {"a.ogg", "b.ogg"});
  const std::string strTyped = (pathHere / "Sounds").string() + "\\\n";
  const ProgramRun runAlone = runProgram(g_strProgram, strTyped, pathHere);
  ASSERT_EQ(runAlone.iExitStatus, 0) << runAlone.strErrorOutput;
  const std::string strWritten = readFile(pathHere / "sounds.json");
  constexpr size_t kcRuns = 8;
  for (int iTrial = 0; iTrial < 8 && !::testing::Test::HasFailure(); ++iTrial) {
    SCOPED_TRACE("trial " + std::to_string(iTrial));
    writeFile(pathHere / "sounds.json", kstrEarlierFile);
    writeFile(pathHere / "sounds.json.bak", kstrEarlierBackup);
    std::vector<WaitingRun> vRuns;
    for (size_t iRun = 0; iRun < kcRuns; ++iRun) {
      const std::string strRun = std::to_string(iRun);
      vRuns.push_back(startWaiting(pathHere, folderShown.path() / ("output" + strRun),
                                   folderShown.path() / ("errors" + strRun)));
      ASSERT_NE(vRuns.back().hProcess, INVALID_HANDLE_VALUE);
    }
    for (const WaitingRun& run : vRuns) {
      DWORD cbWritten = 0;
      WriteFile(run.hTyping, strTyped.data(), static_cast<DWORD>(strTyped.size()), &cbWritten,
                nullptr);
    }
    // The pause ends at the end of its input.
    for (const WaitingRun& run : vRuns)
      CloseHandle(run.hTyping);
    int cKept = 0;
    for (size_t iRun = 0; iRun < kcRuns; ++iRun) {
      WaitForSingleObject(vRuns[iRun].hProcess, INFINITE);
      DWORD dwExit = 1;
      GetExitCodeProcess(vRuns[iRun].hProcess, &dwExit);
      CloseHandle(vRuns[iRun].hProcess);
      const std::string strErrors =
          readFile(folderShown.path() / ("errors" + std::to_string(iRun)));
      EXPECT_EQ(dwExit, 0u) << strErrors;
      if (strErrors.find(kszKeptNote) != std::string::npos)
        ++cKept;
      else
        EXPECT_EQ(strErrors.find("kept"), std::string::npos) << strErrors;
    }
    EXPECT_EQ(cKept, 1);
    EXPECT_EQ(readFile(pathHere / "sounds.json"), strWritten);
    EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), kstrEarlierFile);
    for (const std::string& strName : folderContent(pathHere))
      EXPECT_EQ(strName.find(".sounds.json."), std::string::npos) << "left behind: " << strName;
  }
}

}  // namespace
