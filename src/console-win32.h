#ifndef KESTRIMO_CONSOLE_WIN32_H_
#define KESTRIMO_CONSOLE_WIN32_H_

#include <string>

// Converts text from one Windows code page to another. A character that the
// target code page lacks becomes its default character; text that is not valid
// in the source code page comes back unchanged.
std::string convertCodePage(const std::string& str, unsigned int uFrom, unsigned int uTo);

#endif  // KESTRIMO_CONSOLE_WIN32_H_
