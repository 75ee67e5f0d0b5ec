// Windows keeps names in UTF-16; the program keeps them in UTF-8, so that the
// portable code works on narrow strings and sounds.json holds what the game reads.
#ifndef KESTRIMO_UTF16_WIN32_H_
#define KESTRIMO_UTF16_WIN32_H_

#include <string>
#include <string_view>

// UTF-8 to UTF-16. Bytes that are no UTF-8 become U+FFFD.
std::wstring toUtf16(std::string_view sv);

// UTF-16 to UTF-8. A lone surrogate, which no UTF-8 can hold, becomes U+FFFD.
std::string toUtf8(std::wstring_view wsv);

// Text in a Windows code page (the ANSI code page of piped input) to UTF-8.
std::string codePageToUtf8(std::string_view sv, unsigned int uCodePage);

#endif  // KESTRIMO_UTF16_WIN32_H_
