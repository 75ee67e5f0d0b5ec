// The find-file operations on Windows: the platform's own, in the platform's order.

#include <windows.h>

#include "find.h"

struct FindListing {
  HANDLE hFind;
  WIN32_FIND_DATAA data;
};

namespace {

void fillRecord(const FindListing* pListing, FindRecord* pRecord) {
  pRecord->svFileName = pListing->data.cFileName;
  pRecord->fDirectory = (pListing->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

FindListing* findFirstEntry(const std::string& strPattern, FindRecord* pRecord) {
  FindListing* pListing = new FindListing;
  pListing->hFind = FindFirstFileA(strPattern.c_str(), &pListing->data);
  if (pListing->hFind == INVALID_HANDLE_VALUE) {
    delete pListing;
    return nullptr;
  }
  fillRecord(pListing, pRecord);
  return pListing;
}

bool findNextEntry(FindListing* pListing, FindRecord* pRecord) {
  // ERROR_NO_MORE_FILES is the end of the folder; any other error ends the
  // listing as well, with the names gathered so far.
  if (!FindNextFileA(pListing->hFind, &pListing->data))
    return false;
  fillRecord(pListing, pRecord);
  return true;
}

void findCloseListing(FindListing* pListing) {
  FindClose(pListing->hFind);
  delete pListing;
}
