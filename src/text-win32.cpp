/*
 * Converts text between UTF-8, UTF-16 and code pages, decodes the first line of piped input, and
 * turns paths into forms that Windows takes unchanged. Conversions to wide text share one helper,
 * and those back to UTF-8 end in appendUtf8. For piped input, the leading bytes select an
 * encoding, which decides both how the line feed is found and how the line is decoded. A
 * conversion that fails gives empty text or appends nothing; it reports no error.
 */
#include "text-win32.h"

#include <windows.h>

#include <climits>

#include "console.h"
#include "file_system-win32.h"
#include "file_system.h"
#include "path_parts.h"
#include "utf8.h"

namespace {

std::wstring toWide(std::string_view sv, UINT uCodePage) {
  if (sv.empty() || sv.size() > INT_MAX)
    return std::wstring();
  const int cch = static_cast<int>(sv.size());
  // The first call only measures; as the length is passed explicitly, no terminator is counted.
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
  std::string str;
  appendUtf8(&str, wsv);
  return str;
}

void appendUtf8(std::string* pstr, std::wstring_view wsv) {
  // One UTF-16 unit takes at most three UTF-8 bytes, so up to this limit the byte count fits an
  // int.
  if (wsv.empty() || wsv.size() > INT_MAX / 3)
    return;
  const int cwch = static_cast<int>(wsv.size());
  const int cch = WideCharToMultiByte(CP_UTF8, 0, wsv.data(), cwch, nullptr, 0, nullptr, nullptr);
  if (cch <= 0)
    return;
  const size_t ich = pstr->size();
  pstr->resize(ich + static_cast<size_t>(cch));
  WideCharToMultiByte(CP_UTF8, 0, wsv.data(), cwch, &(*pstr)[ich], cch, nullptr, nullptr);
}

std::string codePageToUtf8(std::string_view sv, unsigned int uCodePage) {
  return toUtf8(toWide(sv, uCodePage));
}

namespace {

enum class PipedEncoding { kBytes, kUtf16Le, kUtf16Be };

PipedEncoding encodingOf(std::string_view svPiped) {
  // Input shorter than two bytes matches neither mark and counts as bytes.
  if (svPiped.substr(0, 2) == "\xff\xfe")
    return PipedEncoding::kUtf16Le;
  if (svPiped.substr(0, 2) == "\xfe\xff")
    return PipedEncoding::kUtf16Be;
  return PipedEncoding::kBytes;
}

// Needs ich + 1 inside the input. The bytes 0A 00 give 0x000A in little-endian order and 0x0A00 in
// big-endian.
wchar_t unitAt(std::string_view svPiped, size_t ich, PipedEncoding encoding) {
  const unsigned uFirst = static_cast<unsigned char>(svPiped[ich]);
  const unsigned uSecond = static_cast<unsigned char>(svPiped[ich + 1]);
  return static_cast<wchar_t>(encoding == PipedEncoding::kUtf16Le ? uSecond << 8 | uFirst
                                                                  : uFirst << 8 | uSecond);
}

}  // namespace

size_t findPipedLineFeed(std::string_view svPiped, size_t ichFrom) {
  const PipedEncoding encoding = encodingOf(svPiped);
  if (encoding == PipedEncoding::kBytes)
    return svPiped.find('\n', ichFrom);
  // Units start at even offsets after the two-byte mark, so an ichFrom of 5 steps back to 4 and
  // finds a line feed whose second byte came later. A unit with only one byte so far is not read.
  for (size_t ich = ichFrom < 2 ? 2 : ichFrom & ~size_t{1}; ich + 1 < svPiped.size(); ich += 2) {
    if (unitAt(svPiped, ich, encoding) == L'\n')
      return ich;
  }
  return std::string_view::npos;
}

std::string pipedLineToUtf8(std::string_view svPiped, unsigned int uCodePage) {
  const PipedEncoding encoding = encodingOf(svPiped);
  const size_t ichFeed = findPipedLineFeed(svPiped, 0);
  const bool fEnded = ichFeed != std::string_view::npos;
  if (encoding != PipedEncoding::kBytes) {
    // An odd byte at the very end, with no line end after it, is half a unit.
    const size_t ichEnd = fEnded ? ichFeed : svPiped.size() & ~size_t{1};
    std::wstring wstrLine;
    // Cannot wrap: a UTF-16 encoding means the two mark bytes are there, so ichEnd is at least 2.
    wstrLine.reserve((ichEnd - 2) / 2);
    for (size_t ich = 2; ich < ichEnd; ich += 2)
      wstrLine += unitAt(svPiped, ich, encoding);
    if (fEnded && !wstrLine.empty() && wstrLine.back() == L'\r')
      wstrLine.pop_back();
    return toUtf8(wstrLine);
  }
  std::string_view svLine = svPiped.substr(0, ichFeed);
  if (fEnded && !svLine.empty() && svLine.back() == '\r')
    svLine.remove_suffix(1);
  // A line from a file that Notepad saved comes in UTF-8, with a byte-order mark
  // or (its default since Windows 10) without one; a line in the code page that
  // is also well-formed UTF-8 beyond ASCII is all but unknown in a folder's name.
  // Anything else is in the code page, as the programs of the console write it.
  if (svLine.substr(0, ksvByteOrderMark.size()) == ksvByteOrderMark)
    return codePageToUtf8(svLine.substr(ksvByteOrderMark.size()), CP_UTF8);
  if (isUtf8(svLine))
    return std::string(svLine);
  return codePageToUtf8(svLine, uCodePage);
}

std::wstring fullPath(const std::wstring& wstrPath) {
  const DWORD cwch = GetFullPathNameW(wstrPath.c_str(), 0, nullptr, nullptr);
  if (cwch == 0)
    return std::wstring();
  std::wstring wstrFull(cwch, L'\0');
  const DWORD cwchFull = GetFullPathNameW(wstrPath.c_str(), cwch, &wstrFull[0], nullptr);
  // On success the second count leaves out the terminator that the first included; a count of cwch
  // or more means the path outgrew the buffer between the calls.
  if (cwchFull == 0 || cwchFull >= cwch)
    return std::wstring();
  wstrFull.resize(cwchFull);
  return wstrFull;
}

std::wstring literalPath(const std::string& strPath) {
  std::wstring wstrFull = fullPath(toUtf16(folderOf(strPath)));
  if (wstrFull.empty())
    return wstrFull;
  if (wstrFull.back() != L'\\')
    wstrFull += L'\\';
  wstrFull += toUtf16(splitPath(strPath).strName);
  // Tested before the plain network form, since these prefixes begin with two backslashes too.
  if (wstrFull.rfind(L"\\\\?\\", 0) == 0 || wstrFull.rfind(L"\\\\.\\", 0) == 0)
    return wstrFull;
  // \\server\share\a.ogg becomes \\?\UNC\server\share\a.ogg; substr drops the two leading
  // backslashes.
  if (wstrFull.rfind(L"\\\\", 0) == 0)
    return L"\\\\?\\UNC\\" + wstrFull.substr(2);
  if (wstrFull.size() >= 3 && wstrFull[1] == L':' && wstrFull[2] == L'\\')
    return L"\\\\?\\" + wstrFull;
  return wstrFull;
}

FileIdentity identityOfPath(const std::wstring& wstrPath) {
  const FileHandle file = openForAttributes(wstrPath);
  if (!file.isOpen())
    return FileIdentity();
  return identityOf(file).id;
}

std::wstring programPath() {
  std::wstring wstrProgram(MAX_PATH, L'\0');
  for (;;) {
    const DWORD cwch =
        GetModuleFileNameW(nullptr, &wstrProgram[0], static_cast<DWORD>(wstrProgram.size()));
    if (cwch == 0)
      return std::wstring();
    // A truncated path fills the whole buffer, so equality means it was too small: 260 characters,
    // then 520, and so on.
    if (cwch < wstrProgram.size()) {
      wstrProgram.resize(cwch);
      return wstrProgram;
    }
    wstrProgram.resize(wstrProgram.size() * 2);
  }
}

void appendWithCrLf(std::string* pstrOut, std::string_view sv) {
  // Room for one line feed in 16 characters; text with more still fits by growing.
  pstrOut->reserve(pstrOut->size() + sv.size() + sv.size() / 16);
  for (const char ch : sv) {
    if (ch == '\n')
      *pstrOut += '\r';
    *pstrOut += ch;
  }
}

bool writeAllToHandle(void* hFile, const char* pch, size_t cb) {
  while (cb > 0) {
    DWORD cbWritten = 0;
    const DWORD cbWant = static_cast<DWORD>(cb < (1u << 20) ? cb : (1u << 20));
    // Success with nothing written counts as failure, or the loop could spin forever.
    if (!WriteFile(hFile, pch, cbWant, &cbWritten, nullptr) || cbWritten == 0)
      return false;
    pch += cbWritten;
    cb -= cbWritten;
  }
  return true;
}
