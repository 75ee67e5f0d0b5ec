// Test support on POSIX: runs the program as runProgram does, with more said of
// how: a command in front of it (strace), and what the child sets up just before
// the program starts (another user, a limit, another standard input).
#ifndef KESTRIMO_TEST_RUN_PROGRAM_POSIX_H_
#define KESTRIMO_TEST_RUN_PROGRAM_POSIX_H_

#include <functional>
#include <string>
#include <vector>

#include "run_program.h"

struct ProgramStart {
  std::vector<std::string> vstrPrefix;  // the command and arguments that start the program
  std::function<void()> fnInChild;      // run in the child, in the folder, signals at default
};

ProgramRun runProgramWith(const std::string& strProgram, const std::string& strInput,
                          const std::filesystem::path& pathFolder, const ProgramStart& start);

// The program run in the folder, typed the sounds' folder: the POSIX one as it
// is, or, with KESTRIMO_TEST_EMULATOR set (to "wine"), the Windows one through
// the emulator, typed the path on drive Z:, where Wine puts the host's root.
// Its standard error without carriage returns.
ProgramRun runAsTheUserDoes(const std::string& strProgram, const std::filesystem::path& pathSounds,
                            const std::filesystem::path& pathHere);

#endif  // KESTRIMO_TEST_RUN_PROGRAM_POSIX_H_
