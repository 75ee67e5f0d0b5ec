// The line that follows an error on standard error and says why: which path, and
// what the system said of it, e.g. "Note: /home/you/Sounds/: Permission denied".
#ifndef KESTRIMO_REASONS_H_
#define KESTRIMO_REASONS_H_

#include <string>
#include <string_view>
#include <system_error>

// "Note: PATH: MESSAGE" and a line feed, the message being the system's own words
// for the error.
std::string reasonLine(std::string_view svPath, std::error_code e);

// The full path of the file of that name in the working directory, as every
// reason names a file; the bare name where the working directory cannot be told.
std::string pathInWorkingDirectory(std::string_view svName);

// The system's own words for the error, in UTF-8, on one line, without a final
// period: strerror's text on POSIX, FormatMessageW's on Windows for its error
// numbers.
std::string systemMessage(std::error_code e);

#endif  // KESTRIMO_REASONS_H_
