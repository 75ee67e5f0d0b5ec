// Test support on POSIX: runs the program on a pseudo-terminal of its own, in the
// foreground as a shell runs a job, so that keys, Ctrl+C and Ctrl+Z reach it as
// they reach a map maker's program.
#ifndef KESTRIMO_TEST_RUN_TERMINAL_POSIX_H_
#define KESTRIMO_TEST_RUN_TERMINAL_POSIX_H_

#include <filesystem>
#include <string>
#include <vector>

// One thing the user does: wait until the screen shows a text, then type bytes or
// send a signal. A Ctrl+Z that stops the program is answered with a continue (fg).
struct TerminalStep {
  std::string strWaitFor;
  std::string strType;
  int iSignal = 0;                   // sent to the program once strWaitFor is shown
  bool fExpectStillRunning = false;  // the program must not have ended 300 ms after the step
};

struct TerminalRun {
  std::string strError;               // why the run could not be made or followed
  std::string strScreen;              // what the terminal showed
  int iExitStatus = -1;               // when the program exited
  int iSignal = 0;                    // the signal that ended it, if one did
  bool fStopped = false;              // it was stopped (Ctrl+Z) and continued
  bool fRestoredWhenStopped = false;  // echo and line editing were on while it was stopped
  bool fRestoredAtEnd = false;        // echo and line editing were on after it ended
  std::string strLeftover;            // input bytes still waiting on the terminal after it ended
};

TerminalRun runOnTerminal(const std::string& strProgram, const std::filesystem::path& pathFolder,
                          const std::vector<TerminalStep>& vSteps);

#endif  // KESTRIMO_TEST_RUN_TERMINAL_POSIX_H_
