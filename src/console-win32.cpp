#include "console-win32.h"

#include <windows.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "console.h"

std::string convertCodePage(const std::string& str, unsigned int uFrom, unsigned int uTo) {
  if (str.empty() || str.size() > INT_MAX / 2)
    return str;
  const int cch = static_cast<int>(str.size());
  const int cwch = MultiByteToWideChar(uFrom, MB_ERR_INVALID_CHARS, str.data(), cch, nullptr, 0);
  if (cwch <= 0)
    return str;
  std::wstring wstr(static_cast<size_t>(cwch), L'\0');
  MultiByteToWideChar(uFrom, MB_ERR_INVALID_CHARS, str.data(), cch, &wstr[0], cwch);
  const int cchOut = WideCharToMultiByte(uTo, 0, wstr.data(), cwch, nullptr, 0, nullptr, nullptr);
  if (cchOut <= 0)
    return str;
  std::string strOut(static_cast<size_t>(cchOut), '\0');
  WideCharToMultiByte(uTo, 0, wstr.data(), cwch, &strOut[0], cchOut, nullptr, nullptr);
  return strOut;
}

std::string typedLineForListing(const std::string& strLine) {
  // A console hands over typed bytes in its input code page (850 on a Western
  // European machine), while FindFirstFileA reads its pattern in the ANSI code
  // page (1252 there): a folder typed with an accented letter would list
  // nothing. Piped input is taken as the bytes it is.
  DWORD dwMode;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &dwMode))
    return strLine;
  const UINT uFrom = GetConsoleCP();
  const UINT uTo = AreFileApisANSI() ? GetACP() : GetOEMCP();
  return uFrom == uTo ? strLine : convertCodePage(strLine, uFrom, uTo);
}

void pauseConsole() {
  (void)std::system("PAUSE");
}
