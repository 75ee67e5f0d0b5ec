#include <windows.h>

#include <random>
#include <string>

#include "interrupt-win32.h"
#include "outfile.h"
#include "text-win32.h"

struct OutputFile {
  std::wstring wstrTarget;  // full paths: Wine's ReplaceFileW takes no relative ones
  std::wstring wstrTemp;
  HANDLE hFile = INVALID_HANDLE_VALUE;
  bool fExists = false;
  DWORD dwAttributes = 0;  // the earlier file's
  bool fPlaced = false;
};

namespace {

// A name of the program's own beside sounds.json, that no user file has.
std::wstring tempName(const std::wstring& wstrTarget) {
  static std::random_device s_random;
  static constexpr wchar_t kwszDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
  std::wstring wstrName =
      wstrTarget.substr(0, wstrTarget.find_last_of(L"\\/") + 1) + L".sounds.json.";
  for (int i = 0; i < 10; ++i)
    wstrName += kwszDigits[s_random() % 36];
  return wstrName + L".tmp";
}

// Another program that holds a file open for a moment (a virus scanner, the
// search indexer, a cloud-sync client) is normal on Windows; the replace waits
// for it, about two seconds at most.
bool isPassingHold(DWORD dwError) {
  return dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_ACCESS_DENIED ||
         dwError == ERROR_LOCK_VIOLATION || dwError == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Whether another program holds the file so that it cannot be replaced now. Asked
// before each try, since Wine's ReplaceFileW leaves a file of its own behind each
// time it fails on a held file.
bool isHeld(const std::wstring& wstrPath) {
  const HANDLE hFile = CreateFileW(wstrPath.c_str(), GENERIC_READ | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile != INVALID_HANDLE_VALUE) {
    CloseHandle(hFile);
    return false;
  }
  return isPassingHold(GetLastError());
}

// The attributes that say how the user wants the file shown and kept. Windows'
// ReplaceFileW keeps them itself; Wine's does not.
constexpr DWORD kdwKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

OutputFile* createOutputFile(const char* szPath) {
  OutputFile* pFile = new OutputFile;
  const std::wstring wstrGiven = toUtf16(szPath);
  const std::wstring wstrFull = fullPath(wstrGiven);
  pFile->wstrTarget = wstrFull.empty() ? wstrGiven : wstrFull;
  // Windows refuses to open a read-only file for writing. Wine run by root does
  // not, since root may write any file, so the attribute is asked first.
  const DWORD dwAttributes = GetFileAttributesW(pFile->wstrTarget.c_str());
  if (dwAttributes != INVALID_FILE_ATTRIBUTES &&
      (dwAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    delete pFile;
    return nullptr;
  }
  pFile->fExists = dwAttributes != INVALID_FILE_ATTRIBUTES;
  pFile->dwAttributes = pFile->fExists ? dwAttributes : 0;
  if (pFile->fExists) {
    // Opening an existing file for writing changes nothing; it tells whether this
    // user may write it. One that another program holds for a moment can still
    // be replaced once it lets go.
    const HANDLE hFile = CreateFileW(pFile->wstrTarget.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE && GetLastError() != ERROR_SHARING_VIOLATION) {
      delete pFile;
      return nullptr;
    }
    if (hFile != INVALID_HANDLE_VALUE)
      CloseHandle(hFile);
  }

  armInterruptCleanup();
  for (int cTries = 0; cTries < 100; ++cTries) {
    pFile->wstrTemp = tempName(pFile->wstrTarget);
    // CREATE_NEW makes a new file or fails, in a read-only folder too, where a
    // temporary name merely handed out would fail only at the write. Shared for
    // deletion, so that the control handler can remove it while it is open. Held,
    // so that the handler cannot run between the registration and the file.
    holdInterrupts();
    DWORD dwError = ERROR_FILENAME_EXCED_RANGE;
    if (registerTempFile(toUtf8(pFile->wstrTemp).c_str())) {
      pFile->hFile = CreateFileW(pFile->wstrTemp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      dwError = GetLastError();
      if (pFile->hFile == INVALID_HANDLE_VALUE)
        dropTempFile();
    }
    releaseInterrupts();
    if (pFile->hFile != INVALID_HANDLE_VALUE)
      return pFile;
    if (dwError != ERROR_FILE_EXISTS && dwError != ERROR_ALREADY_EXISTS)
      break;
  }
  delete pFile;
  return nullptr;
}

bool writeOutputFile(OutputFile* pFile, const std::string& strText) {
  // As a text stream writes: every line feed as carriage return and line feed,
  // block by block, so that a huge document needs no second copy.
  constexpr size_t kcchBlock = size_t{1} << 16;
  std::string strBlock;
  bool fOk = true;
  size_t ich = 0;
  do {
    const std::string_view sv = std::string_view(strText).substr(ich, kcchBlock);
    ich += sv.size();
    strBlock.clear();
    appendWithCrLf(&strBlock, sv);
    if (ich == strText.size())
      strBlock += "\r\n";
    fOk = writeAllToHandle(pFile->hFile, strBlock.data(), strBlock.size());
  } while (fOk && ich < strText.size());
  fOk = fOk && FlushFileBuffers(pFile->hFile);
  fOk = CloseHandle(pFile->hFile) && fOk;
  pFile->hFile = INVALID_HANDLE_VALUE;
  return fOk;
}

bool replaceWithOutputFile(OutputFile* pFile) {
  const wchar_t* const wszTarget = pFile->wstrTarget.c_str();
  const wchar_t* const wszTemp = pFile->wstrTemp.c_str();
  for (int cTries = 0; cTries < 40; ++cTries) {
    holdInterrupts();
    BOOL fDone = FALSE;
    bool fRetry = false;
    if (pFile->fExists && isHeld(pFile->wstrTarget)) {
      fRetry = true;
    } else if (pFile->fExists) {
      // ReplaceFileW keeps what the earlier file had (its attributes, such as
      // hidden, its security and its creation time); MoveFileExW makes a new one.
      fDone = ReplaceFileW(wszTarget, wszTemp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                           nullptr);
      const DWORD dwError = fDone ? ERROR_SUCCESS : GetLastError();
      // The earlier file is gone (removed meanwhile, or by a replace that then
      // could not rename), and the new one has kept its own name: move it.
      if (dwError == ERROR_UNABLE_TO_MOVE_REPLACEMENT || dwError == ERROR_FILE_NOT_FOUND)
        pFile->fExists = false;
      fRetry = !pFile->fExists || isPassingHold(dwError);
    } else {
      fDone = MoveFileExW(wszTemp, wszTarget, MOVEFILE_WRITE_THROUGH);
      const DWORD dwError = fDone ? ERROR_SUCCESS : GetLastError();
      // Made by another program meanwhile: replace it.
      if (dwError == ERROR_ALREADY_EXISTS || dwError == ERROR_FILE_EXISTS)
        pFile->fExists = true;
      fRetry = pFile->fExists || isPassingHold(dwError);
    }
    if (fDone) {
      pFile->fPlaced = true;
      dropTempFile();
    }
    releaseInterrupts();
    if (fDone) {
      const DWORD dwKept = pFile->dwAttributes & kdwKeptAttributes;
      const DWORD dwNow = GetFileAttributesW(wszTarget);
      if (dwKept != 0 && dwNow != INVALID_FILE_ATTRIBUTES && (dwNow & kdwKeptAttributes) != dwKept)
        SetFileAttributesW(wszTarget, (dwNow & ~kdwKeptAttributes) | dwKept);
      return true;
    }
    if (!fRetry)
      return false;
    Sleep(50);
  }
  return false;
}

void closeOutputFile(OutputFile* pFile) {
  if (pFile->hFile != INVALID_HANDLE_VALUE)
    CloseHandle(pFile->hFile);
  if (!pFile->fPlaced) {
    DeleteFileW(pFile->wstrTemp.c_str());
    dropTempFile();
  }
  delete pFile;
}
