#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>

#include "interrupt-posix.h"
#include "outfile.h"

struct OutputFile {
  std::string strGiven;   // the path as given
  std::string strTarget;  // the file to replace: the path given, or where its links lead
  std::string strFolder;  // the target's folder, where the temporary files are made
  std::string strTemp;    // the temporary file, while it exists
  int fd = -1;
  dev_t idDevice = 0;  // the temporary file's, as made
  ino_t idInode = 0;
  bool fExists = false;
  struct stat stEarlier = {};  // the earlier file's, when it exists
  std::string strBackup;       // where the earlier file was kept, or empty
  std::string strBackupName;   // the same, as the user is shown it
  bool fPlaced = false;
  bool fEarlierOnlyInBackup = false;
};

namespace {

constexpr char kszBackupSuffix[] = ".bak";

std::string absolutePath(const std::string& strPath) {
  if (!strPath.empty() && strPath[0] == '/')
    return strPath;
  std::string strFolder(4096, '\0');
  if (getcwd(&strFolder[0], strFolder.size()) == nullptr)
    return strPath;
  strFolder.resize(strFolder.find('\0'));
  // The working directory itself, as the map maker would find it.
  if (strPath == ".")
    return strFolder;
  return (strFolder == "/" ? "" : strFolder) + "/" + strPath;
}

FileError errorOf(const std::string& strPath, int iErrno) {
  return {std::error_code(iErrno, std::system_category()), absolutePath(strPath)};
}

FileError backupErrorOf(const std::string& strBackup, int iErrno) {
  FileError error = errorOf(strBackup, iErrno);
  error.fOfBackup = true;
  return error;
}

bool writeAll(int fd, const char* pch, size_t cb) {
  while (cb > 0) {
    const ssize_t cbWritten = write(fd, pch, cb);
    if (cbWritten < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    pch += cbWritten;
    cb -= static_cast<size_t>(cbWritten);
  }
  return true;
}

// What a text stream writes on POSIX: the text and one line feed.
bool writeText(int fd, const std::string& strText) {
  return writeAll(fd, strText.data(), strText.size()) && writeAll(fd, "\n", 1);
}

std::string folderOf(const std::string& strPath) {
  const size_t ichSlash = strPath.rfind('/');
  if (ichSlash == std::string::npos)
    return ".";
  return ichSlash == 0 ? "/" : strPath.substr(0, ichSlash);
}

// In a folder that anyone may write and whose sticky bit keeps each user's files
// their own (as /tmp), a link of another user is not followed, as Linux by
// default does not follow it for a plain write (fs.protected_symlinks): that
// user could otherwise point the write at any file of the runner's. The
// program follows links itself, so the kernel's rule would not apply.
bool isLinkToFollow(const std::string& strLink, const struct stat& stLink) {
  if (stLink.st_uid == geteuid())
    return true;
  struct stat stFolder;
  if (stat(folderOf(strLink).c_str(), &stFolder) != 0)
    return false;
  constexpr mode_t kuShared = S_ISVTX | S_IWOTH;
  return (stFolder.st_mode & kuShared) != kuShared || stFolder.st_uid == stLink.st_uid;
}

// Follows symbolic links from szPath to the file that a plain open would write,
// which need not exist yet. False, with errno set, for a chain that is too long
// or a loop, or one that cannot be read.
bool resolveLinks(const char* szPath, std::string* pstrTarget, struct stat* pst, bool* pfExists) {
  std::string strPath = szPath;
  // As many links as the kernel itself follows before it gives up with ELOOP.
  for (int cLinks = 0; cLinks <= 40; ++cLinks) {
    *pstrTarget = strPath;
    if (lstat(strPath.c_str(), pst) != 0) {
      *pfExists = false;
      return errno == ENOENT;
    }
    if (!S_ISLNK(pst->st_mode)) {
      *pfExists = true;
      return true;
    }
    if (!isLinkToFollow(strPath, *pst)) {
      errno = EACCES;
      return false;
    }
    std::string strLink(static_cast<size_t>(pst->st_size > 0 ? pst->st_size : 255) + 1, '\0');
    const ssize_t cch = readlink(strPath.c_str(), &strLink[0], strLink.size());
    if (cch <= 0 || static_cast<size_t>(cch) >= strLink.size()) {
      errno = cch < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    strLink.resize(static_cast<size_t>(cch));
    const std::string strFolder = folderOf(strPath);
    strPath = strLink[0] == '/' || strFolder == "." ? strLink : strFolder + "/" + strLink;
  }
  errno = ELOOP;
  return false;
}

// Whether the file already holds exactly what the text would be written as.
bool holdsText(const std::string& strPath, const std::string& strText) {
  const int fd = open(strPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  bool fSame = fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) == strText.size() + 1;
  const size_t cbWhole = strText.size() + 1;
  std::string strBlock(size_t{1} << 16, '\0');  // on the heap: a stack limit may be smaller
  char* const achBlock = &strBlock[0];
  size_t ich = 0;
  while (fSame) {
    const ssize_t cbRead = read(fd, achBlock, strBlock.size());
    if (cbRead < 0 && errno == EINTR)
      continue;
    if (cbRead <= 0) {
      fSame = cbRead == 0 && ich == cbWhole;
      break;
    }
    const size_t cb = static_cast<size_t>(cbRead);
    if (ich + cb > cbWhole) {
      fSame = false;
      break;
    }
    // The last byte of all is the line end, which the text does not hold.
    const size_t cbInText = std::min(cb, strText.size() - ich);
    fSame = strText.compare(ich, cbInText, achBlock, cbInText) == 0 &&
            (cbInText == cb || achBlock[cb - 1] == '\n');
    ich += cb;
  }
  close(fd);
  return fSame;
}

// A name of the program's own, which no user file has: the random part makes it
// unguessable, so that no other user can have put something there beforehand.
std::string tempName(const std::string& strFolder) {
  static std::random_device s_random;
  static constexpr char kszDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string strName = strFolder + "/.sounds.json.";
  for (int i = 0; i < 10; ++i)
    strName += kszDigits[s_random() % 36];
  return strName + ".tmp";
}

// Makes something new under a temporary name with fnMake (which returns a
// descriptor, or 0, or -1 with errno set), registered in its slot for removal on
// a signal from the moment it may exist. A name already taken is tried again
// with another.
template <typename Make>
int makeUnderTempName(const std::string& strFolder, TempSlot slot, std::string* pstrName,
                      Make fnMake) {
  for (int cTries = 0; cTries < 100; ++cTries) {
    const std::string strName = tempName(strFolder);
    sigset_t setSaved;
    holdInterrupts(&setSaved);
    int iMade = -1;
    if (registerTempFile(strName.c_str(), slot)) {
      iMade = fnMake(strName.c_str());
      if (iMade < 0)
        dropTempFile(slot);
    } else {
      errno = ENAMETOOLONG;
    }
    const int errnoMade = errno;
    releaseInterrupts(&setSaved);
    if (iMade >= 0) {
      *pstrName = strName;
      return iMade;
    }
    errno = errnoMade;
    if (errnoMade != EEXIST)
      return -1;
  }
  return -1;
}

// Removes a file made by makeUnderTempName, and its registration, with the
// signals held, so that the cleanup removes no other file of that name.
void removeMadeFile(const std::string& strName, TempSlot slot) {
  sigset_t setSaved;
  holdInterrupts(&setSaved);
  unlink(strName.c_str());
  dropTempFile(slot);
  releaseInterrupts(&setSaved);
}

// Made with O_EXCL and O_NOFOLLOW, so that the file is new and this program's, and
// from then on reached only through its descriptor.
int createNewFile(const char* szName, mode_t uMode) {
  return open(szName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, uMode);
}

// The file keeps its owner and group where this user may give them (root, or a
// group the user belongs to), then its mode, which chown may have changed.
void giveOwnerAndMode(int fd, const struct stat& st) {
  if (fchown(fd, st.st_uid, st.st_gid) != 0)
    (void)fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  (void)fchmod(fd, st.st_mode & 07777);
}

// Copies the earlier file, whole and synced, into fdCopy.
bool copyEarlierFile(const OutputFile* pFile, int fdCopy) {
  const int fd =
      open(pFile->strTarget.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return false;
  std::string strBlock(size_t{1} << 16, '\0');  // on the heap: a stack limit may be smaller
  char* const achBlock = &strBlock[0];
  bool fOk = true;
  for (;;) {
    const ssize_t cbRead = read(fd, achBlock, strBlock.size());
    if (cbRead < 0 && errno == EINTR)
      continue;
    if (cbRead <= 0) {
      fOk = cbRead == 0;
      break;
    }
    if (!writeAll(fdCopy, achBlock, static_cast<size_t>(cbRead))) {
      fOk = false;
      break;
    }
  }
  const int errnoCopy = errno;
  close(fd);
  errno = errnoCopy;
  if (!fOk)
    return false;
  giveOwnerAndMode(fdCopy, pFile->stEarlier);
  return fsync(fdCopy) == 0;
}

// File systems without hard links (FAT on a memory stick) refuse them with one
// of these; there the backup is a copy.
bool isWithoutHardLinks(int iErrno) {
  return iErrno == EPERM || iErrno == EXDEV || iErrno == ENOTSUP || iErrno == EOPNOTSUPP ||
         iErrno == EMLINK;
}

void nameBackup(OutputFile* pFile, const std::string& strBackup) {
  pFile->strBackup = strBackup;
  // Beside the path given, the bare name says where; beside a link's target,
  // only the full path does.
  pFile->strBackupName = pFile->strTarget == pFile->strGiven ? pFile->strGiven + kszBackupSuffix
                                                             : absolutePath(strBackup);
}

// Keeps the earlier file as its name with ".bak", so that at every moment there
// is a whole file under that name: a second name for the earlier file (or a
// whole copy of it) is made under a temporary name and then renamed over the
// backup in one step. Returns 0, or the errno of the step that failed.
int keepEarlierFile(OutputFile* pFile, bool fCopy) {
  const std::string strBackup = pFile->strTarget + kszBackupSuffix;
  // In a folder with the sticky bit (a shared one, as /tmp), a second name of
  // another user's file could be neither renamed nor removed: a copy it is.
  struct stat stFolder;
  const uid_t uid = geteuid();
  if (uid != 0 && pFile->stEarlier.st_uid != uid &&
      (stat(pFile->strFolder.c_str(), &stFolder) != 0 ||
       ((stFolder.st_mode & S_ISVTX) != 0 && stFolder.st_uid != uid)))
    fCopy = true;
  // A backup that is a second name of the earlier file (ln sounds.json
  // sounds.json.bak) holds it already, and a rename of another name of the same
  // file over it would do nothing and leave that name behind. A copy, which the
  // file written in place needs, is another file and renames as any.
  struct stat stBackup;
  if (!fCopy && lstat(strBackup.c_str(), &stBackup) == 0 &&
      stBackup.st_dev == pFile->stEarlier.st_dev && stBackup.st_ino == pFile->stEarlier.st_ino) {
    nameBackup(pFile, strBackup);
    return 0;
  }
  std::string strMade;
  int iMade = -1;
  if (!fCopy) {
    iMade = makeUnderTempName(
        pFile->strFolder, TempSlot::kBackup, &strMade,
        [pFile](const char* szName) { return link(pFile->strTarget.c_str(), szName); });
    if (iMade < 0 && !isWithoutHardLinks(errno))
      return errno;
  }
  if (iMade < 0) {
    const int fd =
        makeUnderTempName(pFile->strFolder, TempSlot::kBackup, &strMade,
                          [](const char* szName) { return createNewFile(szName, 0600); });
    if (fd < 0)
      return errno;
    bool fOk = copyEarlierFile(pFile, fd);
    const int errnoCopy = errno;
    fOk = close(fd) == 0 && fOk;
    if (!fOk) {
      removeMadeFile(strMade, TempSlot::kBackup);
      return errnoCopy != 0 ? errnoCopy : EIO;
    }
  }
  sigset_t setSaved;
  holdInterrupts(&setSaved);
  const bool fRenamed = rename(strMade.c_str(), strBackup.c_str()) == 0;
  const int errnoRename = errno;
  if (!fRenamed)
    unlink(strMade.c_str());
  dropTempFile(TempSlot::kBackup);
  releaseInterrupts(&setSaved);
  if (!fRenamed)
    return errnoRename;
  nameBackup(pFile, strBackup);
  return 0;
}

void flushFolder(const std::string& strFolder) {
  // A file system that cannot flush a folder has nothing to flush.
  const int fdFolder = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdFolder >= 0) {
    (void)fsync(fdFolder);
    close(fdFolder);
  }
}

void removeTempFile(OutputFile* pFile) {
  if (pFile->strTemp.empty())
    return;
  removeMadeFile(pFile->strTemp, TempSlot::kDocument);
  pFile->strTemp.clear();
}

// Where the folder refuses the rename but not a plain write: the document goes
// into the file itself, which is then cut to its new length and synced. The
// backup must be a copy by then, since a second name of the same file would be
// written as well.
FileError writeInPlace(OutputFile* pFile, const std::string& strText, int errnoRename) {
  const int fd = open(pFile->strTarget.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return errorOf(pFile->strTarget, errnoRename);
  removeTempFile(pFile);
  struct stat stBackup;
  struct stat stTarget;
  if (!pFile->strBackup.empty() && fstat(fd, &stTarget) == 0 &&
      stat(pFile->strBackup.c_str(), &stBackup) == 0 && stBackup.st_dev == stTarget.st_dev &&
      stBackup.st_ino == stTarget.st_ino) {
    const int errnoBackup = keepEarlierFile(pFile, true);
    if (errnoBackup != 0) {
      close(fd);
      return backupErrorOf(pFile->strTarget + kszBackupSuffix, errnoBackup);
    }
  }
  bool fOk = writeText(fd, strText) && ftruncate(fd, static_cast<off_t>(strText.size() + 1)) == 0 &&
             fsync(fd) == 0;
  const int errnoWrite = errno;
  fOk = close(fd) == 0 && fOk;
  if (!fOk) {
    // Nothing of the earlier text is lost when it was the same.
    pFile->fEarlierOnlyInBackup = !pFile->strBackup.empty();
    return errorOf(pFile->strTarget, errnoWrite != 0 ? errnoWrite : EIO);
  }
  pFile->fPlaced = true;
  return {};
}

}  // namespace

OutputOpened createOutputFile(const char* szPath) {
  OutputOpened opened;
  OutputFile* pFile = new OutputFile;
  pFile->strGiven = szPath;
  struct stat st;
  if (!resolveLinks(szPath, &pFile->strTarget, &st, &pFile->fExists) ||
      (pFile->fExists && !S_ISREG(st.st_mode))) {
    // A folder, or a device or pipe, which no file may take the place of.
    const int iErrno = pFile->fExists && S_ISDIR(st.st_mode) ? EISDIR
                       : pFile->fExists                      ? ENOTSUP
                                                             : errno;
    opened.error = errorOf(pFile->strTarget, iErrno);
    delete pFile;
    return opened;
  }
  pFile->strFolder = folderOf(pFile->strTarget);
  if (pFile->fExists) {
    // Opening for writing without O_TRUNC changes nothing; it tells whether this
    // user may write the file, as a plain overwrite would.
    const int fd = open(pFile->strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &pFile->stEarlier) != 0) {
      opened.error = errorOf(pFile->strTarget, errno);
      if (fd >= 0)
        close(fd);
      delete pFile;
      return opened;
    }
    close(fd);
  }
  // A folder in which no new file can be made (read-only, or not there) is told
  // before anything is made, with the folder's name.
  if (access(pFile->strFolder.c_str(), W_OK | X_OK) != 0) {
    opened.error =
        errorOf(pFile->fExists || errno != ENOENT ? pFile->strFolder : pFile->strTarget, errno);
    delete pFile;
    return opened;
  }

  // Past this point a signal that ends the program removes the temporary file.
  // A write past the file size limit (ulimit -f) must fail with EFBIG and be
  // reported, not kill the program by SIGXFSZ with the temporary file left.
  armInterruptCleanup();
  signal(SIGXFSZ, SIG_IGN);
  // Mode 0666 lets the umask and the folder's default ACL decide, as for any
  // plain write.
  pFile->fd = makeUnderTempName(pFile->strFolder, TempSlot::kDocument, &pFile->strTemp,
                                [](const char* szName) { return createNewFile(szName, 0666); });
  if (pFile->fd < 0) {
    opened.error = errorOf(pFile->strFolder, errno);
    delete pFile;
    return opened;
  }
  struct stat stTemp;
  if (fstat(pFile->fd, &stTemp) == 0) {
    pFile->idDevice = stTemp.st_dev;
    pFile->idInode = stTemp.st_ino;
  }
  if (pFile->fExists)
    giveOwnerAndMode(pFile->fd, pFile->stEarlier);
  opened.pFile = pFile;
  return opened;
}

FileError writeOutputFile(OutputFile* pFile, const std::string& strText) {
  // The rename that follows is only as safe as the data under it: without the
  // fsync a crash soon after could leave an empty sounds.json on some file systems.
  bool fOk = writeText(pFile->fd, strText) && fsync(pFile->fd) == 0;
  const int errnoWrite = errno;
  fOk = close(pFile->fd) == 0 && fOk;
  pFile->fd = -1;
  if (!fOk)
    return errorOf(pFile->strTarget, errnoWrite != 0 ? errnoWrite : EIO);
  return {};
}

FileError replaceWithOutputFile(OutputFile* pFile, const std::string& strText) {
  // In a folder that others may write, the temporary name may have been given to
  // something else since the file was made; that is not put in sounds.json's place.
  struct stat st;
  if (lstat(pFile->strTemp.c_str(), &st) != 0 || st.st_dev != pFile->idDevice ||
      st.st_ino != pFile->idInode)
    return errorOf(pFile->strTemp, ENOENT);
  // Now that the new text is whole on the disk, and not before: a write that
  // failed would otherwise have replaced an earlier backup with a copy of the
  // file it did not replace.
  if (pFile->fExists && !holdsText(pFile->strTarget, strText)) {
    const int errnoBackup = keepEarlierFile(pFile, false);
    if (errnoBackup != 0)
      return backupErrorOf(pFile->strTarget + kszBackupSuffix, errnoBackup);
  }
  sigset_t setSaved;
  holdInterrupts(&setSaved);
  pFile->fPlaced = rename(pFile->strTemp.c_str(), pFile->strTarget.c_str()) == 0;
  const int errnoRename = errno;
  if (pFile->fPlaced) {
    dropTempFile(TempSlot::kDocument);
    pFile->strTemp.clear();
  }
  releaseInterrupts(&setSaved);
  if (!pFile->fPlaced) {
    // A sticky folder keeps another user's file from being replaced; a
    // bind-mounted file cannot be renamed over. A plain write works on both.
    if (pFile->fExists && (errnoRename == EPERM || errnoRename == EACCES || errnoRename == EBUSY ||
                           errnoRename == EXDEV))
      return writeInPlace(pFile, strText, errnoRename);
    return errorOf(pFile->strTarget, errnoRename);
  }
  // The new name is only on the disk once the folder is: without this a crash
  // right after "File created!" could bring the old file back.
  flushFolder(pFile->strFolder);
  return {};
}

const std::string& backupName(const OutputFile* pFile) {
  return pFile->strBackupName;
}

bool isEarlierOnlyInBackup(const OutputFile* pFile) {
  return pFile->fEarlierOnlyInBackup;
}

void closeOutputFile(OutputFile* pFile) {
  if (pFile->fd >= 0)
    close(pFile->fd);
  removeTempFile(pFile);
  delete pFile;
}
