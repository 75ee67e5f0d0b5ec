// Test support on Windows: starts a program on this process's console as a
// program that has turned off the console's line editing would start it (Enter
// then gives a lone CR, and nothing typed is echoed), types a line into it, and
// presses a key now and then for its pause. Run on a console of its own (under
// Wine: `script`, which gives it a pseudo-terminal).
//
// Usage: console_without_line_input PROGRAM LINE [ctrl-c]
// With ctrl-c, Ctrl+C is pressed in place of Enter while the program waits for
// the line.
// Exit status: the program's, once it has ended and left the console's modes as
// they were; 100 when it changed them, 101 when it was still waiting after 20 s
// (and was ended), 102 when there is no console to run it on.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

INPUT_RECORD keyRecord(wchar_t wch, WORD wVirtualKey, bool fDown) {
  INPUT_RECORD record = {};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = fDown;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = wVirtualKey;
  record.Event.KeyEvent.uChar.UnicodeChar = wch;
  return record;
}

// Each key pressed and let go, as a keyboard gives it.
void typeKeys(HANDLE hConsole, const std::wstring& wstrKeys) {
  for (const wchar_t wch : wstrKeys) {
    const WORD wVirtualKey = wch == L'\r' ? VK_RETURN : 0;
    const INPUT_RECORD aRecords[] = {keyRecord(wch, wVirtualKey, true),
                                     keyRecord(wch, wVirtualKey, false)};
    DWORD cWritten = 0;
    WriteConsoleInputW(hConsole, aRecords, 2, &cWritten);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && !(argc == 4 && std::wstring(argv[3]) == L"ctrl-c"))
    return 102;
  const bool fCtrlC = argc == 4;
  const HANDLE hConsole =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD dwStarted = 0;
  if (hConsole == INVALID_HANDLE_VALUE || !GetConsoleMode(hConsole, &dwStarted))
    return 102;
  const DWORD dwLeft = dwStarted & ~DWORD{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT};
  if (!SetConsoleMode(hConsole, dwLeft))
    return 102;
  std::wstring wstrCommand = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &wstrCommand[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    SetConsoleMode(hConsole, dwStarted);
    return 102;
  }
  Sleep(500);
  if (fCtrlC) {
    // This process stays; the program gets Ctrl+C as from the keyboard.
    SetConsoleCtrlHandler(nullptr, TRUE);
    typeKeys(hConsole, argv[2]);
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  } else {
    typeKeys(hConsole, std::wstring(argv[2]) + L"\r");
  }
  int iStatus = 101;
  for (int iTry = 0; iTry < 40; ++iTry) {
    if (WaitForSingleObject(process.hProcess, 500) == WAIT_OBJECT_0) {
      DWORD dwExit = 0;
      GetExitCodeProcess(process.hProcess, &dwExit);
      iStatus = static_cast<int>(dwExit & 0xff);
      break;
    }
    typeKeys(hConsole, L"k");
  }
  if (iStatus == 101)
    TerminateProcess(process.hProcess, 1);
  DWORD dwAfter = 0;
  GetConsoleMode(hConsole, &dwAfter);
  if (iStatus != 101 && dwAfter != dwLeft) {
    std::fprintf(stderr, "console modes left as %lx, not %lx\n", dwAfter, dwLeft);
    iStatus = 100;
  }
  SetConsoleMode(hConsole, dwStarted);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(hConsole);
  return iStatus;
}
