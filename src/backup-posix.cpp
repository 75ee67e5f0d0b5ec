#include "backup-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "error_code.h"
#include "file_system-posix.h"
#include "links-posix.h"
#include "signals.h"

namespace {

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

// Copies the earlier file, whole and synced, into the copy, and gives the copy the
// earlier file's owner and mode. A file that cannot be read (another user's, of
// mode 0622) and a copy past the file size limit are told as such: each has a
// way on of its own.
FileError copyEarlierFile(const EarlierFile& earlier, const FileHandle& copy, bool* pfChanged) {
  const std::string strBackup = earlier.strTarget + kszBackupSuffix;
  FileHandle file(
      open(earlier.strTarget.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.isOpen() && errno == ENOENT) {
    *pfChanged = true;
    return {};
  }
  if (!file.isOpen())
    return faultOf(earlier.strTarget, systemError(errno), BackupFault::kUnreadable);
  struct stat st;
  if (fstat(fdOf(file), &st) == 0 && !isSameFile(identityOfStat(st), identityOfStat(earlier.st))) {
    *pfChanged = true;
    return {};
  }
  const CopyError copied = copyWhole(fdOf(file), fdOf(copy));
  if (copied.e && copied.fOfReading)
    return faultOf(earlier.strTarget, copied.e, BackupFault::kUnreadable);
  if (copied.e)
    return copied.e.value() == EFBIG ? faultOf(strBackup, copied.e, BackupFault::kSizeLimit)
                                     : faultOf(strBackup, copied.e);
  giveOwnerAndMode(copy, earlier.st);
  if (const std::error_code e = flushFile(copy))
    return faultOf(strBackup, e);
  return {};
}

// The copy of the earlier file under a temporary name, written whole, synced and
// closed; none where the file is not the one looked at before.
TempFileMade makeCopy(const EarlierFile& earlier, FileError* pError, bool* pfChanged) {
  FileHandle copy;
  TempFileMade made =
      makeTempFile(earlier.strFolder + "/", TempSlot::kBackup, [&](const NativePath& path) {
        copy = createNewFileWithMode(path, 0600);
        return copy.isOpen() ? std::error_code() : systemError(errno);
      });
  if (made.e) {
    *pError = faultOf(earlier.strTarget + kszBackupSuffix, made.e);
    return made;
  }
  *pError = copyEarlierFile(earlier, copy, pfChanged);
  if (const std::error_code eClose = copy.close(); eClose && !pError->e)
    *pError = faultOf(earlier.strTarget + kszBackupSuffix, eClose);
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
      earlier.strFolder + "/", TempSlot::kEarlierBackup,
      [&](const NativePath& path) {
        return rename(strBackup.c_str(), path.c_str()) == 0 ? std::error_code()
                                                            : systemError(errno);
      },
      strBackup);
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
      isSameFile(identityOfStat(stBackup), identityOfStat(earlier.st))) {
    kept.pathBackup = strBackup;
    return kept;
  }
  TempFileMade made;
  if (!fCopy) {
    made = makeTempFile(earlier.strFolder + "/", TempSlot::kBackup, [&](const NativePath& path) {
      return makeHardLink(earlier.strTarget, path);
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
        !isSameFile(identityOfStat(stMade), identityOfStat(earlier.st))) {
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
  kept.pathBackup = strBackup;
  return kept;
}

void giveOwnerAndMode(const FileHandle& file, const struct stat& st) {
  const int fd = fdOf(file);
  if (fchown(fd, st.st_uid, st.st_gid) != 0)
    (void)fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  (void)fchmod(fd, st.st_mode & 07777);
}
