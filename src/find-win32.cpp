// The find-file operations on Windows: the platform's own, in the platform's order,
// through the wide functions, so that every name comes as the file system holds
// it; each is handed on in UTF-8.

#include <windows.h>

#include <new>

#include "find.h"
#include "text-win32.h"

struct FindListing {
  HANDLE hFind;
  WIN32_FIND_DATAW data;
  std::string strName;  // the current name in UTF-8
};

namespace {

void fillRecord(FindListing* pListing, FindRecord* pRecord) {
  pListing->strName = toUtf8(pListing->data.cFileName);
  pRecord->svFileName = pListing->strName;
  pRecord->fDirectory = (pListing->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The errors that mean the pattern names nothing: the folder is not there, the
// name cannot be one (a quoted path, a path too long), or the drive holds no
// disk. Any other error means there is a folder that could not be read.
bool isNothingThere(DWORD dwError) {
  switch (dwError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_NOT_READY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return true;
    default: return false;
  }
}

}  // namespace

FindListing* findFirstEntry(const std::string& strPattern, FindRecord* pRecord, bool* pfFailed) {
  *pfFailed = false;
  const std::wstring wstrPattern = toUtf16(strPattern);
  FindListing* pListing = new (std::nothrow) FindListing;
  if (pListing == nullptr) {
    *pfFailed = true;
    return nullptr;
  }
  // The basic record leaves out the short 8.3 name, and the large fetch asks for
  // many entries at a time: both save time on huge folders.
  pListing->hFind = FindFirstFileExW(wstrPattern.c_str(), FindExInfoBasic, &pListing->data,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (pListing->hFind == INVALID_HANDLE_VALUE) {
    *pfFailed = !isNothingThere(GetLastError());
    delete pListing;
    return nullptr;
  }
  try {
    fillRecord(pListing, pRecord);
  } catch (const std::bad_alloc&) {
    // Out of memory for the first name: the caller tells it as a read failure.
    findCloseListing(pListing);
    throw;
  }
  return pListing;
}

bool findNextEntry(FindListing* pListing, FindRecord* pRecord, bool* pfFailed) {
  if (!FindNextFileW(pListing->hFind, &pListing->data)) {
    // Only ERROR_NO_MORE_FILES is the end of the folder; any other error leaves
    // the listing short, and is a failure.
    if (GetLastError() != ERROR_NO_MORE_FILES)
      *pfFailed = true;
    return false;
  }
  fillRecord(pListing, pRecord);
  return true;
}

void findCloseListing(FindListing* pListing) {
  FindClose(pListing->hFind);
  delete pListing;
}

bool findIsFolder(const std::string& strPath) {
  const DWORD dwAttributes = GetFileAttributesW(toUtf16(strPath).c_str());
  return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

const char kszPathSeparators[] = "\\/";
