// Test support on POSIX: runs the program on a pseudo-terminal of its own, in the
// foreground as a shell runs a job, so that keys, Ctrl+C and Ctrl+Z reach it as
// they reach a map maker's program.
#ifndef KESTRIMO_TEST_RUN_TERMINAL_POSIX_H_
#define KESTRIMO_TEST_RUN_TERMINAL_POSIX_H_

#include <filesystem>
#include <string>
#include <vector>

// What the shell does with a job that a step has stopped, once it has taken the
// terminal back and set its own settings again.
enum class AfterStop {
  kFg,    // continues it in the foreground
  kBg,    // continues it in the background
  kKill,  // kill %1: sends it a signal and a continue, and leaves it in the background
};

// One thing the user does: wait until the screen shows a text, then type bytes or
// send a signal.
struct TerminalStep {
  std::string strWaitFor;
  std::string strType;
  int iSignal = 0;                   // sent to the program once strWaitFor is shown
  bool fExpectStillRunning = false;  // the program must not have ended 300 ms after the step
  bool fStops = false;  // the program stops (Ctrl+Z, SIGSTOP, a read in the background)
  AfterStop eAfterStop = AfterStop::kFg;
  int iKillSignal = 0;  // what kill %1 sends
};

struct TerminalRun {
  std::string strError;                 // why the run could not be made or followed
  std::string strScreen;                // what the terminal showed
  int iExitStatus = -1;                 // when the program exited
  int iSignal = 0;                      // the signal that ended it, if one did
  std::vector<bool> vfRestoredAtStops;  // at each stop: echo and line editing were on
  bool fRestoredAtEnd = false;          // echo and line editing were on after it ended
  std::string strLeftover;              // input bytes still waiting on the terminal after it ended
};

// fControlling false: the terminal is the program's input and output but not its
// controlling terminal (it was opened from elsewhere), so no job control applies.
// fNonBlocking: the terminal is handed over in non-blocking mode, as a program
// that ran before on it may leave it.
TerminalRun runOnTerminal(const std::string& strProgram, const std::filesystem::path& pathFolder,
                          const std::vector<TerminalStep>& vSteps, bool fControlling = true,
                          bool fNonBlocking = false);

#endif  // KESTRIMO_TEST_RUN_TERMINAL_POSIX_H_
