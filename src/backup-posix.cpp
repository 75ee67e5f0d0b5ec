#include "backup-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "error_code.h"
#include "file_identity-posix.h"
#include "links-posix.h"
#include "signals.h"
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

FileError faultOf(const std::string& strPath, std::error_code e, BackupFault fault) {
  return {e, absolutePath(strPath), fault};
}

// A step of the backup that failed: where the error says that something stands
// in the name's way (a folder of that name, another user's backup in a shared
// folder), that is what the advice is about; any other (a disk error) is told
// by its reason alone.
FileError faultOf(const std::string& strPath, std::error_code e) {
  const int iErrno = e.value();
  const bool fInTheWay = iErrno == EACCES || iErrno == EPERM || iErrno == EISDIR ||
                         iErrno == ENOTEMPTY || iErrno == EEXIST || iErrno == ENOTDIR;
  return faultOf(strPath, e, fInTheWay ? BackupFault::kInTheWay : BackupFault::kNotKept);
}

// Copies the earlier file, whole and synced, into fdCopy, and gives the copy the
// earlier file's owner and mode. A file that cannot be read (another user's, of
// mode 0622) and a copy past the file size limit are told as such: each has a
// way on of its own.
FileError copyEarlierFile(const EarlierFile& earlier, int fdCopy, bool* pfChanged) {
  const std::string strBackup = earlier.strTarget + kszBackupSuffix;
  const int fd =
      open(earlier.strTarget.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    *pfChanged = true;
    return {};
  }
  if (fd < 0)
    return faultOf(earlier.strTarget, systemError(errno), BackupFault::kUnreadable);
  struct stat st;
  if (fstat(fd, &st) == 0 && !isSameFile(identityOfStatus(st), identityOfStatus(earlier.st))) {
    close(fd);
    *pfChanged = true;
    return {};
  }
  const CopyError copy = copyWhole(fd, fdCopy);
  close(fd);
  if (copy.e && copy.fOfReading)
    return faultOf(earlier.strTarget, copy.e, BackupFault::kUnreadable);
  if (copy.e)
    return copy.e.value() == EFBIG ? faultOf(strBackup, copy.e, BackupFault::kSizeLimit)
                                   : faultOf(strBackup, copy.e);
  giveOwnerAndMode(fdCopy, earlier.st);
  if (fsync(fdCopy) != 0)
    return faultOf(strBackup, systemError(errno));
  return {};
}

// The copy of the earlier file under a temporary name, written whole, synced and
// closed; none where the file is not the one looked at before.
TempFileMade makeCopy(const EarlierFile& earlier, FileError* pError, bool* pfChanged) {
  TempFileMade made = makeTempFile(earlier.strFolder, TempSlot::kBackup,
                                   [](const char* szName) { return createNewFile(szName, 0600); });
  if (made.e) {
    *pError = faultOf(earlier.strTarget + kszBackupSuffix, made.e);
    return made;
  }
  *pError = copyEarlierFile(earlier, made.fd, pfChanged);
  if (close(made.fd) != 0 && !pError->e)
    *pError = faultOf(earlier.strTarget + kszBackupSuffix, systemError(errno != 0 ? errno : EIO));
  made.fd = -1;
  if (pError->e || *pfChanged)
    made.file.remove();
  return made;
}

// A backup there already, a file or a link (not a folder of that name, which
// the rename of the new backup refuses), is renamed to a name of its own.
FileError setAsideEarlierBackup(const EarlierFile& earlier, const std::string& strBackup,
                                MadeTempFile* pAside) {
  struct stat st;
  if (lstat(strBackup.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
    return {};
  TempFileMade aside = makeTempFile(
      earlier.strFolder, TempSlot::kEarlierBackup,
      [&](const char* szName) { return rename(strBackup.c_str(), szName); }, strBackup);
  // Gone meanwhile (another run beside this one has set it aside): nothing to keep.
  if (aside.e.value() == ENOENT)
    return {};
  if (aside.e)
    return faultOf(strBackup, aside.e);
  *pAside = std::move(aside.file);
  return {};
}

}  // namespace

BackupKept keepEarlierFile(const EarlierFile& earlier, bool fCopy, bool fSetAside) {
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
  if (!fCopy && lstat(strBackup.c_str(), &stBackup) == 0 &&
      isSameFile(identityOfStatus(stBackup), identityOfStatus(earlier.st))) {
    kept.strBackup = strBackup;
    return kept;
  }
  TempFileMade made;
  if (!fCopy) {
    made = makeTempFile(earlier.strFolder, TempSlot::kBackup, [&](const char* szName) {
      return link(earlier.strTarget.c_str(), szName);
    });
    // A file renamed over or removed just as it was linked is another one now
    // (or none): not a backup that failed, but a file to look at again.
    if (made.e.value() == ENOENT) {
      kept.fChangedMeanwhile = true;
      return kept;
    }
    if (made.e && !isWithoutHardLinks(made.e)) {
      kept.error = faultOf(strBackup, made.e);
      return kept;
    }
    struct stat stMade;
    if (!made.e && lstat(made.file.name().c_str(), &stMade) == 0 &&
        !isSameFile(identityOfStatus(stMade), identityOfStatus(earlier.st))) {
      kept.fChangedMeanwhile = true;
      return kept;
    }
  }
  if (fCopy || made.e) {
    made = makeCopy(earlier, &kept.error, &kept.fChangedMeanwhile);
    if (kept.error.e || kept.fChangedMeanwhile)
      return kept;
  }
  if (fSetAside) {
    kept.error = setAsideEarlierBackup(earlier, strBackup, &kept.earlierBackup);
    if (kept.error.e)
      return kept;
  }
  const SignalHold hold;
  if (rename(made.file.name().c_str(), strBackup.c_str()) != 0) {
    kept.error = faultOf(strBackup, systemError(errno));
    putBackEarlierBackup(&kept, strBackup);
    return kept;
  }
  // Where another run made its backup of the same file meanwhile, both names
  // were the same file, and the rename did nothing: the temporary name is still
  // there, and goes.
  made.file.remove();
  kept.strBackup = strBackup;
  return kept;
}

void putBackEarlierBackup(BackupKept* pKept, const std::string& strBackup) {
  MadeTempFile& aside = pKept->earlierBackup;
  if (!aside.exists())
    return;
  const SignalHold hold;
  // Where even that fails, the earlier backup stays under its temporary name
  // rather than be lost.
  (void)rename(aside.name().c_str(), strBackup.c_str());
  aside.forget();
}
