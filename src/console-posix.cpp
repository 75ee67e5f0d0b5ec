#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <new>
#include <string>

#include "console.h"
#include "error_code.h"
#include "file_identity.h"
#include "signals.h"

namespace {

// A read of standard input that waits as a read in blocking mode waits, also
// where the input was left non-blocking (by a program that ran before on the
// same terminal, or by whoever made the pipe): nothing there yet is not the end
// of the input, nor an error. Returns what read returns, errno set on -1.
ssize_t readInput(char* pch, size_t cb) {
  for (;;) {
    const ssize_t cbRead = read(STDIN_FILENO, pch, cb);
    if (cbRead >= 0)
      return cbRead;
    if (errno == EINTR)
      continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      return -1;
    pollfd pfd = {STDIN_FILENO, POLLIN, 0};
    if (poll(&pfd, 1, -1) < 0 && errno != EINTR)
      return -1;
  }
}

TypedLine readLine() {
  // Read in blocks: a terminal hands over one line per read anyway, and what a
  // pipe holds past the line end is never read by anyone else. The block is on
  // the heap: a user's stack limit may be far below its size.
  TypedLine typed;
  std::string& strLine = typed.strLine;
  std::string strBlock(65536, '\0');
  for (;;) {
    const ssize_t cb = readInput(&strBlock[0], strBlock.size());
    if (cb < 0) {
      strLine.clear();
      typed.outcome = LineOutcome::kReadFailed;
      typed.eRead = systemError(errno);
      return typed;
    }
    if (cb == 0)
      break;
    const std::string_view svRead(strBlock.data(), static_cast<size_t>(cb));
    const size_t ichEnd = svRead.find('\n');
    strLine.append(svRead.substr(0, ichEnd));
    if (strLine.size() > kcbMostTypedLine + ksvByteOrderMark.size()) {
      strLine.clear();
      typed.outcome = LineOutcome::kTooLong;
      return typed;
    }
    if (ichEnd != std::string_view::npos)
      break;
  }
  // Input saved by an editor may begin with the mark; a typed path never does.
  if (std::string_view(strLine).substr(0, ksvByteOrderMark.size()) == ksvByteOrderMark)
    strLine.erase(0, ksvByteOrderMark.size());
  if (strLine.size() > kcbMostTypedLine) {
    strLine.clear();
    typed.outcome = LineOutcome::kTooLong;
  }
  return typed;
}

}  // namespace

TypedLine readTypedLine() {
  // The line and the block it is read in are the only memory taken here.
  try {
    return readLine();
  } catch (const std::bad_alloc&) {
    TypedLine typed;
    typed.outcome = LineOutcome::kReadFailed;
    typed.eRead = outOfMemoryError();
    return typed;
  }
}

void pauseConsole() {
  // Input that is not a terminal has nobody at it to press a key: a pipe that a
  // launcher holds open would keep the program waiting for ever.
  termios tiSaved;
  const bool fTerminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &tiSaved) == 0;
  if (fTerminal) {
    termios tiRaw = tiSaved;
    tiRaw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    tiRaw.c_cc[VMIN] = 1;
    tiRaw.c_cc[VTIME] = 0;
    // One key without echo, from now on and again after each stop and continue;
    // a signal sets the terminal back before it ends or stops the program.
    armSignalCleanup();
    bool fHasTerminal = false;
    {
      const SignalHold hold;
      fHasTerminal = registerTerminal(tiSaved, tiRaw);
    }
    // Keys pressed before the prompt is shown are no answer to it; a key pressed
    // once it is shown is. A job in the background leaves the shell's keys alone
    // (its read stops it until fg).
    if (fHasTerminal)
      tcflush(STDIN_FILENO, TCIFLUSH);
  }
  fputs("Press any key to continue . . .", stdout);
  fflush(stdout);
  if (fTerminal) {
    char ch;
    (void)readInput(&ch, 1);
    // A key can send several bytes (an arrow, a letter beyond ASCII, a paste);
    // what is left of it would otherwise reach the shell as a command.
    tcflush(STDIN_FILENO, TCIFLUSH);
    const SignalHold hold;
    dropTerminal();
  }
  fputs("\n", stdout);
  fflush(stdout);
}

namespace {

// Names are bytes here; the terminal shows them as it shows the names in ls.
std::error_code writeTextTo(FILE* pfile, const std::string& strText) {
  errno = 0;
  if (fwrite(strText.data(), 1, strText.size(), pfile) == strText.size() && fflush(pfile) == 0)
    return {};
  return lastSystemError();
}

}  // namespace

std::error_code writeErrorText(const std::string& strText) {
  return writeTextTo(stderr, strText);
}

std::error_code writeOutputText(const std::string& strText) {
  return writeTextTo(stdout, strText);
}

void ignoreClosedPipes() {
  signal(SIGPIPE, SIG_IGN);
}

std::string outputFolderAwayFromProgram() {
  // The same folder is the same device and inode, however the two paths are
  // spelt: through a link, a bind mount, or ".." from elsewhere.
  const FileIdentity idWorking = identityOf(".");
  if (!idWorking.fKnown)
    return std::string();
  // Where the system does not tell the program's own path (no /proc), the path is
  // given all the same: a path too many costs less than a file not found.
  const std::string strWorking = workingFolderPath();
  return isSameFile(idWorking, programFolderIdentity()) ? std::string() : strWorking;
}
