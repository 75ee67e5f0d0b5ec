// Test support on POSIX: runs the program on a pseudo-terminal of its own, in the
// foreground as a shell runs a job, so that keys, Ctrl+C and Ctrl+Z reach it as
// they reach a map maker's program.
#ifndef KESTRIMO_TEST_RUN_TERMINAL_POSIX_H_
#define KESTRIMO_TEST_RUN_TERMINAL_POSIX_H_

#include <filesystem>
#include <string>
#include <vector>

// One thing the user does: wait until the screen shows a text, then type bytes or
// send a signal. A step that stops the program (Ctrl+Z, SIGSTOP) is answered as a
// shell answers it: the shell takes the terminal back and sets its own settings
// again, then continues the job in the foreground (fg), or sends it a signal and
// a continue, leaving it in the background (kill %1).
struct TerminalStep {
  std::string strWaitFor;
  std::string strType;
  int iSignal = 0;                   // sent to the program once strWaitFor is shown
  bool fExpectStillRunning = false;  // the program must not have ended 300 ms after the step
  bool fStops = false;               // the step stops the program
  int iKillWhenStopped = 0;          // 0: fg; else kill -iKillWhenStopped %1
};

struct TerminalRun {
  std::string strError;               // why the run could not be made or followed
  std::string strScreen;              // what the terminal showed
  int iExitStatus = -1;               // when the program exited
  int iSignal = 0;                    // the signal that ended it, if one did
  int cStops = 0;                     // how often it stopped, asked to or not
  bool fRestoredWhenStopped = false;  // echo and line editing were on at each stop
  bool fRestoredAtEnd = false;        // echo and line editing were on after it ended
  std::string strLeftover;            // input bytes still waiting on the terminal after it ended
};

TerminalRun runOnTerminal(const std::string& strProgram, const std::filesystem::path& pathFolder,
                          const std::vector<TerminalStep>& vSteps);

#endif  // KESTRIMO_TEST_RUN_TERMINAL_POSIX_H_
