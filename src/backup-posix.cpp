#include "backup-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "error_code.h"
#include "signals.h"
#include "temp_file-posix.h"
#include "whole_file-posix.h"

namespace {

constexpr char kszBackupSuffix[] = ".bak";

// File systems without hard links (FAT on a memory stick) refuse them with one
// of these; there the backup is a copy.
bool isWithoutHardLinks(const std::error_code& e) {
  const int iErrno = e.value();
  return iErrno == EPERM || iErrno == EXDEV || iErrno == ENOTSUP || iErrno == EOPNOTSUPP ||
         iErrno == EMLINK;
}

// Copies the earlier file, whole and synced, into fdCopy, and gives the copy the
// earlier file's owner and mode.
std::error_code copyEarlierFile(const EarlierFile& earlier, int fdCopy) {
  const int fd =
      open(earlier.strTarget.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return systemError(errno);
  const CopyError copy = copyWhole(fd, fdCopy);
  close(fd);
  if (copy.e)
    return copy.e;
  giveOwnerAndMode(fdCopy, earlier.st);
  return fsync(fdCopy) == 0 ? std::error_code() : systemError(errno);
}

// The copy of the earlier file under a temporary name, written whole, synced and
// closed.
TempFileMade makeCopy(const EarlierFile& earlier) {
  TempFileMade made = makeTempFile(earlier.strFolder, TempSlot::kBackup,
                                   [](const char* szName) { return createNewFile(szName, 0600); });
  if (made.e)
    return made;
  std::error_code e = copyEarlierFile(earlier, made.fd);
  if (close(made.fd) != 0 && !e)
    e = systemError(errno != 0 ? errno : EIO);
  made.fd = -1;
  if (e) {
    made.file.remove();
    made.e = e;
  }
  return made;
}

}  // namespace

BackupKept keepEarlierFile(const EarlierFile& earlier, bool fCopy) {
  BackupKept kept;
  const std::string strBackup = earlier.strTarget + kszBackupSuffix;
  // In a folder with the sticky bit (a shared one, as /tmp), a second name of
  // another user's file could be neither renamed nor removed: a copy it is.
  struct stat stFolder;
  const uid_t uid = geteuid();
  if (uid != 0 && earlier.st.st_uid != uid &&
      (stat(earlier.strFolder.c_str(), &stFolder) != 0 ||
       ((stFolder.st_mode & S_ISVTX) != 0 && stFolder.st_uid != uid)))
    fCopy = true;
  // A backup that is a second name of the earlier file (ln sounds.json
  // sounds.json.bak) holds it already, and a rename of another name of the same
  // file over it would do nothing and leave that name behind. A copy, which the
  // file written in place needs, is another file and renames as any.
  struct stat stBackup;
  if (!fCopy && lstat(strBackup.c_str(), &stBackup) == 0 && stBackup.st_dev == earlier.st.st_dev &&
      stBackup.st_ino == earlier.st.st_ino) {
    kept.strBackup = strBackup;
    return kept;
  }
  TempFileMade made;
  if (!fCopy) {
    made = makeTempFile(earlier.strFolder, TempSlot::kBackup, [&](const char* szName) {
      return link(earlier.strTarget.c_str(), szName);
    });
    if (made.e && !isWithoutHardLinks(made.e)) {
      kept.e = made.e;
      return kept;
    }
  }
  if (fCopy || made.e) {
    made = makeCopy(earlier);
    if (made.e) {
      kept.e = made.e;
      return kept;
    }
  }
  const SignalHold hold;
  if (rename(made.file.name().c_str(), strBackup.c_str()) != 0) {
    kept.e = systemError(errno);
    made.file.remove();
    return kept;
  }
  made.file.forget();
  kept.strBackup = strBackup;
  return kept;
}
