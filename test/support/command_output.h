// Test support: what a command of the shell writes to its standard output, as
// the tests ask the game's own readers (JOrbis, Gson) for their verdicts.
#ifndef KESTRIMO_TEST_COMMAND_OUTPUT_H_
#define KESTRIMO_TEST_COMMAND_OUTPUT_H_

#include <cstdio>
#include <string>

// What a command started by popen writes to its standard output, to its end;
// the pipe is closed after. Its standard error is left to the test's. Empty
// for no pipe.
std::string outputOfPipe(FILE* pfile);

// The command's whole standard output, or strFailed where it could not start.
std::string commandOutput(const std::string& strCommand, const std::string& strFailed = "");

#endif  // KESTRIMO_TEST_COMMAND_OUTPUT_H_
