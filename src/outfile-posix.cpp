// The protocol of the write on POSIX; following links, keeping the backup and
// whole reads and writes are in links-posix, backup-posix and whole_file-posix.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "backup-posix.h"
#include "error_code.h"
#include "links-posix.h"
#include "outfile.h"
#include "signals.h"
#include "temp_file-posix.h"
#include "whole_file-posix.h"

struct OutputFile::State {
  std::string strGiven;  // the path as given
  EarlierFile earlier;   // the file to replace: the path given, or where its links lead
  MadeTempFile temp;     // the written document, until it is put in place
  int fd = -1;           // open on the temporary file until it is written
  dev_t idDevice = 0;    // the temporary file's, as made
  ino_t idInode = 0;
  bool fExists = false;       // whether the earlier file is there (then earlier.st is its)
  std::string strBackup;      // where the earlier file was kept, or empty
  std::string strBackupName;  // the same, as the user is shown it
  bool fEarlierOnlyInBackup = false;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (fd >= 0)
      close(fd);
  }
};

namespace {

constexpr char kszBackupSuffix[] = ".bak";

FileError errorOf(const std::string& strPath, std::error_code e) {
  return {e, absolutePath(strPath)};
}

FileError backupErrorOf(const std::string& strBackup, std::error_code e) {
  FileError error = errorOf(strBackup, e);
  error.fOfBackup = true;
  return error;
}

// A failure that left errno unset is still one.
std::error_code lastError() {
  return systemError(errno != 0 ? errno : EIO);
}

// Keeps the earlier file, and names where it went: beside the path given, the
// bare name says where; beside a link's target, only the full path does.
std::error_code keepBackup(OutputFile::State* pState, bool fCopy) {
  const BackupKept kept = keepEarlierFile(pState->earlier, fCopy);
  if (kept.e)
    return kept.e;
  pState->strBackup = kept.strBackup;
  pState->strBackupName = pState->earlier.strTarget == pState->strGiven
                              ? pState->strGiven + kszBackupSuffix
                              : absolutePath(kept.strBackup);
  return {};
}

void flushFolder(const std::string& strFolder) {
  // A file system that cannot flush a folder has nothing to flush.
  const int fdFolder = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdFolder >= 0) {
    (void)fsync(fdFolder);
    close(fdFolder);
  }
}

// Where the folder refuses the rename but not a plain write: the document goes
// into the file itself, which is then cut to its new length and synced. The
// backup must be a copy by then, since a second name of the same file would be
// written as well.
FileError writeInPlace(OutputFile::State* pState, const std::string& strText,
                       std::error_code eRename) {
  const std::string& strTarget = pState->earlier.strTarget;
  const int fd = open(strTarget.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return errorOf(strTarget, eRename);
  pState->temp.remove();
  struct stat stBackup;
  struct stat stTarget;
  if (!pState->strBackup.empty() && fstat(fd, &stTarget) == 0 &&
      stat(pState->strBackup.c_str(), &stBackup) == 0 && stBackup.st_dev == stTarget.st_dev &&
      stBackup.st_ino == stTarget.st_ino) {
    if (const std::error_code e = keepBackup(pState, true)) {
      close(fd);
      return backupErrorOf(strTarget + kszBackupSuffix, e);
    }
  }
  std::error_code e = writeText(fd, strText);
  if (!e && ftruncate(fd, static_cast<off_t>(strText.size() + 1)) != 0)
    e = lastError();
  if (!e && fsync(fd) != 0)
    e = lastError();
  if (close(fd) != 0 && !e)
    e = lastError();
  if (e) {
    // Nothing of the earlier text is lost when it was the same.
    pState->fEarlierOnlyInBackup = !pState->strBackup.empty();
    return errorOf(strTarget, e);
  }
  return {};
}

}  // namespace

OutputFile::OutputFile(std::unique_ptr<State> pState) : pState_(std::move(pState)) {}
OutputFile::OutputFile(OutputFile&& other) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept = default;
OutputFile::~OutputFile() = default;

OutputOpened OutputFile::create(const char* szPath) {
  OutputOpened opened;
  auto pState = std::make_unique<State>();
  pState->strGiven = szPath;
  const ResolvedPath resolved = resolveLinks(szPath);
  EarlierFile& earlier = pState->earlier;
  earlier.strTarget = resolved.strTarget;
  pState->fExists = resolved.fExists;
  if (resolved.e || (resolved.fExists && !S_ISREG(resolved.st.st_mode))) {
    // A folder, or a device or pipe, which no file may take the place of.
    const std::error_code e = !resolved.fExists              ? resolved.e
                              : S_ISDIR(resolved.st.st_mode) ? systemError(EISDIR)
                                                             : systemError(ENOTSUP);
    opened.error = errorOf(earlier.strTarget, e);
    return opened;
  }
  earlier.strFolder = folderOfFile(earlier.strTarget);
  if (pState->fExists) {
    // Opening for writing without O_TRUNC changes nothing; it tells whether this
    // user may write the file, as a plain overwrite would.
    const int fd = open(earlier.strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &earlier.st) != 0) {
      opened.error = errorOf(earlier.strTarget, systemError(errno));
      if (fd >= 0)
        close(fd);
      return opened;
    }
    close(fd);
  }
  // A folder in which no new file can be made (read-only, or not there) is told
  // before anything is made, with the folder's name.
  if (access(earlier.strFolder.c_str(), W_OK | X_OK) != 0) {
    opened.error =
        errorOf(pState->fExists || errno != ENOENT ? earlier.strFolder : earlier.strTarget,
                systemError(errno));
    return opened;
  }

  // Past this point a signal that ends the program removes the temporary file.
  // A write past the file size limit (ulimit -f) must fail with EFBIG and be
  // reported, not kill the program by SIGXFSZ with the temporary file left.
  armSignalCleanup();
  signal(SIGXFSZ, SIG_IGN);
  // Mode 0666 lets the umask and the folder's default ACL decide, as for any
  // plain write.
  TempFileMade made = makeTempFile(earlier.strFolder, TempSlot::kDocument,
                                   [](const char* szName) { return createNewFile(szName, 0666); });
  if (made.e) {
    opened.error = errorOf(earlier.strFolder, made.e);
    return opened;
  }
  pState->temp = std::move(made.file);
  pState->fd = made.fd;
  struct stat stTemp;
  if (fstat(pState->fd, &stTemp) == 0) {
    pState->idDevice = stTemp.st_dev;
    pState->idInode = stTemp.st_ino;
  }
  if (pState->fExists)
    giveOwnerAndMode(pState->fd, earlier.st);
  opened.file = OutputFile(std::move(pState));
  return opened;
}

FileError OutputFile::write(const std::string& strText) {
  // The rename that follows is only as safe as the data under it: without the
  // fsync a crash soon after could leave an empty sounds.json on some file systems.
  std::error_code e = writeText(pState_->fd, strText);
  if (!e && fsync(pState_->fd) != 0)
    e = lastError();
  if (close(pState_->fd) != 0 && !e)
    e = lastError();
  pState_->fd = -1;
  if (e)
    return errorOf(pState_->earlier.strTarget, e);
  return {};
}

FileError OutputFile::replace(const std::string& strText) {
  State* const pState = pState_.get();
  const std::string& strTarget = pState->earlier.strTarget;
  // In a folder that others may write, the temporary name may have been given to
  // something else since the file was made; that is not put in sounds.json's place.
  struct stat st;
  if (lstat(pState->temp.name().c_str(), &st) != 0 || st.st_dev != pState->idDevice ||
      st.st_ino != pState->idInode)
    return errorOf(pState->temp.name(), systemError(ENOENT));
  // Now that the new text is whole on the disk, and not before: a write that
  // failed would otherwise have replaced an earlier backup with a copy of the
  // file it did not replace.
  if (pState->fExists && !holdsText(strTarget, strText)) {
    if (const std::error_code e = keepBackup(pState, false))
      return backupErrorOf(strTarget + kszBackupSuffix, e);
  }
  std::error_code eRename;
  {
    const SignalHold hold;
    if (rename(pState->temp.name().c_str(), strTarget.c_str()) == 0)
      pState->temp.forget();
    else
      eRename = systemError(errno);
  }
  if (eRename) {
    // A sticky folder keeps another user's file from being replaced; a
    // bind-mounted file cannot be renamed over. A plain write works on both.
    const int iErrno = eRename.value();
    if (pState->fExists &&
        (iErrno == EPERM || iErrno == EACCES || iErrno == EBUSY || iErrno == EXDEV))
      return writeInPlace(pState, strText, eRename);
    return errorOf(strTarget, eRename);
  }
  // The new name is only on the disk once the folder is: without this a crash
  // right after "File created!" could bring the old file back.
  flushFolder(pState->earlier.strFolder);
  return {};
}

const std::string& OutputFile::backupName() const {
  return pState_->strBackupName;
}

bool OutputFile::isEarlierOnlyInBackup() const {
  return pState_->fEarlierOnlyInBackup;
}
