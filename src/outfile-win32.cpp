#include <windows.h>

#include <random>
#include <string>

#include "interrupt-win32.h"
#include "outfile.h"
#include "text-win32.h"

struct OutputFile {
  std::wstring wstrGiven;   // the full path of the path given
  std::wstring wstrTarget;  // full paths: Wine's ReplaceFileW takes no relative ones
  std::wstring wstrTemp;
  HANDLE hFile = INVALID_HANDLE_VALUE;
  bool fExists = false;
  DWORD dwAttributes = 0;     // the earlier file's
  std::string strBackupName;  // where the earlier file was kept, as the user is shown it
  bool fPlaced = false;
};

namespace {

// Registers the temporary name in its slot with the cleanup of Ctrl+C and the
// like, or drops it (null). The caller holds the interrupts from the
// registration to the file's making, so that the cleanup cannot fall between
// them. False when the name cannot be registered; then no file of that name may
// be made.
bool setTempFileToRemove(TempSlot slot, const std::wstring* pwstr) {
  if (pwstr == nullptr) {
    dropTempFile(slot);
    return true;
  }
  return registerTempFile(toUtf8(*pwstr).c_str(), slot);
}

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

FileError errorOf(const std::wstring& wstrPath, DWORD dwError) {
  return {std::error_code(static_cast<int>(dwError), std::system_category()), toUtf8(wstrPath)};
}

FileError backupErrorOf(const std::wstring& wstrBackup, DWORD dwError) {
  FileError error = errorOf(wstrBackup, dwError);
  error.fOfBackup = true;
  return error;
}

constexpr wchar_t kwszBackupSuffix[] = L".bak";

// The text as writeOutputFile writes it, block by block: every line feed as
// carriage return and line feed, and one more line end at the end.
template <typename Take>
bool forEachBlock(const std::string& strText, Take fnTake) {
  constexpr size_t kcchBlock = size_t{1} << 16;
  std::string strBlock;
  size_t ich = 0;
  do {
    const std::string_view sv = std::string_view(strText).substr(ich, kcchBlock);
    ich += sv.size();
    strBlock.clear();
    appendWithCrLf(&strBlock, sv);
    if (ich == strText.size())
      strBlock += "\r\n";
    if (!fnTake(strBlock))
      return false;
  } while (ich < strText.size());
  return true;
}

// Whether the file already holds exactly what the text would be written as.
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

// What a file that another program holds open, sharing too little, gives.
bool isHeldError(DWORD dwError) {
  return dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_LOCK_VIOLATION;
}

// File systems without hard links (FAT on a memory stick) refuse them with one
// of these; there the backup is a copy.
bool isWithoutHardLinks(DWORD dwError) {
  return dwError == ERROR_INVALID_FUNCTION || dwError == ERROR_NOT_SUPPORTED ||
         dwError == ERROR_NOT_SAME_DEVICE || dwError == ERROR_ACCESS_DENIED ||
         dwError == ERROR_TOO_MANY_LINKS || dwError == ERROR_CALL_NOT_IMPLEMENTED;
}

// Keeps the earlier file as its name with ".bak", so that at every moment there
// is a whole file under that name: a second name for the earlier file (or a whole
// copy of it, flushed) is made under a temporary name and then moved over the
// backup in one step. ReplaceFileW's own backup would rename sounds.json away
// first, and leave a moment with none. Returns the error of the step that failed,
// with the file it concerns: the second name or copy fails on sounds.json where
// another program holds it, any other step on the backup.
FileError keepEarlierFileOnce(OutputFile* pFile) {
  DWORD dwError = ERROR_SUCCESS;
  const std::wstring wstrBackup = pFile->wstrTarget + kwszBackupSuffix;
  const auto madeError = [&](DWORD dwMade) {
    return isHeldError(dwMade) ? errorOf(pFile->wstrTarget, dwMade)
                               : backupErrorOf(wstrBackup, dwMade);
  };
  std::wstring wstrMade;
  bool fMade = false;
  for (int cTries = 0; cTries < 100 && !fMade; ++cTries) {
    wstrMade = tempName(pFile->wstrTarget);
    holdInterrupts();
    if (!setTempFileToRemove(TempSlot::kBackup, &wstrMade)) {
      releaseInterrupts();
      return backupErrorOf(wstrBackup, ERROR_FILENAME_EXCED_RANGE);
    }
    fMade = CreateHardLinkW(wstrMade.c_str(), pFile->wstrTarget.c_str(), nullptr);
    dwError = fMade ? ERROR_SUCCESS : GetLastError();
    releaseInterrupts();
    if (!fMade && isWithoutHardLinks(dwError)) {
      // CopyFileW gives the copy the earlier file's attributes.
      fMade = CopyFileW(pFile->wstrTarget.c_str(), wstrMade.c_str(), TRUE);
      dwError = fMade ? ERROR_SUCCESS : GetLastError();
      if (fMade) {
        const HANDLE hCopy = CreateFileW(wstrMade.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool fFlushed = hCopy != INVALID_HANDLE_VALUE && FlushFileBuffers(hCopy);
        dwError = fFlushed ? ERROR_SUCCESS : GetLastError();
        if (hCopy != INVALID_HANDLE_VALUE)
          CloseHandle(hCopy);
        if (!fFlushed) {
          DeleteFileW(wstrMade.c_str());
          setTempFileToRemove(TempSlot::kBackup, nullptr);
          return backupErrorOf(wstrBackup, dwError);
        }
      }
    }
    if (!fMade) {
      const bool fNameTaken = dwError == ERROR_FILE_EXISTS || dwError == ERROR_ALREADY_EXISTS;
      // A copy that failed part-way may have left its new file: the name was free.
      if (!fNameTaken)
        DeleteFileW(wstrMade.c_str());
      setTempFileToRemove(TempSlot::kBackup, nullptr);
      if (!fNameTaken)
        return madeError(dwError);
    }
  }
  if (!fMade)
    return madeError(dwError);
  const bool fMoved = MoveFileExW(wstrMade.c_str(), wstrBackup.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  dwError = fMoved ? ERROR_SUCCESS : GetLastError();
  if (!fMoved)
    DeleteFileW(wstrMade.c_str());
  setTempFileToRemove(TempSlot::kBackup, nullptr);
  if (fMoved)
    pFile->strBackupName =
        pFile->wstrTarget == pFile->wstrGiven ? "sounds.json.bak" : toUtf8(wstrBackup);
  return fMoved ? FileError() : backupErrorOf(wstrBackup, dwError);
}

// A file held for a moment by another program is waited for, as the replace
// waits for it. Whether it is held is asked first: Wine makes a second name of a
// held file and then refuses it, and refuses to remove it again.
FileError keepEarlierFile(OutputFile* pFile) {
  FileError error;
  for (int cTries = 0; cTries < 40; ++cTries) {
    if (isHeld(pFile->wstrTarget)) {
      error = errorOf(pFile->wstrTarget, ERROR_SHARING_VIOLATION);
      Sleep(50);
      continue;
    }
    error = keepEarlierFileOnce(pFile);
    if (!isHeldError(static_cast<DWORD>(error.e.value())))
      break;
    Sleep(50);
  }
  return error;
}

// The file that a plain open of the path would write: links followed to their
// end, as GetFinalPathNameByHandleW gives it. Empty where the path names no file
// yet; an error for a link to a folder, to nothing, or in a loop.
DWORD resolveFinalPath(const std::wstring& wstrPath, std::wstring* pwstrFinal) {
  pwstrFinal->clear();
  const HANDLE hFile = CreateFileW(wstrPath.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    const DWORD dwError = GetLastError();
    if (dwError != ERROR_FILE_NOT_FOUND && dwError != ERROR_PATH_NOT_FOUND)
      return dwError;
    // Nothing there is a new file; a link there that leads nowhere is not, since
    // the file it names cannot be found to be made. Windows describes such a
    // link itself; Wine hides it, but its listing then ends with no file found
    // rather than none there.
    if (GetFileAttributesW(wstrPath.c_str()) != INVALID_FILE_ATTRIBUTES)
      return dwError;
    WIN32_FIND_DATAW data;
    const HANDLE hFind = FindFirstFileW(wstrPath.c_str(), &data);
    if (hFind != INVALID_HANDLE_VALUE) {
      FindClose(hFind);
      return ERROR_SUCCESS;
    }
    return GetLastError() == ERROR_NO_MORE_FILES ? dwError : ERROR_SUCCESS;
  }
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
  CloseHandle(hFile);
  if (dwError != ERROR_SUCCESS)
    return dwError;
  // "\\?\C:\..." to "C:\...", the form the rest of the writer and Wine take.
  if (wstrFinal.rfind(L"\\\\?\\UNC\\", 0) == 0)
    wstrFinal = L"\\" + wstrFinal.substr(7);
  else if (wstrFinal.rfind(L"\\\\?\\", 0) == 0)
    wstrFinal = wstrFinal.substr(4);
  *pwstrFinal = wstrFinal;
  return ERROR_SUCCESS;
}

// Whether the final path is the given one reached by another way to its folder
// (a second drive letter, a link to a folder on the way, such as Wine's Desktop
// to the home folder): the same name in the same folder, which no link of that
// name can lead to but itself. Then the file is named as the user reached it.
bool isSameEntry(const std::wstring& wstrGiven, const std::wstring& wstrFinal) {
  const size_t iwchGiven = wstrGiven.find_last_of(L"\\/");
  const size_t iwchFinal = wstrFinal.find_last_of(L"\\/");
  if (iwchGiven == std::wstring::npos || iwchFinal == std::wstring::npos)
    return false;
  const std::wstring_view wsvGiven = std::wstring_view(wstrGiven).substr(iwchGiven + 1);
  const std::wstring_view wsvFinal = std::wstring_view(wstrFinal).substr(iwchFinal + 1);
  return CompareStringOrdinal(wsvGiven.data(), static_cast<int>(wsvGiven.size()), wsvFinal.data(),
                              static_cast<int>(wsvFinal.size()), TRUE) == CSTR_EQUAL &&
         isSameFolder(wstrGiven.substr(0, iwchGiven + 1), wstrFinal.substr(0, iwchFinal + 1));
}

}  // namespace

OutputOpened createOutputFile(const char* szPath) {
  OutputOpened opened;
  OutputFile* pFile = new OutputFile;
  const std::wstring wstrGiven = toUtf16(szPath);
  const std::wstring wstrFull = fullPath(wstrGiven);
  pFile->wstrGiven = wstrFull.empty() ? wstrGiven : wstrFull;
  // A sounds.json that is a symbolic link is followed, as a plain write follows
  // it: the file it leads to is replaced, and the link stays.
  std::wstring wstrFinal;
  const DWORD dwResolved = resolveFinalPath(pFile->wstrGiven, &wstrFinal);
  if (dwResolved != ERROR_SUCCESS) {
    opened.error = errorOf(pFile->wstrGiven, dwResolved);
    delete pFile;
    return opened;
  }
  pFile->wstrTarget =
      wstrFinal.empty() || isSameEntry(pFile->wstrGiven, wstrFinal) ? pFile->wstrGiven : wstrFinal;
  // Windows refuses to open a read-only file for writing. Wine run by root does
  // not, since root may write any file, so the attribute is asked first.
  const DWORD dwAttributes = GetFileAttributesW(pFile->wstrTarget.c_str());
  if (dwAttributes != INVALID_FILE_ATTRIBUTES &&
      (dwAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    opened.error = errorOf(pFile->wstrTarget, ERROR_ACCESS_DENIED);
    delete pFile;
    return opened;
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
    const DWORD dwError = hFile == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (hFile == INVALID_HANDLE_VALUE && dwError != ERROR_SHARING_VIOLATION) {
      opened.error = errorOf(pFile->wstrTarget, dwError);
      delete pFile;
      return opened;
    }
    if (hFile != INVALID_HANDLE_VALUE)
      CloseHandle(hFile);
  }

  armInterruptCleanup();
  DWORD dwError = ERROR_SUCCESS;
  for (int cTries = 0; cTries < 100; ++cTries) {
    pFile->wstrTemp = tempName(pFile->wstrTarget);
    // CREATE_NEW makes a new file or fails, in a read-only folder too, where a
    // temporary name merely handed out would fail only at the write. Shared for
    // deletion, so that the control handler can remove it while it is open.
    // Held, so that the handler cannot run between the registration and the file.
    holdInterrupts();
    dwError = ERROR_FILENAME_EXCED_RANGE;
    if (setTempFileToRemove(TempSlot::kDocument, &pFile->wstrTemp)) {
      pFile->hFile = CreateFileW(pFile->wstrTemp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      dwError = GetLastError();
      if (pFile->hFile == INVALID_HANDLE_VALUE)
        setTempFileToRemove(TempSlot::kDocument, nullptr);
    }
    releaseInterrupts();
    if (pFile->hFile != INVALID_HANDLE_VALUE) {
      opened.pFile = pFile;
      return opened;
    }
    if (dwError != ERROR_FILE_EXISTS && dwError != ERROR_ALREADY_EXISTS)
      break;
  }
  // A folder where no new file can be made cannot be written at all.
  opened.error = errorOf(pFile->wstrTarget, dwError);
  delete pFile;
  return opened;
}

FileError writeOutputFile(OutputFile* pFile, const std::string& strText) {
  // As a text stream writes, block by block, so that a huge document needs no
  // second copy.
  bool fOk = forEachBlock(strText, [pFile](const std::string& strBlock) {
    return writeAllToHandle(pFile->hFile, strBlock.data(), strBlock.size());
  });
  fOk = fOk && FlushFileBuffers(pFile->hFile);
  const DWORD dwError = fOk ? ERROR_SUCCESS : GetLastError();
  fOk = CloseHandle(pFile->hFile) && fOk;
  pFile->hFile = INVALID_HANDLE_VALUE;
  if (!fOk)
    return errorOf(pFile->wstrTarget, dwError != ERROR_SUCCESS ? dwError : GetLastError());
  return {};
}

FileError replaceWithOutputFile(OutputFile* pFile, const std::string& strText) {
  // Now that the new text is whole on the disk, and not before: a write that
  // failed would otherwise have replaced an earlier backup with a copy of the
  // file it did not replace.
  if (pFile->fExists && !holdsText(pFile->wstrTarget, strText)) {
    const FileError backup = keepEarlierFile(pFile);
    if (backup.e)
      return backup;
  }
  const wchar_t* const wszTarget = pFile->wstrTarget.c_str();
  const wchar_t* const wszTemp = pFile->wstrTemp.c_str();
  DWORD dwLastError = ERROR_SUCCESS;
  for (int cTries = 0; cTries < 40; ++cTries) {
    holdInterrupts();
    BOOL fDone = FALSE;
    bool fRetry = false;
    if (pFile->fExists && isHeld(pFile->wstrTarget)) {
      fRetry = true;
      dwLastError = ERROR_SHARING_VIOLATION;
    } else if (pFile->fExists) {
      // ReplaceFileW keeps what the earlier file had (its attributes, such as
      // hidden, its security and its creation time); MoveFileExW makes a new one.
      fDone = ReplaceFileW(wszTarget, wszTemp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                           nullptr);
      const DWORD dwError = fDone ? ERROR_SUCCESS : GetLastError();
      dwLastError = dwError;
      // The earlier file is gone (removed meanwhile, or by a replace that then
      // could not rename), and the new one has kept its own name: move it.
      if (dwError == ERROR_UNABLE_TO_MOVE_REPLACEMENT || dwError == ERROR_FILE_NOT_FOUND)
        pFile->fExists = false;
      fRetry = !pFile->fExists || isPassingHold(dwError);
    } else {
      fDone = MoveFileExW(wszTemp, wszTarget, MOVEFILE_WRITE_THROUGH);
      const DWORD dwError = fDone ? ERROR_SUCCESS : GetLastError();
      dwLastError = dwError;
      // Made by another program meanwhile: replace it.
      if (dwError == ERROR_ALREADY_EXISTS || dwError == ERROR_FILE_EXISTS)
        pFile->fExists = true;
      fRetry = pFile->fExists || isPassingHold(dwError);
    }
    if (fDone) {
      pFile->fPlaced = true;
      setTempFileToRemove(TempSlot::kDocument, nullptr);
    }
    releaseInterrupts();
    if (fDone) {
      const DWORD dwKept = pFile->dwAttributes & kdwKeptAttributes;
      const DWORD dwNow = GetFileAttributesW(wszTarget);
      if (dwKept != 0 && dwNow != INVALID_FILE_ATTRIBUTES && (dwNow & kdwKeptAttributes) != dwKept)
        SetFileAttributesW(wszTarget, (dwNow & ~kdwKeptAttributes) | dwKept);
      return {};
    }
    if (!fRetry)
      break;
    Sleep(50);
  }
  return errorOf(pFile->wstrTarget, dwLastError);
}

const std::string& backupName(const OutputFile* pFile) {
  return pFile->strBackupName;
}

bool isEarlierOnlyInBackup(const OutputFile*) {
  // The file is never written in place on Windows.
  return false;
}

void closeOutputFile(OutputFile* pFile) {
  if (pFile->hFile != INVALID_HANDLE_VALUE)
    CloseHandle(pFile->hFile);
  if (!pFile->fPlaced) {
    DeleteFileW(pFile->wstrTemp.c_str());
    setTempFileToRemove(TempSlot::kDocument, nullptr);
  }
  delete pFile;
}
