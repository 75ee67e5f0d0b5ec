// Windows' part of the cleanup: the console's control handler runs on a thread
// of its own, so the temporary files and the replace are kept apart from it by
// a lock, which SignalHold takes. No function here runs inside the handler but
// the handler itself; what it reads is guarded by the lock.
#include <windows.h>

#include "signals.h"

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
constexpr int kcTempSlots = 4;
constexpr int kcwchPathMost = 32768;
wchar_t g_awszTempFile[kcTempSlots][kcwchPathMost];
wchar_t g_awszRestoreTo[kcTempSlots][kcwchPathMost];
bool g_afTempFile[kcTempSlots] = {};
bool g_afRestore[kcTempSlots] = {};

// Ctrl+C, Ctrl+Break, a closed console window, a logoff or a shutdown. A file
// to restore is moved back, and its name removed where the move did nothing.
// Only while the written document still waits under its temporary name, so
// that nothing was replaced: a move back after the replace would put the earlier
// backup in the place of the file just replaced.
BOOL WINAPI onConsoleControl(DWORD) {
  EnterCriticalSection(tempFileLock());
  const int iDocument = static_cast<int>(TempSlot::kDocument);
  const bool fNothingReplaced =
      g_afTempFile[iDocument] &&
      GetFileAttributesW(g_awszTempFile[iDocument]) != INVALID_FILE_ATTRIBUTES;
  for (int iSlot = 0; iSlot < kcTempSlots; ++iSlot) {
    if (!g_afTempFile[iSlot])
      continue;
    // One that cannot be moved back stays rather than be lost.
    if (!g_afRestore[iSlot] || !fNothingReplaced ||
        MoveFileExW(g_awszTempFile[iSlot], g_awszRestoreTo[iSlot],
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      DeleteFileW(g_awszTempFile[iSlot]);
  }
  // The lock is never given back. The default handler then ends the program.
  return FALSE;
}

// The UTF-8 path into the buffer, or false where it does not fit.
bool copyPath(const std::string& strPath, wchar_t* pwszTo) {
  return MultiByteToWideChar(CP_UTF8, 0, strPath.c_str(), -1, pwszTo, kcwchPathMost) > 0;
}

}  // namespace

void armSignalCleanup() {
  static bool s_fArmed = false;
  if (s_fArmed)
    return;
  s_fArmed = true;
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

SignalHold::SignalHold() {
  EnterCriticalSection(tempFileLock());
}

SignalHold::~SignalHold() {
  LeaveCriticalSection(tempFileLock());
}

TempFileRegistration::TempFileRegistration(const std::string& strPath, TempSlot slot,
                                           const std::string& strRestoreTo)
    : slot_(slot) {
  const int iSlot = static_cast<int>(slot);
  const SignalHold hold;
  if (!copyPath(strPath, g_awszTempFile[iSlot]) ||
      (!strRestoreTo.empty() && !copyPath(strRestoreTo, g_awszRestoreTo[iSlot])))
    return;
  g_afRestore[iSlot] = !strRestoreTo.empty();
  g_afTempFile[iSlot] = true;
  fRegistered_ = true;
}

void TempFileRegistration::drop() {
  if (!fRegistered_)
    return;
  const SignalHold hold;
  g_afTempFile[static_cast<int>(slot_)] = false;
  fRegistered_ = false;
}

bool isEndingSignalWaiting() {
  return false;
}
