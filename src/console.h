// The parts of the console dialogue that differ between platforms.
#ifndef KESTRIMO_CONSOLE_H_
#define KESTRIMO_CONSOLE_H_

#include <string>

// Turns the line that the user typed into the character set in which the
// platform's listing reads its pattern. Piped input passes unchanged.
std::string typedLineForListing(const std::string& strLine);

// Shows the platform's "press any key" prompt and waits for one key press. Never
// waits on input that is closed or not a terminal.
void pauseConsole();

#endif  // KESTRIMO_CONSOLE_H_
