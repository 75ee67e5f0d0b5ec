// Test support: starts a program the way a user would, with a typed line on its
// standard input, and gathers what it shows.
#ifndef KESTRIMO_TEST_RUN_PROGRAM_H_
#define KESTRIMO_TEST_RUN_PROGRAM_H_

#include <filesystem>
#include <string>

struct ProgramRun {
  int iExitStatus = 0;         // as a parent process sees it: -1 from main is 255 on POSIX
  std::string strOutput;       // the bytes of standard output
  std::string strErrorOutput;  // the bytes of standard error
  std::string strError;        // why the program could not be run at all
};

// What a text stream writes for a line feed on this platform.
extern const char kszLineEnd[];

// The prompt with which the program waits for a key after a success.
extern const char kszPausePrompt[];

// The exit status that a parent sees when the program's main returns -1.
extern const int kExitFailure;

// Whether runProgram can hold the program to a file size limit.
extern const bool kfCanLimitFileSize;

// Runs the program in the folder with the input on its standard input, closed at
// its end, and every signal at its default, as a shell starts it. A positive
// cbFileSizeLimit lets no file that the program writes grow past that size,
// where the platform can set one.
ProgramRun runProgram(const std::string& strProgram, const std::string& strInput,
                      const std::filesystem::path& pathFolder, long cbFileSizeLimit = 0);

// Runs one line as a map maker types it into this platform's shell, in the
// folder: bash -c on POSIX, cmd /c on Windows. Returns its exit status, or -1
// where the shell could not be started.
int runAsTyped(const std::string& strLine, const std::filesystem::path& pathFolder);

// Does what cmd's ren does with the command "ren "<path>" <new name>": renames
// the file at the path (on Windows one behind "\\?\" is taken as it is) to the
// new name in the same folder. Wine's cmd cannot take such a path, so the call
// that ren makes, MoveFileW, is made here; on POSIX, rename(2). Returns whether
// the file was renamed.
bool renameAsRenDoes(const std::string& strPath, const std::string& strNewName);

// Makes the folder the user's home folder for the programs started after, and
// returns it as a user types it for a shell to expand: "~" on POSIX,
// "%USERPROFILE%" on Windows.
std::string typedHomeFolder(const std::filesystem::path& pathHome);

#endif  // KESTRIMO_TEST_RUN_PROGRAM_H_
