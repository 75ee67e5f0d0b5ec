#include "links-win32.h"

#include <windows.h>

#include "error_code.h"
#include "file_system-win32.h"
#include "path_parts.h"
#include "text-win32.h"

namespace {

std::error_code errorOf(DWORD dwError) {
  return systemError(static_cast<int>(dwError));
}

}  // namespace

FinalPath resolveFinalPath(const std::wstring& wstrPath) {
  FinalPath final;
  FileHandle file = openForAttributes(wstrPath);
  if (!file.isOpen()) {
    const DWORD dwError = GetLastError();
    if (dwError != ERROR_FILE_NOT_FOUND && dwError != ERROR_PATH_NOT_FOUND) {
      final.e = errorOf(dwError);
      return final;
    }
    // Nothing there is a new file; a link there that leads nowhere is not, since
    // the file it names cannot be found to be made. Windows describes such a
    // link itself (a reparse point); Wine hides it, but its listing then ends
    // with no file found rather than none there. A plain file that is there now
    // was put back meanwhile (Wine's ReplaceFileW, in another run's turn, takes
    // the earlier file away for a moment): it is the path given itself.
    const DWORD dwAttributes = GetFileAttributesW(wstrPath.c_str());
    if (dwAttributes != INVALID_FILE_ATTRIBUTES) {
      if ((dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        final.e = errorOf(dwError);
      return final;
    }
    WIN32_FIND_DATAW data;
    const HANDLE hFind = FindFirstFileW(wstrPath.c_str(), &data);
    if (hFind != INVALID_HANDLE_VALUE) {
      FindClose(hFind);
      return final;
    }
    if (GetLastError() == ERROR_NO_MORE_FILES)
      final.e = errorOf(dwError);
    return final;
  }
  const HANDLE hFile = handleOf(file);
  BY_HANDLE_FILE_INFORMATION info;
  DWORD dwError = ERROR_SUCCESS;
  if (!GetFileInformationByHandle(hFile, &info))
    dwError = GetLastError();
  else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    dwError = ERROR_ACCESS_DENIED;  // what opening a folder for writing gives
  std::wstring wstrFinal(MAX_PATH, L'\0');
  for (int cTries = 0; dwError == ERROR_SUCCESS && cTries < 2; ++cTries) {
    const DWORD cch =
        GetFinalPathNameByHandleW(hFile, &wstrFinal[0], static_cast<DWORD>(wstrFinal.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (cch == 0) {
      dwError = GetLastError();
    } else if (cch < wstrFinal.size()) {
      wstrFinal.resize(cch);
      break;
    } else {
      wstrFinal.assign(cch + 1, L'\0');
    }
  }
  (void)file.close();
  if (dwError != ERROR_SUCCESS) {
    final.e = errorOf(dwError);
    return final;
  }
  // "\\?\C:\..." to "C:\...", the form the rest of the writer and Wine take.
  if (wstrFinal.rfind(L"\\\\?\\UNC\\", 0) == 0)
    wstrFinal = L"\\" + wstrFinal.substr(7);
  else if (wstrFinal.rfind(L"\\\\?\\", 0) == 0)
    wstrFinal = wstrFinal.substr(4);
  final.wstrFinal = wstrFinal;
  return final;
}

bool isSameEntry(const std::wstring& wstrGiven, const std::wstring& wstrFinal) {
  const NativePathParts given = splitNativePath(wstrGiven);
  const NativePathParts final = splitNativePath(wstrFinal);
  if (given.pathFolder.empty() || final.pathFolder.empty())
    return false;
  return CompareStringOrdinal(given.pathName.data(), static_cast<int>(given.pathName.size()),
                              final.pathName.data(), static_cast<int>(final.pathName.size()),
                              TRUE) == CSTR_EQUAL &&
         isSameFile(identityOfPath(given.pathFolder), identityOfPath(final.pathFolder));
}
