// Text as Windows takes it. Windows keeps names in UTF-16; the program keeps them
// in UTF-8, so that the portable code works on narrow strings and sounds.json
// holds what the game reads. Text files and consoles end lines with CR LF.
#ifndef KESTRIMO_TEXT_WIN32_H_
#define KESTRIMO_TEXT_WIN32_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "file_identity.h"

// UTF-8 to UTF-16. Bytes that are no UTF-8 become U+FFFD.
std::wstring toUtf16(std::string_view sv);

// UTF-16 to UTF-8. A lone surrogate, which no UTF-8 can hold, becomes U+FFFD.
std::string toUtf8(std::wstring_view wsv);

// Appends the UTF-16 text to the string in UTF-8, as toUtf8 gives it, without a
// string of its own on the way: a folder of a million names makes a million.
void appendUtf8(std::string* pstr, std::wstring_view wsv);

// Text in a Windows code page (that of piped input) to UTF-8.
std::string codePageToUtf8(std::string_view sv, unsigned int uCodePage);

// Where the first line of piped input ends: the offset of its line feed, looked
// for at ichFrom or after, or npos while none has come. Input that begins with
// UTF-16's byte-order mark (FF FE, FE FF: Notepad's "Unicode", the ">" of
// Windows PowerShell 5.1) ends its line with a line feed of two bytes, at an
// even offset; a byte 0A inside another character ends nothing.
size_t findPipedLineFeed(std::string_view svPiped, size_t ichFrom);

// The first line of piped input in UTF-8, without its line end: from UTF-16
// after its byte-order mark; as it is where it is UTF-8, with UTF-8's mark or
// without one; in the code page (the console's input code page, or the ANSI one
// without a console) for the rest.
std::string pipedLineToUtf8(std::string_view svPiped, unsigned int uCodePage);

// The full path of a relative or absolute one; empty when Windows cannot make it.
std::wstring fullPath(const std::wstring& wstrPath);

// The full path of a UTF-8 one in the form that Windows takes as it is, without
// turning device names, trailing dots or spaces into something else. Only the
// folder goes through GetFullPathNameW, which would make "C:\Sounds\con.ogg" the
// device "\\.\con"; the name is put behind it as it is. Empty when Windows
// cannot make it.
std::wstring literalPath(const std::string& strPath);

// The identity of the file or folder at the path, through links, as the volume's
// serial number and the file's index on it tell, which a second drive letter, a
// link, a short 8.3 name or another letter case share; not known where it
// cannot be opened for its attributes.
FileIdentity identityOfPath(const std::wstring& wstrPath);

// The running program's own path; empty where Windows does not tell it.
std::wstring programPath();

// Appends the text with each line feed as carriage return and line feed, as a
// text stream writes it.
void appendWithCrLf(std::string* pstrOut, std::string_view sv);

// Writes all the bytes to a file, pipe or console handle; false on any failure.
bool writeAllToHandle(void* hFile, const char* pch, size_t cb);

#endif  // KESTRIMO_TEXT_WIN32_H_
