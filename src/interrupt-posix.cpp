#include "interrupt-posix.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace {

// Only what a signal handler may touch: fixed buffers and flags, set while the
// signals are held.
// One path for each TempSlot.
constexpr int kcTempSlots = 2;
char g_aszTempFile[kcTempSlots][4096 + 64];
volatile sig_atomic_t g_afTempFile[kcTempSlots] = {};
termios g_tiSaved;
termios g_tiChanged;
volatile sig_atomic_t g_fTerminal = 0;         // the pause has registered its settings
volatile sig_atomic_t g_fTerminalChanged = 0;  // and the program last set the terminal to them

// The signals whose default action ends the program and that come from outside:
// a key, kill, a timer, a closed terminal or pipe, a limit. SIGXFSZ is not among
// them: the writer ignores it, so that a write past the file-size limit fails
// as a write and is reported as one. The real-time signals end it too.
constexpr int kaiEndingSignals[] = {
    SIGHUP,
    SIGINT,
    SIGQUIT,
    SIGTERM,
    SIGUSR1,
    SIGUSR2,
    SIGPIPE,
    SIGALRM,
    SIGXCPU,
    SIGPROF,
    SIGVTALRM,
#if defined(__linux__)
    // Linux ends the program on these; elsewhere they are not defined, or (SIGIO,
    // SIGPWR) ignored by default.
    SIGPOLL,
    SIGPWR,
#endif
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGEMT)
    SIGEMT,
#endif
};

// The signals that a fault of the program's own raises, an abort among them;
// kill can send them too. They clean up as the others do, but are never held:
// a fault while its signal is blocked ends the program at once, without the
// cleanup, or is undefined.
constexpr int kaiFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

template <typename Fn>
void forEachEndingSignal(const Fn& fn) {
  for (const int iSignal : kaiEndingSignals)
    fn(iSignal);
  for (const int iSignal : kaiFaultSignals)
    fn(iSignal);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int iSignal = SIGRTMIN; iSignal <= SIGRTMAX; ++iSignal)
    fn(iSignal);
#endif
}

// What holdInterrupts blocks: the ending signals that come from outside, the
// stop and the continue, whose handlers read what is being registered, and
// SIGTTOU, so that the terminal can be set back from the background without the
// program being stopped for it.
sigset_t heldSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int iSignal : kaiEndingSignals)
    sigaddset(&set, iSignal);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int iSignal = SIGRTMIN; iSignal <= SIGRTMAX; ++iSignal)
    sigaddset(&set, iSignal);
#endif
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGTTOU);
  return set;
}

// Whether the program has the terminal: it is in the foreground job, or the
// terminal is not the one that controls it, where jobs do not apply.
bool hasTerminal() {
  const pid_t idGroup = tcgetpgrp(STDIN_FILENO);
  return idGroup < 0 || idGroup == getpgrp();
}

// Sets the pause's settings again, where the program has the terminal: from the
// background that would take the shell's own settings from it.
bool takeUpTerminal() {
  if (!g_fTerminal || !hasTerminal())
    return false;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_tiChanged);
  g_fTerminalChanged = 1;
  return true;
}

// Puts the terminal back where it may still hold the pause's settings. Every
// caller has SIGTTOU blocked, so this works from the background too.
void putTerminalBack() {
  if (g_fTerminalChanged) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_tiSaved);
    g_fTerminalChanged = 0;
  }
}

// Every handler runs with all signals blocked: none interrupts another halfway,
// and SIGTTOU cannot stop the one that sets the terminal back. Restarted calls,
// so that a stop and continue in the middle of a read or write goes unnoticed.
void setAction(int iSignal, void (*pfnHandler)(int)) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = pfnHandler;
  sigfillset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(iSignal, &sa, nullptr);
}

void onEndingSignal(int iSignal) {
  for (int iSlot = 0; iSlot < kcTempSlots; ++iSlot)
    if (g_afTempFile[iSlot])
      unlink(g_aszTempFile[iSlot]);
  putTerminalBack();
  // The default action takes over once this handler returns and the signal,
  // raised again, is no longer blocked; a fault comes back at once.
  setAction(iSignal, SIG_DFL);
  raise(iSignal);
}

void onStopSignal(int iSignal) {
  const int errnoSaved = errno;
  putTerminalBack();
  setAction(iSignal, SIG_DFL);
  sigset_t setStop;
  sigemptyset(&setStop);
  sigaddset(&setStop, iSignal);
  raise(iSignal);
  sigprocmask(SIG_UNBLOCK, &setStop, nullptr);
  // Stopped until the shell continues the program (fg, bg, kill), then here
  // again. The continue's own handler runs next and does the same; a stop that
  // did not stop (an orphaned job) has no continue.
  setAction(iSignal, onStopSignal);
  takeUpTerminal();
  errno = errnoSaved;
}

// Also after kill -STOP, which no handler sees: the shell has set the terminal
// to its own settings meanwhile.
void onContinueSignal(int) {
  const int errnoSaved = errno;
  takeUpTerminal();
  errno = errnoSaved;
}

// A signal ignored at the start (nohup, a background job) stays ignored, and one
// that has a handler already (a sanitizer's) keeps it.
bool isAtDefault(int iSignal) {
  struct sigaction sa;
  return sigaction(iSignal, nullptr, &sa) == 0 && (sa.sa_flags & SA_SIGINFO) == 0 &&
         sa.sa_handler == SIG_DFL;
}

}  // namespace

void armInterruptCleanup() {
  static bool s_fArmed = false;
  if (s_fArmed)
    return;
  s_fArmed = true;
  forEachEndingSignal([](int iSignal) {
    if (isAtDefault(iSignal))
      setAction(iSignal, onEndingSignal);
  });
  if (isAtDefault(SIGTSTP))
    setAction(SIGTSTP, onStopSignal);
  if (isAtDefault(SIGCONT))
    setAction(SIGCONT, onContinueSignal);
}

void holdInterrupts(sigset_t* pSaved) {
  const sigset_t set = heldSignals();
  sigprocmask(SIG_BLOCK, &set, pSaved);
}

void releaseInterrupts(const sigset_t* pSaved) {
  sigprocmask(SIG_SETMASK, pSaved, nullptr);
}

bool registerTempFile(const char* szPath, TempSlot slot) {
  const int iSlot = static_cast<int>(slot);
  const size_t cch = strlen(szPath);
  if (cch >= sizeof g_aszTempFile[iSlot])
    return false;
  memcpy(g_aszTempFile[iSlot], szPath, cch + 1);
  g_afTempFile[iSlot] = 1;
  return true;
}

void dropTempFile(TempSlot slot) {
  g_afTempFile[static_cast<int>(slot)] = 0;
}

bool registerTerminal(const termios& tiSaved, const termios& tiChanged) {
  g_tiSaved = tiSaved;
  g_tiChanged = tiChanged;
  g_fTerminal = 1;
  return takeUpTerminal();
}

void dropTerminal() {
  putTerminalBack();
  g_fTerminal = 0;
}
