/*
 * Reads files through Windows handles, to compare one with a text or to fetch a small one whole.
 * Both path functions open the file themselves, read through readFull and close the handle before
 * they return.
 */
#include "whole_file-win32.h"

#include <windows.h>

#include "error_code.h"

FullRead readFull(void* hFile, char* pch, size_t cb) {
  FullRead got;
  while (got.cb < cb) {
    DWORD cbRead = 0;
    if (!ReadFile(hFile, pch + got.cb, static_cast<DWORD>(cb - got.cb), &cbRead, nullptr)) {
      got.e = systemError(static_cast<int>(GetLastError()));
      break;
    }
    // A successful read of no bytes marks the end of the file, so a short count without an error
    // means the file ended.
    if (cbRead == 0)
      break;
    got.cb += cbRead;
  }
  return got;
}

bool holdsText(const std::wstring& wstrPath, const std::string& strText) {
  // Sharing all three kinds of access lets the open succeed while another handle is reading,
  // writing or deleting the file.
  const HANDLE hFile = CreateFileW(wstrPath.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE)
    return false;
  std::string strRead;
  // The blocks arrive with their line ends converted, so raw file bytes compare directly: "a\nb"
  // must be stored as "a\r\nb\r\n". A short read means the file ends too early, and returning
  // false skips the remaining blocks.
  bool fSame = forEachBlock(strText, [&](const std::string& strBlock) {
    strRead.resize(strBlock.size());
    const FullRead got = readFull(hFile, &strRead[0], strRead.size());
    return !got.e && got.cb == strBlock.size() && strRead == strBlock;
  });
  // And nothing after it.
  char ch;
  DWORD cbRead = 0;
  fSame = fSame && ReadFile(hFile, &ch, 1, &cbRead, nullptr) && cbRead == 0;
  CloseHandle(hFile);
  return fSame;
}

std::optional<std::string> smallFileBytes(const std::wstring& wstrPath, size_t cbMost) {
  const HANDLE hFile = CreateFileW(wstrPath.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE)
    return std::nullopt;
  std::string strBytes(cbMost + 1, '\0');
  const FullRead got = readFull(hFile, &strBytes[0], strBytes.size());
  CloseHandle(hFile);
  // The buffer has room for one byte beyond the limit, so filling it shows the file is too long.
  if (got.e || got.cb > cbMost)
    return std::nullopt;
  strBytes.resize(got.cb);
  return strBytes;
}
