#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console.h"
#include "text-win32.h"
#include "utf8.h"

namespace {

bool isConsole(HANDLE h, DWORD* pdwMode) {
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, pdwMode);
}

TypedLine failedRead(DWORD dwError) {
  TypedLine typed;
  typed.outcome = LineOutcome::kReadFailed;
  typed.eRead = std::error_code(static_cast<int>(dwError), std::system_category());
  return typed;
}

TypedLine tooLong() {
  TypedLine typed;
  typed.outcome = LineOutcome::kTooLong;
  return typed;
}

// A console hands over the typed line as UTF-16, whatever its code page: every
// character the user can type reaches the listing.
TypedLine readConsoleLine(HANDLE hIn) {
  std::wstring wstrLine;
  wchar_t awch[4096];
  for (;;) {
    DWORD cwch = 0;
    SetLastError(ERROR_SUCCESS);
    if (!ReadConsoleW(hIn, awch, static_cast<DWORD>(sizeof awch / sizeof awch[0]), &cwch,
                      nullptr) ||
        (cwch == 0 && GetLastError() == ERROR_OPERATION_ABORTED)) {
      // Ctrl+C ends the read before the control handler ends the program: that
      // is no empty line, and must not list the working directory. Give the
      // handler its time; should the program still run, nothing was typed.
      const DWORD dwError = GetLastError();
      Sleep(2000);
      return failedRead(dwError);
    }
    if (cwch == 0)
      break;
    wstrLine.append(awch, cwch);
    if (wstrLine.find(L'\n') != std::wstring::npos)
      break;
    // The limit is in bytes of UTF-8, and every UTF-16 unit becomes one byte or
    // more: more units than the limit are surely too long. The exact count
    // follows the conversion below.
    if (wstrLine.size() > kcbMostTypedLine)
      return tooLong();
  }
  wstrLine.erase(std::min(wstrLine.find(L'\n'), wstrLine.size()));
  if (!wstrLine.empty() && wstrLine.back() == L'\r')
    wstrLine.pop_back();
  // Ctrl+Z at the start of a line is the console's end of input.
  if (!wstrLine.empty() && wstrLine.front() == L'\x1a')
    wstrLine.clear();
  TypedLine typed;
  typed.strLine = toUtf8(wstrLine);
  return typed.strLine.size() > kcbMostTypedLine ? tooLong() : typed;
}

// Piped or redirected input is taken in the ANSI code page, as every Windows
// program without a console takes bytes, and a text stream's CR LF ends the line.
// Input that begins with UTF-8's byte-order mark, as Notepad saves a file, is
// UTF-8 whatever the code page, and the mark is no part of the line.
TypedLine readPipedLine(HANDLE hIn) {
  std::string strLine;
  char buf[65536];
  bool fEnded = false;
  while (!fEnded) {
    DWORD cb = 0;
    if (!ReadFile(hIn, buf, sizeof buf, &cb, nullptr)) {
      const DWORD dwError = GetLastError();
      if (dwError == ERROR_BROKEN_PIPE)
        break;  // the writer closed its end: the end of input
      return failedRead(dwError);
    }
    if (cb == 0)
      break;
    const std::string_view svRead(buf, cb);
    const size_t ichEnd = svRead.find('\n');
    fEnded = ichEnd != std::string_view::npos;
    strLine.append(svRead.substr(0, ichEnd));
    if (strLine.size() > kcbMostTypedLine + ksvByteOrderMark.size())
      return tooLong();
  }
  if (fEnded && !strLine.empty() && strLine.back() == '\r')
    strLine.pop_back();
  TypedLine typed;
  // A line from a file that Notepad saved comes in UTF-8, with a byte-order mark
  // or (its default since Windows 10) without one; a line in the code page that
  // is also well-formed UTF-8 beyond ASCII is all but unknown in a folder's name.
  // Anything else is in the code page, as the programs of the console write it.
  if (std::string_view(strLine).substr(0, ksvByteOrderMark.size()) == ksvByteOrderMark)
    typed.strLine =
        codePageToUtf8(std::string_view(strLine).substr(ksvByteOrderMark.size()), CP_UTF8);
  else if (isUtf8(strLine))
    typed.strLine = strLine;
  else
    typed.strLine = codePageToUtf8(strLine, AreFileApisANSI() ? GetACP() : GetOEMCP());
  // A byte of the code page can become three of UTF-8.
  return typed.strLine.size() > kcbMostTypedLine ? tooLong() : typed;
}

}  // namespace

TypedLine readTypedLine() {
  const HANDLE hIn = GetStdHandle(STD_INPUT_HANDLE);
  if (hIn == nullptr || hIn == INVALID_HANDLE_VALUE) {
    // No handle at all (a program started without standard input) sets no error.
    return failedRead(hIn == nullptr ? DWORD{ERROR_INVALID_HANDLE} : GetLastError());
  }
  DWORD dwMode;
  return isConsole(hIn, &dwMode) ? readConsoleLine(hIn) : readPipedLine(hIn);
}

void pauseConsole() {
  // A second Enter, or the line end of a pasted path, would answer the pause
  // before the text above it could be read.
  const HANDLE hIn = GetStdHandle(STD_INPUT_HANDLE);
  DWORD dwMode;
  if (isConsole(hIn, &dwMode))
    FlushConsoleInputBuffer(hIn);
  (void)std::system("PAUSE");
}

namespace {

// Writes UTF-8 text to a standard handle: as UTF-16 to a console, which shows it
// as it is, where narrow text would pass through its code page and lose every
// letter that the code page lacks; as bytes elsewhere.
void writeTextTo(DWORD dwStdHandle, const std::string& strText) {
  const HANDLE h = GetStdHandle(dwStdHandle);
  if (h == nullptr || h == INVALID_HANDLE_VALUE)
    return;
  std::string strOut;
  appendWithCrLf(&strOut, strText);
  DWORD dwMode;
  if (isConsole(h, &dwMode)) {
    const std::wstring wstrOut = toUtf16(strOut);
    for (size_t iwch = 0; iwch < wstrOut.size();) {
      DWORD cwch = 0;
      const DWORD cwchWant = static_cast<DWORD>(std::min<size_t>(wstrOut.size() - iwch, 8192));
      if (!WriteConsoleW(h, wstrOut.data() + iwch, cwchWant, &cwch, nullptr) || cwch == 0)
        return;
      iwch += cwch;
    }
    return;
  }
  (void)writeAllToHandle(h, strOut.data(), strOut.size());
}

}  // namespace

void writeErrorText(const std::string& strText) {
  writeTextTo(STD_ERROR_HANDLE, strText);
}

void writeOutputText(const std::string& strText) {
  writeTextTo(STD_OUTPUT_HANDLE, strText);
}

namespace {

// The full path of a folder, without a final separator but at a drive's root.
std::wstring fullFolderPath(const std::wstring& wstrPath) {
  std::wstring wstrFull = fullPath(wstrPath);
  while (wstrFull.size() > 3 && (wstrFull.back() == L'\\' || wstrFull.back() == L'/'))
    wstrFull.pop_back();
  return wstrFull;
}

}  // namespace

std::string outputFolderAwayFromProgram() {
  const std::wstring wstrWorking = fullFolderPath(L".");
  std::wstring wstrProgram(MAX_PATH, L'\0');
  for (;;) {
    const DWORD cwch =
        GetModuleFileNameW(nullptr, &wstrProgram[0], static_cast<DWORD>(wstrProgram.size()));
    if (cwch == 0) {
      wstrProgram.clear();
      break;
    }
    if (cwch < wstrProgram.size()) {
      wstrProgram.resize(cwch);
      break;
    }
    wstrProgram.resize(wstrProgram.size() * 2);
  }
  const size_t iwchSlash = wstrProgram.find_last_of(L"\\/");
  // Where either cannot be told, the path is given: a path too many costs less
  // than a file not found.
  const bool fSame =
      iwchSlash != std::wstring::npos && isSameFolder(L".", wstrProgram.substr(0, iwchSlash + 1));
  return fSame ? std::string() : toUtf8(wstrWorking);
}
