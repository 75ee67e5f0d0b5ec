// File sizes and contents on Windows. A path goes to the system as a full path
// behind "\\?\", so that a name such as con.wav or one that ends in a dot is a
// file in the folder and not a device or another name; a handle that is not a
// file on a disk is passed over.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "error_code.h"
#include "file_content.h"
#include "file_system-win32.h"
#include "text-win32.h"

FileHandle openRegularFile(const std::string& strPath) {
  const std::wstring wstrPath = literalPath(strPath);
  if (wstrPath.empty())
    return FileHandle();
  FileHandle file = openShared(wstrPath, FILE_FLAG_SEQUENTIAL_SCAN);
  if (file.isOpen() && GetFileType(handleOf(file)) != FILE_TYPE_DISK)
    return FileHandle();
  return file;
}

// From the folder's entry, without opening the file: a folder of many names is
// looked at name by name.
int64_t regularFileSize(const std::string& strPath) {
  const std::wstring wstrPath = literalPath(strPath);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (wstrPath.empty() || !GetFileAttributesExW(wstrPath.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    return -1;
  return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) |
                              data.nFileSizeLow);
}

bool haveSameContent(const std::string& strPathA, const std::string& strPathB) {
  const FileHandle fileA = openRegularFile(strPathA);
  if (!fileA.isOpen())
    return false;
  const FileHandle fileB = openRegularFile(strPathB);
  return fileB.isOpen() && sameBytes(fileA, fileB);
}

SmallFile readSmallFile(const std::string& strPath, size_t cbMost) {
  SmallFile file;
  const std::wstring wstrPath = literalPath(strPath);
  if (wstrPath.empty()) {
    file.outcome = SmallFileOutcome::kFailed;
    file.e = systemError(ERROR_INVALID_NAME);
    return file;
  }
  // The attributes of the entry itself: a link is not followed here.
  const DWORD ufAttributes = GetFileAttributesW(wstrPath.c_str());
  if (ufAttributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD dwError = GetLastError();
    file.outcome = dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND
                       ? SmallFileOutcome::kMissing
                       : SmallFileOutcome::kFailed;
    file.e = systemError(static_cast<int>(dwError));
    return file;
  }
  if (ufAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    file.outcome = SmallFileOutcome::kFolder;
    return file;
  }
  const FileHandle opened = openShared(wstrPath, FILE_FLAG_SEQUENTIAL_SCAN);
  if (!opened.isOpen()) {
    const DWORD dwError = GetLastError();
    // The game runs as this user: what this user may not open, it may not
    // either.
    file.outcome = (ufAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                           (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND)
                       ? SmallFileOutcome::kDanglingLink
                   : dwError == ERROR_ACCESS_DENIED ? SmallFileOutcome::kNoPermission
                                                    : SmallFileOutcome::kFailed;
    file.e = systemError(static_cast<int>(dwError));
    return file;
  }
  LARGE_INTEGER liSize;
  if (GetFileType(handleOf(opened)) != FILE_TYPE_DISK ||
      !GetFileSizeEx(handleOf(opened), &liSize)) {
    file.outcome = SmallFileOutcome::kNotRegular;
    return file;
  }
  file.cb = static_cast<int64_t>(liSize.QuadPart);
  if (static_cast<uint64_t>(liSize.QuadPart) > cbMost) {
    file.outcome = SmallFileOutcome::kTooBig;
    return file;
  }
  return smallFileRead(opened, cbMost);
}
