#include "whole_file-win32.h"

#include <windows.h>

bool holdsText(const std::wstring& wstrPath, const std::string& strText) {
  const HANDLE hFile = CreateFileW(wstrPath.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE)
    return false;
  std::string strRead;
  bool fSame = forEachBlock(strText, [&](const std::string& strBlock) {
    strRead.resize(strBlock.size());
    DWORD cbRead = 0;
    size_t cbHave = 0;
    while (cbHave < strRead.size() &&
           ReadFile(hFile, &strRead[cbHave], static_cast<DWORD>(strRead.size() - cbHave), &cbRead,
                    nullptr) &&
           cbRead > 0)
      cbHave += cbRead;
    return cbHave == strBlock.size() && strRead == strBlock;
  });
  // And nothing after it.
  char ch;
  DWORD cbRead = 0;
  fSame = fSame && ReadFile(hFile, &ch, 1, &cbRead, nullptr) && cbRead == 0;
  CloseHandle(hFile);
  return fSame;
}
