#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>

#include "interrupt-posix.h"
#include "outfile.h"

struct OutputFile {
  std::string strTarget;  // the file to replace: the path given, or where its links lead
  std::string strFolder;  // the target's folder, where the temporary file is made
  std::string strTemp;
  int fd = -1;
  dev_t idDevice = 0;  // the temporary file's, as made
  ino_t idInode = 0;
  bool fPlaced = false;
};

namespace {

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

std::string folderOf(const std::string& strPath) {
  const size_t ichSlash = strPath.rfind('/');
  if (ichSlash == std::string::npos)
    return ".";
  return ichSlash == 0 ? "/" : strPath.substr(0, ichSlash);
}

// Follows symbolic links from szPath to the file that a plain open would write,
// which need not exist yet. False for a chain that is too long or a loop, or one
// that cannot be read.
bool resolveLinks(const char* szPath, std::string* pstrTarget, struct stat* pst, bool* pfExists) {
  std::string strPath = szPath;
  // As many links as the kernel itself follows before it gives up with ELOOP.
  for (int cLinks = 0; cLinks <= 40; ++cLinks) {
    if (lstat(strPath.c_str(), pst) != 0) {
      *pfExists = false;
      *pstrTarget = strPath;
      return errno == ENOENT;
    }
    if (!S_ISLNK(pst->st_mode)) {
      *pfExists = true;
      *pstrTarget = strPath;
      return true;
    }
    std::string strLink(static_cast<size_t>(pst->st_size > 0 ? pst->st_size : 255) + 1, '\0');
    const ssize_t cch = readlink(strPath.c_str(), &strLink[0], strLink.size());
    if (cch <= 0 || static_cast<size_t>(cch) >= strLink.size())
      return false;
    strLink.resize(static_cast<size_t>(cch));
    strPath = strLink[0] == '/' ? strLink : folderOf(strPath) + "/" + strLink;
  }
  return false;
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

// Made with O_EXCL and O_NOFOLLOW, so that the file is new and this program's, and
// from then on reached only through its descriptor. Mode 0666 lets the umask and
// the folder's default ACL decide, as for any plain write.
int createTempFile(OutputFile* pFile) {
  for (int cTries = 0; cTries < 100; ++cTries) {
    const std::string strTemp = tempName(pFile->strFolder);
    sigset_t setSaved;
    holdInterrupts(&setSaved);
    int fd = -1;
    if (registerTempFile(strTemp.c_str())) {
      fd = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                0666);
      if (fd < 0)
        dropTempFile();
    } else {
      errno = ENAMETOOLONG;
    }
    const int errnoOpen = errno;
    releaseInterrupts(&setSaved);
    if (fd >= 0) {
      pFile->strTemp = strTemp;
      return fd;
    }
    if (errnoOpen != EEXIST)
      return -1;
  }
  return -1;
}

}  // namespace

OutputFile* createOutputFile(const char* szPath) {
  OutputFile* pFile = new OutputFile;
  struct stat st;
  bool fExists = false;
  if (!resolveLinks(szPath, &pFile->strTarget, &st, &fExists) ||
      (fExists && !S_ISREG(st.st_mode))) {
    // A folder, or a device or pipe, which no file may take the place of.
    delete pFile;
    return nullptr;
  }
  if (fExists) {
    // Opening for writing without O_TRUNC changes nothing; it tells whether this
    // user may write the file, as a plain overwrite would.
    const int fd = open(pFile->strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) != 0) {
      if (fd >= 0)
        close(fd);
      delete pFile;
      return nullptr;
    }
    close(fd);
  }
  pFile->strFolder = folderOf(pFile->strTarget);

  // Past this point a signal that ends the program removes the temporary file; a
  // full file system must fail the write, not kill the program.
  armInterruptCleanup();
  signal(SIGXFSZ, SIG_IGN);
  pFile->fd = createTempFile(pFile);
  if (pFile->fd < 0) {
    // A read-only folder, or one that is not there.
    delete pFile;
    return nullptr;
  }
  struct stat stTemp;
  if (fstat(pFile->fd, &stTemp) == 0) {
    pFile->idDevice = stTemp.st_dev;
    pFile->idInode = stTemp.st_ino;
  }
  if (fExists) {
    // The file keeps its owner and group where this user may give them (root, or
    // a group the user belongs to), then its mode, which chown may have changed.
    if (fchown(pFile->fd, st.st_uid, st.st_gid) != 0)
      (void)fchown(pFile->fd, static_cast<uid_t>(-1), st.st_gid);
    (void)fchmod(pFile->fd, st.st_mode & 07777);
  }
  return pFile;
}

bool writeOutputFile(OutputFile* pFile, const std::string& strText) {
  // The rename that follows is only as safe as the data under it: without the
  // fsync a crash soon after could leave an empty sounds.json on some file systems.
  bool fOk = writeAll(pFile->fd, strText.data(), strText.size()) && writeAll(pFile->fd, "\n", 1) &&
             fsync(pFile->fd) == 0;
  fOk = close(pFile->fd) == 0 && fOk;
  pFile->fd = -1;
  return fOk;
}

bool replaceWithOutputFile(OutputFile* pFile) {
  // In a folder that others may write, the temporary name may have been given to
  // something else since the file was made; that is not put in sounds.json's place.
  struct stat st;
  if (lstat(pFile->strTemp.c_str(), &st) != 0 || st.st_dev != pFile->idDevice ||
      st.st_ino != pFile->idInode)
    return false;
  sigset_t setSaved;
  holdInterrupts(&setSaved);
  pFile->fPlaced = rename(pFile->strTemp.c_str(), pFile->strTarget.c_str()) == 0;
  if (pFile->fPlaced)
    dropTempFile();
  releaseInterrupts(&setSaved);
  if (!pFile->fPlaced)
    return false;
  // The new name is only on the disk once the folder is: without this a crash
  // right after "File created!" could bring the old file back. A file system that
  // cannot flush a folder has nothing to flush.
  const int fdFolder = open(pFile->strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdFolder >= 0) {
    (void)fsync(fdFolder);
    close(fdFolder);
  }
  return true;
}

void closeOutputFile(OutputFile* pFile) {
  if (pFile->fd >= 0)
    close(pFile->fd);
  if (!pFile->fPlaced) {
    sigset_t setSaved;
    holdInterrupts(&setSaved);
    unlink(pFile->strTemp.c_str());
    dropTempFile();
    releaseInterrupts(&setSaved);
  }
  delete pFile;
}
