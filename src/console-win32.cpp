#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "console.h"
#include "error_code.h"
#include "file_identity.h"
#include "text-win32.h"
#include "utf8.h"

namespace {

bool isConsole(HANDLE h, DWORD* pdwMode) {
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, pdwMode);
}

TypedLine failedRead(DWORD dwError) {
  TypedLine typed;
  typed.outcome = LineOutcome::kReadFailed;
  typed.eRead = systemError(static_cast<int>(dwError));
  return typed;
}

TypedLine tooLong() {
  TypedLine typed;
  typed.outcome = LineOutcome::kTooLong;
  return typed;
}

// A console hands over the typed line as UTF-16, whatever its code page: every
// character the user can type reaches the listing.
TypedLine readConsoleLineAsSet(HANDLE hIn) {
  std::wstring wstrLine;
  std::wstring wstrBlock(4096, L'\0');
  for (;;) {
    DWORD cwch = 0;
    SetLastError(ERROR_SUCCESS);
    if (!ReadConsoleW(hIn, &wstrBlock[0], static_cast<DWORD>(wstrBlock.size()), &cwch, nullptr) ||
        (cwch == 0 && GetLastError() == ERROR_OPERATION_ABORTED)) {
      // Ctrl+C ends the read before the control handler ends the program: that
      // is no empty line, and must not list the working directory.
      return failedRead(GetLastError());
    }
    if (cwch == 0)
      break;
    wstrLine.append(wstrBlock, 0, cwch);
    // Enter gives CR LF where the console edits the line, and a lone CR where
    // it could not be made to.
    if (wstrLine.find_first_of(L"\r\n") != std::wstring::npos)
      break;
    // The limit is in bytes of UTF-8, and every UTF-16 unit becomes one byte or
    // more: more units than the limit are surely too long. The exact count
    // follows the conversion below.
    if (wstrLine.size() > kcbMostTypedLine)
      return tooLong();
  }
  wstrLine.erase(std::min(wstrLine.find_first_of(L"\r\n"), wstrLine.size()));
  // Ctrl+Z at the start of a line is the console's end of input.
  if (!wstrLine.empty() && wstrLine.front() == L'\x1a')
    wstrLine.clear();
  TypedLine typed;
  typed.strLine = toUtf8(wstrLine);
  return typed.strLine.size() > kcbMostTypedLine ? tooLong() : typed;
}

// The console's modes as the program that started this one left them, while
// the read has set its own: put back by whoever comes first, the read when it
// ends or the control handler when Ctrl+C or a closed window ends the program
// during the read.
HANDLE g_hModesIn = nullptr;
DWORD g_dwModesSaved = 0;
volatile LONG g_fModesSet = 0;

void putModesBack() {
  if (InterlockedExchange(&g_fModesSet, 0) != 0)
    SetConsoleMode(g_hModesIn, g_dwModesSaved);
}

BOOL WINAPI putModesBackOnControl(DWORD) {
  putModesBack();
  return FALSE;  // the next handler, and at last the default one, ends the program
}

// The program that started this one may have left the console without line
// editing or echo (Enter then gives a lone CR, and nothing typed is shown), or
// without Ctrl+C as a signal. The read sets what it needs for as long as it
// lasts, so that the program that waits for this one gets its console back as
// it left it.
class ModesForRead {
 public:
  ModesForRead(HANDLE hIn, DWORD dwSaved) {
    constexpr DWORD kdwNeeded = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
    if ((dwSaved & kdwNeeded) == kdwNeeded)
      return;
    g_hModesIn = hIn;
    g_dwModesSaved = dwSaved;
    fHandler_ = SetConsoleCtrlHandler(putModesBackOnControl, TRUE) != 0;
    InterlockedExchange(&g_fModesSet, 1);
    if (!SetConsoleMode(hIn, dwSaved | kdwNeeded))
      InterlockedExchange(&g_fModesSet, 0);
  }
  ~ModesForRead() {
    putModesBack();
    if (fHandler_)
      SetConsoleCtrlHandler(putModesBackOnControl, FALSE);
  }
  ModesForRead(const ModesForRead&) = delete;
  ModesForRead& operator=(const ModesForRead&) = delete;

 private:
  bool fHandler_ = false;
};

TypedLine readConsoleLine(HANDLE hIn, DWORD dwSaved) {
  TypedLine typed;
  {
    const ModesForRead modes(hIn, dwSaved);
    typed = readConsoleLineAsSet(hIn);
  }
  // A read ended by Ctrl+C: give the control handler its time to end the
  // program; should the program still run, nothing was typed.
  if (typed.outcome == LineOutcome::kReadFailed)
    Sleep(2000);
  return typed;
}

// Piped or redirected input comes in the console's input code page where the
// program has a console (cmd's echo and type write that one), in the ANSI code
// page where it has none, as every Windows program without a console takes
// bytes; UTF-8 and UTF-16 are told by their own marks, and a text stream's CR LF
// ends the line.
TypedLine readPipedLine(HANDLE hIn) {
  // Room for the longest line in UTF-16, and its mark; the exact limit follows
  // the conversion.
  constexpr size_t kcbMostRead = 2 * kcbMostTypedLine + 4;
  std::string strPiped;
  std::string strBlock(65536, '\0');
  for (;;) {
    DWORD cb = 0;
    if (!ReadFile(hIn, &strBlock[0], static_cast<DWORD>(strBlock.size()), &cb, nullptr)) {
      const DWORD dwError = GetLastError();
      if (dwError == ERROR_BROKEN_PIPE)
        break;  // the writer closed its end: the end of input
      return failedRead(dwError);
    }
    if (cb == 0)
      break;
    // A line feed of UTF-16 may have begun in the block before.
    const size_t ichFrom = strPiped.empty() ? 0 : strPiped.size() - 1;
    strPiped.append(strBlock, 0, cb);
    if (findPipedLineFeed(strPiped, ichFrom) != std::string::npos)
      break;
    if (strPiped.size() > kcbMostRead)
      return tooLong();
  }
  const UINT uConsoleCodePage = GetConsoleCP();
  TypedLine typed;
  typed.strLine = pipedLineToUtf8(strPiped, uConsoleCodePage != 0 ? uConsoleCodePage : GetACP());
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
  // The line and the blocks it is read in are the only memory taken here.
  try {
    DWORD dwMode;
    return isConsole(hIn, &dwMode) ? readConsoleLine(hIn, dwMode) : readPipedLine(hIn);
  } catch (const std::bad_alloc&) {
    return failedRead(ERROR_NOT_ENOUGH_MEMORY);
  }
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
std::error_code writeTextTo(DWORD dwStdHandle, const std::string& strText) {
  const HANDLE h = GetStdHandle(dwStdHandle);
  // No handle at all (a program started without it) sets no error.
  if (h == nullptr || h == INVALID_HANDLE_VALUE)
    return systemError(h == nullptr ? ERROR_INVALID_HANDLE : static_cast<int>(GetLastError()));
  std::string strOut;
  appendWithCrLf(&strOut, strText);
  DWORD dwMode;
  if (isConsole(h, &dwMode)) {
    const std::wstring wstrOut = toUtf16(strOut);
    for (size_t iwch = 0; iwch < wstrOut.size();) {
      DWORD cwch = 0;
      const DWORD cwchWant = static_cast<DWORD>(std::min<size_t>(wstrOut.size() - iwch, 8192));
      if (!WriteConsoleW(h, wstrOut.data() + iwch, cwchWant, &cwch, nullptr))
        return lastSystemError();
      if (cwch == 0)
        return systemError(ERROR_WRITE_FAULT);
      iwch += cwch;
    }
    return {};
  }
  SetLastError(ERROR_SUCCESS);
  if (writeAllToHandle(h, strOut.data(), strOut.size()))
    return {};
  const DWORD dwError = GetLastError();
  return systemError(dwError != ERROR_SUCCESS ? static_cast<int>(dwError) : ERROR_WRITE_FAULT);
}

}  // namespace

std::error_code writeErrorText(const std::string& strText) {
  return writeTextTo(STD_ERROR_HANDLE, strText);
}

std::error_code writeOutputText(const std::string& strText) {
  // What std::cout holds goes first, in its order.
  if (fflush(stdout) != 0)
    return systemError(ERROR_WRITE_FAULT);
  return writeTextTo(STD_OUTPUT_HANDLE, strText);
}

// Windows has no SIGPIPE: a write to a closed pipe fails as any write does.
void ignoreClosedPipes() {}

std::string outputFolderAwayFromProgram() {
  // Where either cannot be told, the path is given: a path too many costs less
  // than a file not found.
  const std::string strWorking = workingFolderPath();
  return isSameFile(identityOf("."), programFolderIdentity()) ? std::string() : strWorking;
}
