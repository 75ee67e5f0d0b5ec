// The steps of the backup that POSIX takes its own way (backup_steps.h): the
// shared folder whose sticky bit asks for a copy, and the copy, written whole
// and given the earlier file's owner, group and mode.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backup_steps.h"
#include "error_code.h"
#include "file_system-posix.h"

namespace {

// Copies the earlier file, whole and synced, into the copy, and gives the copy the
// earlier file's owner and mode. A file that cannot be read (another user's, of
// mode 0622) and a copy past the file size limit are told as such: each has a
// way on of its own.
FileError copyEarlierFile(const EarlierFile& earlier, const NativePath& pathBackup,
                          const FileHandle& copy, bool* pfChanged) {
  FileHandle file = openToRead(earlier.pathTarget);
  if (!file.isOpen() && errno == ENOENT) {
    *pfChanged = true;
    return {};
  }
  if (!file.isOpen())
    return faultOf(earlier.pathTarget, systemError(errno), BackupFault::kUnreadable);
  const IdentityFound opened = identityOf(file);
  if (!opened.e && !isSameFile(opened.id, earlier.id)) {
    *pfChanged = true;
    return {};
  }
  const CopyError copied = copyWhole(file, copy);
  if (copied.e && copied.fOfReading)
    return faultOf(earlier.pathTarget, copied.e, BackupFault::kUnreadable);
  if (copied.e && copied.e.value() == EFBIG)
    return faultOf(pathBackup, copied.e, BackupFault::kSizeLimit);
  if (copied.e)
    return backupErrorOf(pathBackup, copied.e);
  giveOwnership(copy, earlier.ownership);
  if (const std::error_code e = flushFile(copy))
    return backupErrorOf(pathBackup, e);
  return {};
}

}  // namespace

bool mustCopy(const EarlierFile& earlier) {
  // In a folder with the sticky bit (a shared one, as /tmp), a second name of
  // another user's file could be neither renamed nor removed: a copy it is.
  struct stat stFolder;
  const uid_t uid = geteuid();
  return uid != 0 && earlier.ownership.uOwner != uid &&
         (stat(earlier.pathFolder.c_str(), &stFolder) != 0 ||
          ((stFolder.st_mode & S_ISVTX) != 0 && stFolder.st_uid != uid));
}

bool isInTheWay(const std::error_code& e) {
  const int iErrno = e.value();
  return iErrno == EACCES || iErrno == EPERM || iErrno == EISDIR || iErrno == ENOTEMPTY ||
         iErrno == EEXIST || iErrno == ENOTDIR;
}

CopyMade makeCopy(const EarlierFile& earlier, const NativePath& pathBackup) {
  CopyMade copy;
  FileHandle file;
  copy.made = makeTempFile(earlier.pathFolder, TempSlot::kBackup, [&](const NativePath& path) {
    file = createNewFileWithMode(path, 0600);
    return file.isOpen() ? std::error_code() : systemError(errno);
  });
  if (copy.made.e) {
    copy.error = backupErrorOf(pathBackup, copy.made.e);
    return copy;
  }
  copy.error = copyEarlierFile(earlier, pathBackup, file, &copy.fChangedMeanwhile);
  if (const std::error_code eClose = file.close(); eClose && !copy.error.e)
    copy.error = backupErrorOf(pathBackup, eClose);
  if (copy.error.e || copy.fChangedMeanwhile)
    copy.made.file.remove();
  return copy;
}

bool isToSetAside(const NativePath& pathBackup) {
  struct stat st;
  return lstat(pathBackup.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

std::error_code moveAside(const NativePath& pathBackup, const NativePath& pathAside) {
  return renameOver(pathBackup, pathAside);
}
