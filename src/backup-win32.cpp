#include "backup-win32.h"

#include <windows.h>

#include "error_code.h"
#include "held-win32.h"
#include "signals.h"
#include "temp_file-win32.h"
#include "text-win32.h"

namespace {

constexpr wchar_t kwszBackupSuffix[] = L".bak";

std::error_code lastError() {
  return systemError(static_cast<int>(GetLastError()));
}

FileError errorOf(const std::wstring& wstrPath, std::error_code e) {
  return {e, toUtf8(wstrPath)};
}

FileError backupErrorOf(const std::wstring& wstrBackup, std::error_code e) {
  FileError error = errorOf(wstrBackup, e);
  error.fOfBackup = true;
  return error;
}

// File systems without hard links (FAT on a memory stick) refuse them with one
// of these; there the backup is a copy.
bool isWithoutHardLinks(const std::error_code& e) {
  const DWORD dwError = static_cast<DWORD>(e.value());
  return dwError == ERROR_INVALID_FUNCTION || dwError == ERROR_NOT_SUPPORTED ||
         dwError == ERROR_NOT_SAME_DEVICE || dwError == ERROR_ACCESS_DENIED ||
         dwError == ERROR_TOO_MANY_LINKS || dwError == ERROR_CALL_NOT_IMPLEMENTED;
}

// A second name of the earlier file, or where the file system has none, a copy
// (CopyFileW gives it the earlier file's attributes); fCopied says which.
std::error_code makeSecondNameOrCopy(const std::wstring& wstrTarget, const std::wstring& wstrMade,
                                     bool* pfCopied) {
  *pfCopied = false;
  if (CreateHardLinkW(wstrMade.c_str(), wstrTarget.c_str(), nullptr))
    return {};
  const std::error_code eLink = lastError();
  if (!isWithoutHardLinks(eLink))
    return eLink;
  if (CopyFileW(wstrTarget.c_str(), wstrMade.c_str(), TRUE)) {
    *pfCopied = true;
    return {};
  }
  const std::error_code eCopy = lastError();
  // A copy that failed part-way may have left its new file: the name was free.
  if (!isNameTaken(eCopy))
    DeleteFileW(wstrMade.c_str());
  return eCopy;
}

std::error_code flushFile(const std::wstring& wstrPath) {
  const HANDLE hCopy = CreateFileW(wstrPath.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool fFlushed = hCopy != INVALID_HANDLE_VALUE && FlushFileBuffers(hCopy);
  const std::error_code e = fFlushed ? std::error_code() : lastError();
  if (hCopy != INVALID_HANDLE_VALUE)
    CloseHandle(hCopy);
  return e;
}

BackupKept keepEarlierFileOnce(const std::wstring& wstrTarget) {
  BackupKept kept;
  const std::wstring wstrBackup = wstrTarget + kwszBackupSuffix;
  bool fCopied = false;
  TempFileMade made = makeTempFile(wstrTarget, TempSlot::kBackup, [&](const std::wstring& wstr) {
    return makeSecondNameOrCopy(wstrTarget, wstr, &fCopied);
  });
  if (made.e) {
    // The second name or copy fails on sounds.json where another program holds it.
    kept.error =
        isHeldError(made.e) ? errorOf(wstrTarget, made.e) : backupErrorOf(wstrBackup, made.e);
    return kept;
  }
  if (fCopied) {
    if (const std::error_code e = flushFile(made.file.name())) {
      kept.error = backupErrorOf(wstrBackup, e);
      return kept;
    }
  }
  const SignalHold hold;
  if (!MoveFileExW(made.file.name().c_str(), wstrBackup.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    kept.error = backupErrorOf(wstrBackup, lastError());
    return kept;
  }
  made.file.forget();
  kept.wstrBackup = wstrBackup;
  return kept;
}

}  // namespace

BackupKept keepEarlierFile(const std::wstring& wstrTarget) {
  BackupKept kept;
  // Whether it is held is asked first: Wine makes a second name of a held file
  // and then refuses it, and refuses to remove it again.
  retryWhileHeld([&] {
    if (isHeld(wstrTarget)) {
      kept.error = errorOf(wstrTarget, systemError(ERROR_SHARING_VIOLATION));
      return true;
    }
    kept = keepEarlierFileOnce(wstrTarget);
    return isHeldError(kept.error.e);
  });
  return kept;
}
