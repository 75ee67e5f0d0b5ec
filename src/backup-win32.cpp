#include "backup-win32.h"

#include <windows.h>

#include "error_code.h"
#include "held-win32.h"
#include "signals.h"
#include "text-win32.h"

namespace {

bool isError(const std::error_code& e, DWORD dwError) {
  return static_cast<DWORD>(e.value()) == dwError;
}

FileError errorOf(const std::wstring& wstrPath, std::error_code e,
                  BackupFault fault = BackupFault::kNone) {
  return {e, toUtf8(wstrPath), fault};
}

// A step of the backup that failed: where the error says that something stands
// in the name's way (a folder of that name, a backup this user may not
// replace), that is what the advice is about; any other (a disk error) is told
// by its reason alone.
FileError backupErrorOf(const std::wstring& wstrBackup, std::error_code e) {
  const DWORD dwError = static_cast<DWORD>(e.value());
  const bool fInTheWay = dwError == ERROR_ACCESS_DENIED || dwError == ERROR_ALREADY_EXISTS ||
                         dwError == ERROR_FILE_EXISTS || dwError == ERROR_DIRECTORY;
  return errorOf(wstrBackup, e, fInTheWay ? BackupFault::kInTheWay : BackupFault::kNotKept);
}

// A second name of the earlier file, or where the file system has none, a copy
// (CopyFileW gives it the earlier file's attributes); fCopied says which.
std::error_code makeSecondNameOrCopy(const std::wstring& wstrTarget, const std::wstring& wstrMade,
                                     bool* pfCopied) {
  *pfCopied = false;
  const std::error_code eLink = makeHardLink(wstrTarget, wstrMade);
  if (!eLink)
    return {};
  if (!isWithoutHardLinks(eLink))
    return eLink;
  if (CopyFileW(wstrTarget.c_str(), wstrMade.c_str(), TRUE)) {
    *pfCopied = true;
    return {};
  }
  const std::error_code eCopy = lastSystemError();
  // A copy that failed part-way may have left its new file: the name was free.
  if (!isNameTaken(eCopy))
    DeleteFileW(wstrMade.c_str());
  return eCopy;
}

// The copy, opened again by its name, flushed to the disk.
std::error_code flushCopy(const std::wstring& wstrPath) {
  const FileHandle copy(reinterpret_cast<FileHandle::Native>(
      CreateFileW(wstrPath.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!copy.isOpen())
    return lastSystemError();
  return flushFile(copy);
}

// One try; true where another program holds the backup, so that it is worth
// another. A held backup cannot be moved away (a sharing violation), and one
// held open that shares deletion can be moved but not replaced (access denied):
// moving it aside first lets the new one take its name in either case, once
// the holder lets go of it or at once.
bool keepEarlierFileOnce(const std::wstring& wstrTarget, BackupKept* pKept) {
  BackupKept& kept = *pKept;
  const std::wstring wstrBackup = wstrTarget + nativeOfAscii(kszBackupSuffix);
  const std::wstring wstrFolder = wstrTarget.substr(0, wstrTarget.find_last_of(L"\\/") + 1);
  bool fCopied = false;
  TempFileMade made = makeTempFile(wstrFolder, TempSlot::kBackup, [&](const NativePath& path) {
    return makeSecondNameOrCopy(wstrTarget, path, &fCopied);
  });
  if (made.e) {
    // The second name or copy fails on sounds.json where another program holds it.
    kept.error =
        isHeldError(made.e) ? errorOf(wstrTarget, made.e) : backupErrorOf(wstrBackup, made.e);
    return isHeldError(made.e);
  }
  if (fCopied) {
    if (const std::error_code e = flushCopy(made.file.name())) {
      kept.error = backupErrorOf(wstrBackup, e);
      return false;
    }
  }
  const DWORD dwBackup = GetFileAttributesW(wstrBackup.c_str());
  if (dwBackup != INVALID_FILE_ATTRIBUTES && (dwBackup & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    TempFileMade aside = makeTempFile(
        wstrFolder, TempSlot::kEarlierBackup,
        [&](const NativePath& path) {
          return MoveFileExW(wstrBackup.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)
                     ? std::error_code()
                     : lastSystemError();
        },
        wstrBackup);
    // Gone meanwhile (another run beside this one has moved it aside): nothing
    // to keep.
    const bool fGone = isError(aside.e, ERROR_FILE_NOT_FOUND);
    if (aside.e && !fGone) {
      // A held file is named as held, whatever the error that it gave.
      const bool fHeld = isHeldError(aside.e) || isHeld(wstrBackup);
      kept.error =
          fHeld ? errorOf(wstrBackup, systemError(ERROR_SHARING_VIOLATION), BackupFault::kHeld)
                : backupErrorOf(wstrBackup, aside.e);
      return fHeld || isPassingHold(aside.e);
    }
    if (!fGone)
      kept.earlierBackup = std::move(aside.file);
  }
  const SignalHold hold;
  if (!MoveFileExW(made.file.name().c_str(), wstrBackup.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    kept.error = backupErrorOf(wstrBackup, lastSystemError());
    putBackEarlierBackup(&kept, wstrBackup);
    return false;
  }
  // Where another run made its backup of the same file meanwhile, Wine's move of
  // one name of a file over another did nothing: the temporary name goes.
  made.file.remove();
  kept.pathBackup = wstrBackup;
  return false;
}

}  // namespace

BackupKept keepEarlierFile(const std::wstring& wstrTarget) {
  BackupKept kept;
  // Whether sounds.json is held is asked first: Wine makes a second name of a
  // held file and then refuses it, and refuses to remove it again.
  retryWhileHeld([&] {
    kept = BackupKept();
    if (isHeld(wstrTarget)) {
      kept.error = errorOf(wstrTarget, systemError(ERROR_SHARING_VIOLATION));
      return true;
    }
    return keepEarlierFileOnce(wstrTarget, &kept);
  });
  return kept;
}
