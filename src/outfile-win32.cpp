#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <string>

#include "outfile.h"

ReplacementCheck checkReplaceable(const char* szPath) {
  ReplacementCheck check;
  // Windows refuses to open a read-only file for writing. Wine run by root does
  // not, since root may write any file, so the attribute is asked first.
  const DWORD dwAttributes = GetFileAttributesA(szPath);
  if (dwAttributes != INVALID_FILE_ATTRIBUTES &&
      (dwAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
    return check;
  // Opening an existing file for writing changes nothing. A folder of that name,
  // a read-only file or one that another program holds locked is refused here.
  const HANDLE hFile =
      CreateFileA(szPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    check.fReplaceable = GetLastError() == ERROR_FILE_NOT_FOUND;
    return check;
  }
  CloseHandle(hFile);
  check.fReplaceable = true;
  check.fExists = true;
  return check;
}

std::string createTempFileBeside(const char* szPath, const ReplacementCheck&) {
  (void)szPath;  // the file is relative, so its folder is the working directory
  char szTemp[MAX_PATH];
  if (GetTempFileNameA(".", "kst", 0, szTemp) == 0)
    return std::string();
  return szTemp;
}

bool writeTextFile(const std::string& strPath, const std::string& strText) {
  // Text mode: every line feed reaches the file as carriage return and line feed.
  FILE* pFile = fopen(strPath.c_str(), "w");
  if (pFile == nullptr)
    return false;
  bool fOk = fwrite(strText.data(), 1, strText.size(), pFile) == strText.size() &&
             fputc('\n', pFile) != EOF && fflush(pFile) == 0 && _commit(_fileno(pFile)) == 0;
  fOk = fclose(pFile) == 0 && fOk;
  return fOk;
}

bool replaceFile(const std::string& strFrom, const char* szTo) {
  return MoveFileExA(strFrom.c_str(), szTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
         0;
}

void removeFile(const std::string& strPath) {
  DeleteFileA(strPath.c_str());
}
