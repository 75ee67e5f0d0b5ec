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

// Guarded by tempFileLock; fixed buffers, one for each TempSlot, so that
// registering cannot fail for want of memory. 32,767 characters is the longest
// path Windows takes.
constexpr int kcTempSlots = 2;
wchar_t g_awszTempFile[kcTempSlots][32768];
bool g_afTempFile[kcTempSlots] = {};

// Ctrl+C, Ctrl+Break, a closed console window, a logoff or a shutdown.
BOOL WINAPI onConsoleControl(DWORD) {
  EnterCriticalSection(tempFileLock());
  for (int iSlot = 0; iSlot < kcTempSlots; ++iSlot)
    if (g_afTempFile[iSlot])
      DeleteFileW(g_awszTempFile[iSlot]);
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

bool registerTempFile(const char* szPath, TempSlot slot) {
  const int iSlot = static_cast<int>(slot);
  holdInterrupts();
  const int cwch =
      MultiByteToWideChar(CP_UTF8, 0, szPath, -1, g_awszTempFile[iSlot],
                          static_cast<int>(sizeof g_awszTempFile[iSlot] / sizeof(wchar_t)));
  g_afTempFile[iSlot] = cwch > 0;
  releaseInterrupts();
  return cwch > 0;
}

void dropTempFile(TempSlot slot) {
  holdInterrupts();
  g_afTempFile[static_cast<int>(slot)] = false;
  releaseInterrupts();
}
