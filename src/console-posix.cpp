#include <stdio.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "console.h"

std::string typedLineForListing(const std::string& strLine) {
  // POSIX names are bytes, and the terminal hands over the bytes that were typed.
  return strLine;
}

void pauseConsole() {
  fputs("Press any key to continue . . .", stdout);
  fflush(stdout);
  termios tiSaved;
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &tiSaved) == 0) {
    termios tiRaw = tiSaved;
    tiRaw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    tiRaw.c_cc[VMIN] = 1;
    tiRaw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &tiRaw);
    char ch;
    (void)read(STDIN_FILENO, &ch, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &tiSaved);
  } else {
    // Piped or closed input: take one byte if there is one, end of input
    // returns at once.
    (void)getchar();
  }
  fputs("\n", stdout);
  fflush(stdout);
}
