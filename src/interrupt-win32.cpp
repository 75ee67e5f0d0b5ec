#include <windows.h>

#include "interrupt-win32.h"

namespace {

// Made on first use, from whichever thread comes first: the control handler's
// thread can be the first.
CRITICAL_SECTION* tempFileLock() {
  static CRITICAL_SECTION s_cs;
  static const bool s_fMade = (InitializeCriticalSection(&s_cs), true);
  (void)s_fMade;
  return &s_cs;
}

// Guarded by tempFileLock; a fixed buffer, so that registering cannot fail for
// want of memory. 32,767 characters is the longest path Windows takes.
wchar_t g_wszTempFile[32768];
bool g_fTempFile = false;

// Ctrl+C, Ctrl+Break, a closed console window, a logoff or a shutdown.
BOOL WINAPI onConsoleControl(DWORD) {
  EnterCriticalSection(tempFileLock());
  if (g_fTempFile)
    DeleteFileW(g_wszTempFile);
  // The lock is never given back. The default handler then ends the program.
  return FALSE;
}

}  // namespace

void armInterruptCleanup() {
  static bool s_fArmed = false;
  if (s_fArmed)
    return;
  s_fArmed = true;
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

void holdInterrupts() {
  EnterCriticalSection(tempFileLock());
}

void releaseInterrupts() {
  LeaveCriticalSection(tempFileLock());
}

bool registerTempFile(const char* szPath) {
  holdInterrupts();
  const int cwch = MultiByteToWideChar(CP_UTF8, 0, szPath, -1, g_wszTempFile,
                                       static_cast<int>(sizeof g_wszTempFile / sizeof(wchar_t)));
  g_fTempFile = cwch > 0;
  releaseInterrupts();
  return cwch > 0;
}

void dropTempFile() {
  holdInterrupts();
  g_fTempFile = false;
  releaseInterrupts();
}
