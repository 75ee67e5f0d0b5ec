// The steps of the backup that Windows takes its own way (backup_steps.h): the
// copy where the file system has no hard links, made by CopyFileW, which gives
// it the earlier file's attributes, and a move aside that takes no other
// file's name.
#include <windows.h>

#include "backup_steps.h"
#include "error_code.h"
#include "outfile_steps.h"

namespace {

// The copy, opened again by its name, flushed to the disk.
std::error_code flushCopy(const NativePath& pathCopy) {
  const FileHandle copy(reinterpret_cast<FileHandle::Native>(
      CreateFileW(pathCopy.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!copy.isOpen())
    return lastSystemError();
  return flushFile(copy);
}

}  // namespace

bool mustCopy(const EarlierFile&) {
  return false;
}

bool isInTheWay(const std::error_code& e) {
  const DWORD dwError = static_cast<DWORD>(e.value());
  return dwError == ERROR_ACCESS_DENIED || dwError == ERROR_ALREADY_EXISTS ||
         dwError == ERROR_FILE_EXISTS || dwError == ERROR_DIRECTORY;
}

CopyMade makeCopy(const EarlierFile& earlier, const NativePath& pathBackup) {
  CopyMade copy;
  copy.made = makeTempFile(earlier.pathFolder, TempSlot::kBackup, [&](const NativePath& path) {
    if (CopyFileW(earlier.pathTarget.c_str(), path.c_str(), TRUE))
      return std::error_code();
    const std::error_code eCopy = lastSystemError();
    // A copy that failed part-way may have left its new file: the name was free.
    if (!isNameTaken(eCopy))
      DeleteFileW(path.c_str());
    return eCopy;
  });
  if (copy.made.e) {
    // The copy fails on sounds.json where another program holds it.
    copy.fTryAgain = isHeldError(copy.made.e);
    copy.error = copy.fTryAgain ? errorOf(earlier.pathTarget, copy.made.e)
                                : backupErrorOf(pathBackup, copy.made.e);
    return copy;
  }
  if (const std::error_code e = flushCopy(copy.made.file.name()))
    copy.error = backupErrorOf(pathBackup, e);
  return copy;
}

bool isToSetAside(const NativePath& pathBackup) {
  const DWORD dwBackup = GetFileAttributesW(pathBackup.c_str());
  return dwBackup != INVALID_FILE_ATTRIBUTES && (dwBackup & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::error_code moveAside(const NativePath& pathBackup, const NativePath& pathAside) {
  return MoveFileExW(pathBackup.c_str(), pathAside.c_str(), MOVEFILE_WRITE_THROUGH)
             ? std::error_code()
             : lastSystemError();
}
