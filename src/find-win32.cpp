// The folder listing on Windows: the platform's own find-file functions, in the
// platform's order, through the wide functions, so that every name comes as the
// file system holds it; each is handed on in UTF-8.

#include <windows.h>

#include <new>
#include <string>

#include "error_code.h"
#include "file_identity.h"
#include "find.h"
#include "path_parts.h"
#include "text-win32.h"

namespace {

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

FoundEntries findEntries(const char* chFolderpath) {
  FoundEntries found;
  WIN32_FIND_DATAW data;
  HANDLE hFind = INVALID_HANDLE_VALUE;
  DWORD dwError = ERROR_SUCCESS;
  // Names and flags are held by the standard containers, and running out of
  // memory for any of them is caught here alone, where the handle is closed on
  // every path.
  try {
    // The basic record leaves out the short 8.3 name, and the large fetch asks
    // for many entries at a time: both save time on huge folders.
    hFind = FindFirstFileExW(toUtf16(chFolderpath).c_str(), FindExInfoBasic, &data,
                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (hFind == INVALID_HANDLE_VALUE) {
      dwError = GetLastError();
      if (isNothingThere(dwError))
        dwError = ERROR_SUCCESS;
    } else {
      do {
        appendUtf8(&found.mszNames, data.cFileName);
        found.mszNames += '\0';
        found.vfFolders.push_back((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
      } while (FindNextFileW(hFind, &data));
      // Only ERROR_NO_MORE_FILES is the end of the folder; any other error
      // leaves the listing short, and is a failure.
      dwError = GetLastError();
      if (dwError == ERROR_NO_MORE_FILES)
        dwError = ERROR_SUCCESS;
    }
    // The reason names the pattern's folder, or the working directory's full
    // path where the pattern has none.
    if (dwError != ERROR_SUCCESS) {
      found.strFolder = splitPath(chFolderpath).strFolder;
      if (found.strFolder.empty())
        found.strFolder = workingFolderPath();
    }
  } catch (const std::bad_alloc&) {
    dwError = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (hFind != INVALID_HANDLE_VALUE)
    FindClose(hFind);
  if (dwError != ERROR_SUCCESS) {
    // A folder read in part gives none of its names, as on every platform.
    found.mszNames.clear();
    found.vfFolders.clear();
    found.eRead = systemError(static_cast<int>(dwError));
  }
  return found;
}

bool findIsFolder(const std::string& strPath) {
  const DWORD dwAttributes = GetFileAttributesW(toUtf16(strPath).c_str());
  return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A drive's colon ends its folder too: "D:" names the drive's current folder,
// and "D:rain" the names in it that begin with "rain".
const char kszPathSeparators[] = "\\/:";
