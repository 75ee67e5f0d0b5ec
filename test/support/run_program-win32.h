// Test support on Windows: starts the program as runProgram does, with its
// standard handles given, for a test that feeds it and reads it on its own.
#ifndef KESTRIMO_TEST_RUN_PROGRAM_WIN32_H_
#define KESTRIMO_TEST_RUN_PROGRAM_WIN32_H_

#include <windows.h>

#include <filesystem>
#include <string>

#include "run_program.h"

// Starts the program in the folder with the three inheritable handles as its
// standard input, output and error. Returns whether it started; then *pHandles
// holds its process and thread, for the caller to close.
bool startProgram(const std::string& strProgram, const std::filesystem::path& pathFolder,
                  HANDLE hInput, HANDLE hOutput, HANDLE hErrors, PROCESS_INFORMATION* pHandles);

#endif  // KESTRIMO_TEST_RUN_PROGRAM_WIN32_H_
