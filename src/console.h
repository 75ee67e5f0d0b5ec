// The parts of the console dialogue that differ between platforms.
#ifndef KESTRIMO_CONSOLE_H_
#define KESTRIMO_CONSOLE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

// A longer line names no folder on any system. Reading stops there, so that an
// input without a line end (a device, a runaway script) cannot take all memory.
constexpr size_t kcbMostTypedLine = size_t{1} << 20;

// What Notepad and other editors put before the text of a UTF-8 file: no part of
// the typed path.
constexpr std::string_view ksvByteOrderMark = "\xef\xbb\xbf";

enum class LineOutcome {
  kRead,        // a line, or the end of input, which gives the empty line
  kTooLong,     // no line end within kcbMostTypedLine bytes; the rest is left unread
  kReadFailed,  // standard input could not be read: not open, a folder, no memory left
};

struct TypedLine {
  // The line without its line end or a byte-order mark before it, as UTF-8 where
  // the platform's names are UTF-16 (Windows) and as the bytes typed elsewhere;
  // empty unless it was read.
  std::string strLine;
  LineOutcome outcome = LineOutcome::kRead;
  std::error_code eRead;  // with kReadFailed: why, with errno's or GetLastError's value
};

// Reads the line that the user typed.
TypedLine readTypedLine();

// Shows the platform's "press any key" prompt and waits for one key press, where
// a key can be pressed at all.
void pauseConsole();

// Writes UTF-8 text to standard error so that the user can read it: through the
// console's own wide output where there is one, as bytes elsewhere. Returns why
// the text did not get through whole (a full disk, a closed pipe once
// ignoreClosedPipes was called, a stream that is not open); none when it did.
std::error_code writeErrorText(const std::string& strText);

// Writes UTF-8 text to standard output as writeErrorText writes it to standard
// error, after what was written to std::cout before it, for the closing text.
std::error_code writeOutputText(const std::string& strText);

// From here on, a write to a pipe that nobody reads fails (EPIPE) instead of
// ending the program. Called once sounds.json is written: what is said of it
// may be lost then, but the run is not cut short with a signal.
void ignoreClosedPipes();

// The full path of the working directory, where sounds.json is written, when it
// is not the folder that holds the program; empty when it is that folder. The
// same folder is told by what the file system knows it by, not by its path.
std::string outputFolderAwayFromProgram();

#endif  // KESTRIMO_CONSOLE_H_
