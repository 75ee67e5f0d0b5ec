#include "interrupt-posix.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace {

// Only what a signal handler may touch: fixed buffers and flags, set while the
// signals are held.
char g_szTempFile[4096 + 64];
volatile sig_atomic_t g_fTempFile = 0;
termios g_tiSaved;
termios g_tiChanged;
volatile sig_atomic_t g_fTerminal = 0;

constexpr int kaiEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void putBack() {
  if (g_fTempFile)
    unlink(g_szTempFile);
  if (g_fTerminal)
    tcsetattr(STDIN_FILENO, TCSANOW, &g_tiSaved);
}

void setAction(int iSignal, void (*pfnHandler)(int)) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = pfnHandler;
  sigemptyset(&sa.sa_mask);
  for (const int iOther : kaiEndingSignals)
    sigaddset(&sa.sa_mask, iOther);
  sigaddset(&sa.sa_mask, SIGTSTP);
  sigaction(iSignal, &sa, nullptr);
}

void onEndingSignal(int iSignal) {
  putBack();
  // The default action takes over once this handler returns and the signal,
  // raised again, is no longer held.
  setAction(iSignal, SIG_DFL);
  raise(iSignal);
}

void onStopSignal(int iSignal) {
  const int errnoSaved = errno;
  if (g_fTerminal)
    tcsetattr(STDIN_FILENO, TCSANOW, &g_tiSaved);
  setAction(iSignal, SIG_DFL);
  sigset_t setStop;
  sigemptyset(&setStop);
  sigaddset(&setStop, iSignal);
  raise(iSignal);
  sigprocmask(SIG_UNBLOCK, &setStop, nullptr);
  // Stopped until the shell continues the program (fg), then here again.
  setAction(iSignal, onStopSignal);
  if (g_fTerminal)
    tcsetattr(STDIN_FILENO, TCSANOW, &g_tiChanged);
  errno = errnoSaved;
}

bool isIgnored(int iSignal) {
  struct sigaction sa;
  return sigaction(iSignal, nullptr, &sa) == 0 && sa.sa_handler == SIG_IGN;
}

}  // namespace

void armInterruptCleanup() {
  static bool s_fArmed = false;
  if (s_fArmed)
    return;
  s_fArmed = true;
  for (const int iSignal : kaiEndingSignals) {
    if (!isIgnored(iSignal))
      setAction(iSignal, onEndingSignal);
  }
  if (!isIgnored(SIGTSTP))
    setAction(SIGTSTP, onStopSignal);
}

void holdInterrupts(sigset_t* pSaved) {
  sigset_t set;
  sigemptyset(&set);
  for (const int iSignal : kaiEndingSignals)
    sigaddset(&set, iSignal);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_BLOCK, &set, pSaved);
}

void releaseInterrupts(const sigset_t* pSaved) {
  sigprocmask(SIG_SETMASK, pSaved, nullptr);
}

bool registerTempFile(const char* szPath) {
  const size_t cch = strlen(szPath);
  if (cch >= sizeof g_szTempFile)
    return false;
  memcpy(g_szTempFile, szPath, cch + 1);
  g_fTempFile = 1;
  return true;
}

void dropTempFile() {
  g_fTempFile = 0;
}

void registerTerminal(const termios& tiSaved, const termios& tiChanged) {
  g_tiSaved = tiSaved;
  g_tiChanged = tiChanged;
  g_fTerminal = 1;
}

void dropTerminal() {
  g_fTerminal = 0;
}
