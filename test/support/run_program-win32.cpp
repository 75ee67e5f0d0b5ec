/*
 * Runs programs on Windows with their standard streams on pipes, and returns their output and exit
 * code. runProgram makes the pipes and startProgram passes the child its ends; one thread then
 * feeds the input and another reads standard error, while the calling thread reads standard
 * output. Only when both outputs have ended is the process waited for. runAsTyped gives a line to
 * cmd without pipes.
 */
#include <windows.h>

#include <algorithm>
#include <thread>

#include "run_program-win32.h"

const char kszLineEnd[] = "\r\n";
const char kszPausePrompt[] = "Press any key to continue";
// runProgram takes the size limit here but ignores it.
const bool kfCanLimitFileSize = false;
const int kExitFailure = -1;

bool startProgram(const std::string& strProgram, const std::filesystem::path& pathFolder,
                  HANDLE hInput, HANDLE hOutput, HANDLE hErrors, PROCESS_INFORMATION* pHandles) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = hInput;
  si.hStdOutput = hOutput;
  si.hStdError = hErrors;
  std::string strCommand = "\"" + strProgram + "\"";
  const std::string strFolder = pathFolder.string();
  // Handles are inherited, so the three passed in must be inheritable. On success the caller has
  // to close both handles in pHandles.
  return CreateProcessA(nullptr, &strCommand[0], nullptr, nullptr, TRUE, 0, nullptr,
                        strFolder.c_str(), &si, pHandles) != 0;
}

ProgramRun runProgram(const std::string& strProgram, const std::string& strInput,
                      const std::filesystem::path& pathFolder, long) {
  ProgramRun run;
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE hInRead, hInWrite, hOutRead, hOutWrite, hErrRead, hErrWrite;
  if (!CreatePipe(&hInRead, &hInWrite, &sa, 0) || !CreatePipe(&hOutRead, &hOutWrite, &sa, 0) ||
      !CreatePipe(&hErrRead, &hErrWrite, &sa, 0)) {
    run.strError = "CreatePipe failed";
    return run;
  }
  // The security attributes made all six ends inheritable. The parent's three are taken back,
  // since a child holding the write end of its own input would never see it end.
  SetHandleInformation(hInWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(hOutRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(hErrRead, HANDLE_FLAG_INHERIT, 0);
  PROCESS_INFORMATION pi = {};
  const bool fStarted = startProgram(strProgram, pathFolder, hInRead, hOutWrite, hErrWrite, &pi);
  // These now belong to the child. With a write end still open here, the read loops below would
  // never finish.
  CloseHandle(hInRead);
  CloseHandle(hOutWrite);
  CloseHandle(hErrWrite);
  if (!fStarted) {
    CloseHandle(hInWrite);
    CloseHandle(hOutRead);
    CloseHandle(hErrRead);
    run.strError = "could not start " + strProgram;
    return run;
  }
  // Feed the input from a thread of its own, so that neither side can block the
  // other on a full pipe.
  std::thread feeder([&] {
    size_t ich = 0;
    while (ich < strInput.size()) {
      DWORD cb = 0;
      const DWORD cbWant = static_cast<DWORD>(std::min<size_t>(strInput.size() - ich, 65536));
      // The write fails once the program has closed its input or ended; the rest is then dropped.
      if (!WriteFile(hInWrite, strInput.data() + ich, cbWant, &cb, nullptr))
        break;
      ich += cb;
    }
    CloseHandle(hInWrite);
  });
  // Standard error from a thread of its own as well.
  std::thread errorReader([&] {
    char buf[4096];
    DWORD cb = 0;
    // The read fails when the last write handle is closed, which ends the loop. This thread
    // touches only strErrorOutput and the calling thread only strOutput, so they need no lock.
    while (ReadFile(hErrRead, buf, sizeof buf, &cb, nullptr) && cb > 0)
      run.strErrorOutput.append(buf, cb);
  });
  char buf[4096];
  DWORD cb = 0;
  while (ReadFile(hOutRead, buf, sizeof buf, &cb, nullptr) && cb > 0)
    run.strOutput.append(buf, cb);
  feeder.join();
  errorReader.join();
  CloseHandle(hOutRead);
  CloseHandle(hErrRead);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD dwExit = 0;
  GetExitCodeProcess(pi.hProcess, &dwExit);
  // The cast brings a code of 0xffffffff back to -1, the value of kExitFailure.
  run.iExitStatus = static_cast<int>(dwExit);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return run;
}

bool renameAsRenDoes(const std::string& strPath, const std::string& strNewName) {
  const std::string strFolder = strPath.substr(0, strPath.find_last_of('\\') + 1);
  // Both names are UTF-8 and go through wide strings, so that they don't depend on the code page.
  // MoveFileW fails if the new name is already there.
  return MoveFileW(std::filesystem::u8path(strPath).wstring().c_str(),
                   std::filesystem::u8path(strFolder + strNewName).wstring().c_str()) != 0;
}

int runAsTyped(const std::string& strLine, const std::filesystem::path& pathFolder) {
  // The line is UTF-8, as the notes are; cmd takes it as UTF-16.
  std::wstring wstrCommand = L"cmd /c " + std::filesystem::u8path(strLine).wstring();
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcessW may write to the command line, so it gets the string's own buffer. The result
  // is -1 if cmd could not be started.
  if (!CreateProcessW(nullptr, &wstrCommand[0], nullptr, nullptr, FALSE, 0, nullptr,
                      pathFolder.wstring().c_str(), &si, &pi))
    return -1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD dwExit = 0;
  GetExitCodeProcess(pi.hProcess, &dwExit);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return static_cast<int>(dwExit);
}

std::string typedHomeFolder(const std::filesystem::path& pathHome) {
  // Set in the test process itself; runAsTyped and startProgram pass no environment block, so
  // their children inherit it.
  SetEnvironmentVariableW(L"USERPROFILE", pathHome.wstring().c_str());
  return "%USERPROFILE%";
}
