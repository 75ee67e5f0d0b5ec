/*
 * Opens existing files for shared reading on Windows, and compares a file with a text block by
 * block.
 */
#include "whole_file-win32.h"

#include <windows.h>

#include "error_code.h"

// Other handles may write, rename or delete the file while this one is open.
FileHandle openShared(const std::wstring& wstrPath, unsigned long ufFlags) {
  return FileHandle(reinterpret_cast<FileHandle::Native>(CreateFileW(
      wstrPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, ufFlags, nullptr)));
}

bool holdsText(const std::wstring& wstrPath, const std::string& strText) {
  const FileHandle file = openToRead(wstrPath);
  if (!file.isOpen())
    return false;
  std::string strRead;
  bool fSame = forEachBlock(strText, [&](const std::string& strBlock) {
    strRead.resize(strBlock.size());
    const FullRead got = readFull(file, &strRead[0], strRead.size());
    return !got.e && got.cb == strBlock.size() && strRead == strBlock;
  });
  // And nothing after it.
  char ch;
  DWORD cbRead = 0;
  // At the file's end ReadFile succeeds with zero bytes, so a read that fails counts as a
  // difference.
  return fSame && ReadFile(handleOf(file), &ch, 1, &cbRead, nullptr) && cbRead == 0;
}
