// POSIX's part of the cleanup: signal handlers, and the signal mask for the
// hold. Each function says whether a signal handler may call it; those that the
// handlers call use only async-signal-safe system calls, fixed buffers and
// flags of type sig_atomic_t, which are set while the signals are held.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "signals.h"

namespace {

// Only what a signal handler may touch: fixed buffers and flags, set while the
// signals are held. One path for each TempSlot, and the name to rename it back
// to where it has one.
constexpr int kcTempSlots = 4;
constexpr size_t kcchPathMost = 4096 + 64;
char g_aszTempFile[kcTempSlots][kcchPathMost];
char g_aszRestoreTo[kcTempSlots][kcchPathMost];
volatile sig_atomic_t g_afTempFile[kcTempSlots] = {};
volatile sig_atomic_t g_afRestore[kcTempSlots] = {};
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

// What a SignalHold blocks: the ending signals that come from outside, the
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

// Signal-safe. Whether the program has the terminal: it is in the foreground
// job, or the terminal is not the one that controls it, where jobs do not apply.
bool hasTerminal() {
  const pid_t idGroup = tcgetpgrp(STDIN_FILENO);
  return idGroup < 0 || idGroup == getpgrp();
}

// Signal-safe. Sets the pause's settings again, where the program has the
// terminal: from the background that would take the shell's own settings from it.
bool takeUpTerminal() {
  if (!g_fTerminal || !hasTerminal())
    return false;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_tiChanged);
  g_fTerminalChanged = 1;
  return true;
}

// Signal-safe. Puts the terminal back where it may still hold the pause's
// settings. Every caller has SIGTTOU blocked, so this works from the background
// too.
void putTerminalBack() {
  if (g_fTerminalChanged) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_tiSaved);
    g_fTerminalChanged = 0;
  }
}

// Signal-safe. Every handler runs with all signals blocked: none interrupts another halfway,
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

// Signal-safe. Whether the written document still waits under its temporary
// name, so that sounds.json is not yet replaced. A fault signal is never held:
// it can come between the replace and the removal of the earlier backup.
bool isDocumentWaiting() {
  const int iSlot = static_cast<int>(TempSlot::kDocument);
  struct stat st;
  return g_afTempFile[iSlot] && lstat(g_aszTempFile[iSlot], &st) == 0;
}

// Signal-safe: the handlers. A file to restore is renamed back while nothing
// was replaced, and its name removed where the rename did nothing, both names
// being the same file's; once sounds.json is replaced it is removed, since a
// rename back would put it in the place of the file just replaced.
void onEndingSignal(int iSignal) {
  const bool fNothingReplaced = isDocumentWaiting();
  for (int iSlot = 0; iSlot < kcTempSlots; ++iSlot) {
    if (!g_afTempFile[iSlot])
      continue;
    // One that cannot be renamed back stays rather than be lost.
    if (!g_afRestore[iSlot] || !fNothingReplaced ||
        rename(g_aszTempFile[iSlot], g_aszRestoreTo[iSlot]) == 0)
      unlink(g_aszTempFile[iSlot]);
  }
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

// Not signal-safe. A signal ignored at the start (nohup, a background job) stays ignored, and one
// that has a handler already (a sanitizer's) keeps it.
bool isAtDefault(int iSignal) {
  struct sigaction sa;
  return sigaction(iSignal, nullptr, &sa) == 0 && (sa.sa_flags & SA_SIGINFO) == 0 &&
         sa.sa_handler == SIG_DFL;
}

}  // namespace

// Not signal-safe, as every function from here on.
void armSignalCleanup() {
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

namespace {

// The mask from before the outermost hold, and how deep the holds are nested.
// Only the thread that writes holds them.
sigset_t g_setBeforeHold;
int g_cHolds = 0;

bool copyPath(const std::string& strPath, char* pszTo) {
  if (strPath.size() >= kcchPathMost || strPath.find('\0') != std::string::npos)
    return false;
  memcpy(pszTo, strPath.c_str(), strPath.size() + 1);
  return true;
}

}  // namespace

SignalHold::SignalHold() {
  const sigset_t set = heldSignals();
  sigset_t setBefore;
  sigprocmask(SIG_BLOCK, &set, &setBefore);
  if (g_cHolds++ == 0)
    g_setBeforeHold = setBefore;
}

SignalHold::~SignalHold() {
  if (--g_cHolds == 0)
    sigprocmask(SIG_SETMASK, &g_setBeforeHold, nullptr);
}

TempFileRegistration::TempFileRegistration(const std::string& strPath, TempSlot slot,
                                           const std::string& strRestoreTo)
    : slot_(slot) {
  const int iSlot = static_cast<int>(slot);
  const SignalHold hold;
  if (!copyPath(strPath, g_aszTempFile[iSlot]) ||
      (!strRestoreTo.empty() && !copyPath(strRestoreTo, g_aszRestoreTo[iSlot])))
    return;
  g_afRestore[iSlot] = strRestoreTo.empty() ? 0 : 1;
  g_afTempFile[iSlot] = 1;
  fRegistered_ = true;
}

void TempFileRegistration::drop() {
  if (!fRegistered_)
    return;
  g_afTempFile[static_cast<int>(slot_)] = 0;
  fRegistered_ = false;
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

bool isEndingSignalWaiting() {
  sigset_t setWaiting;
  if (sigpending(&setWaiting) != 0)
    return false;
  const sigset_t setHeld = heldSignals();
  for (int iSignal = 1; iSignal < NSIG; ++iSignal) {
    if (iSignal != SIGTSTP && iSignal != SIGCONT && iSignal != SIGTTOU &&
        sigismember(&setHeld, iSignal) == 1 && sigismember(&setWaiting, iSignal) == 1)
      return true;
  }
  return false;
}
