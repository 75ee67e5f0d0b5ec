/*
 * Converts text with the Windows functions, each conversion in two calls: the first has no buffer
 * and returns the length, the second fills a string of that length. Text in another code page
 * reaches UTF-8 by way of UTF-16.
 */
#include "utf16-win32.h"

#include <windows.h>

#include <climits>

namespace {

std::wstring toWide(std::string_view sv, UINT uCodePage) {
  if (sv.empty() || sv.size() > INT_MAX)
    return std::wstring();
  const int cch = static_cast<int>(sv.size());
  const int cwch = MultiByteToWideChar(uCodePage, 0, sv.data(), cch, nullptr, 0);
  if (cwch <= 0)
    return std::wstring();
  std::wstring wstr(static_cast<size_t>(cwch), L'\0');
  MultiByteToWideChar(uCodePage, 0, sv.data(), cch, &wstr[0], cwch);
  return wstr;
}

}  // namespace

std::wstring toUtf16(std::string_view sv) {
  return toWide(sv, CP_UTF8);
}

std::string toUtf8(std::wstring_view wsv) {
  // One UTF-16 unit takes at most three bytes in UTF-8, so the byte count still fits an int.
  if (wsv.empty() || wsv.size() > INT_MAX / 3)
    return std::string();
  const int cwch = static_cast<int>(wsv.size());
  const int cch = WideCharToMultiByte(CP_UTF8, 0, wsv.data(), cwch, nullptr, 0, nullptr, nullptr);
  if (cch <= 0)
    return std::string();
  std::string str(static_cast<size_t>(cch), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wsv.data(), cwch, &str[0], cch, nullptr, nullptr);
  return str;
}

std::string codePageToUtf8(std::string_view sv, unsigned int uCodePage) {
  return toUtf8(toWide(sv, uCodePage));
}
