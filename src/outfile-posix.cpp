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
#include "console.h"
#include "error_code.h"
#include "file_identity-posix.h"
#include "folder_turn.h"
#include "links-posix.h"
#include "outfile.h"
#include "path_parts.h"
#include "signals.h"
#include "temp_file-posix.h"
#include "utf8.h"
#include "warn_text.h"
#include "whole_file-posix.h"

struct OutputFile::State {
  std::string strGiven;       // the path as given
  EarlierFile earlier;        // the file to replace: the path given, or where its links lead
  MadeTempFile temp;          // the written document, until it is put in place
  int fd = -1;                // open on the temporary file until it is written
  FileIdentity idTemp;        // the temporary file's, as made
  bool fExists = false;       // whether the earlier file is there (then earlier.st is its)
  std::string strBackup;      // where the earlier file was kept, or empty
  std::string strBackupName;  // the same, as the user is shown it
  bool fEarlierOnlyInBackup = false;
  bool fWrittenInPlace = false;
  FileError leftover;   // a file of the program's own that could not be removed
  FileError unflushed;  // the folder, whose flush after the replace failed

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

// A failure that left errno unset is still one.
std::error_code lastError() {
  return systemError(errno != 0 ? errno : EIO);
}

// Keeps the earlier file, and names where it went: beside the path given, the
// bare name says where; beside a link's target, only the full path does.
BackupKept keepBackup(OutputFile::State* pState, bool fCopy, bool fSetAside) {
  BackupKept kept = keepEarlierFile(pState->earlier, fCopy, fSetAside);
  if (kept.error.e || kept.fChangedMeanwhile)
    return kept;
  pState->strBackup = kept.strBackup;
  pState->strBackupName = pState->earlier.strTarget == pState->strGiven
                              ? pState->strGiven + kszBackupSuffix
                              : absolutePath(kept.strBackup);
  return kept;
}

// Removes a file of the program's own that is no longer needed; one that stays
// (a disk error) is told, with its path and why.
void removeOwnFile(OutputFile::State* pState, MadeTempFile* pFile) {
  const std::string strName = pFile->name();
  if (const std::error_code e = pFile->remove())
    pState->leftover = errorOf(strName, e);
}

// A sounds.json that holds no sound, which is not kept.
bool isWithoutSound(const std::string& strPath) {
  const std::optional<std::string> bytes = smallFileBytes(strPath, kcbMostWithoutSound);
  return bytes && holdsNoSound(*bytes);
}

// Why the folder's new names may not be on the disk yet (a disk error); none
// where they are, or where the file system cannot flush a folder (EINVAL), which
// has nothing to flush then.
std::error_code flushFolder(const std::string& strFolder) {
  const int fdFolder = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdFolder < 0)
    return {};
  std::error_code e;
  if (fsync(fdFolder) != 0 && errno != EINVAL && errno != ENOTSUP)
    e = lastError();
  close(fdFolder);
  return e;
}

// What a stop that came during the write in place leaves, told as the run
// ends: the whole new text, or a part of it, with the earlier file in its backup.
std::string stopNote(bool fWhole, const std::string& strBackupShown) {
  if (strBackupShown.empty())
    return fWhole ? "Stopped after sounds.json was written whole.\n"
                  : "Stopped after sounds.json was written only in part.\n";
  if (fWhole)
    return "Stopped after sounds.json was written whole; the earlier one is in\n" + strBackupShown +
           ".\n";
  return "Stopped after sounds.json was written only in part; the earlier one is in\n" +
         strBackupShown + ". Copy it over sounds.json to get it back.\n";
}

// Where the folder refuses the rename but not a plain write: the document goes
// into the file itself, which is then cut to its new length and synced. The
// backup must be a copy by then, since a second name of the same file would be
// written as well.
// Until the text goes in, a failure puts the earlier backup back.
FileError writeInPlace(OutputFile::State* pState, const std::string& strText,
                       std::error_code eRename, BackupKept* pKept) {
  const std::string& strTarget = pState->earlier.strTarget;
  const std::string strBackup = strTarget + kszBackupSuffix;
  // In a folder that others may write, the file may have been swapped meanwhile
  // for something that an open would wait on for ever (a FIFO without a reader)
  // or that takes no text (a FIFO, a device): the open does not wait, and only a
  // plain file is written into, as only a plain file was at the start.
  const int fd = open(strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // ENXIO: a FIFO that nobody reads, which is no plain file either.
    const std::error_code e = errno == ENXIO ? systemError(ENOTSUP) : eRename;
    putBackEarlierBackup(pKept, strBackup);
    return errorOf(strTarget, e);
  }
  struct stat stOpened;
  std::error_code eOpened;
  if (fstat(fd, &stOpened) != 0)
    eOpened = lastError();
  else if (!S_ISREG(stOpened.st_mode))
    eOpened = systemError(ENOTSUP);
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    eOpened = lastError();
  if (eOpened) {
    close(fd);
    putBackEarlierBackup(pKept, strBackup);
    return errorOf(strTarget, eOpened);
  }
  struct stat stBackup;
  struct stat stTarget;
  if (!pState->strBackup.empty() && fstat(fd, &stTarget) == 0 &&
      stat(pState->strBackup.c_str(), &stBackup) == 0 &&
      isSameFile(identityOfStatus(stBackup), identityOfStatus(stTarget))) {
    // The earlier backup is aside already, and stays so.
    // A file replaced meanwhile is not written into: its backup is not a copy.
    const BackupKept copy = keepBackup(pState, true, false);
    if (copy.error.e || copy.fChangedMeanwhile) {
      close(fd);
      putBackEarlierBackup(pKept, strBackup);
      return copy.error.e ? copy.error : errorOf(strTarget, eRename);
    }
  }
  // From here on the file itself changes, and its earlier content is in the
  // backup: the written document and the earlier backup go, the document first,
  // so that an ending signal from here on no longer puts the earlier backup back.
  // A stop (Ctrl+C, kill) then waits until the text is whole and cut to its
  // length, since a write in place cannot be undone: it would leave the new text
  // with the earlier one's tail. What the file holds then is told before the
  // stop ends the run.
  removeOwnFile(pState, &pState->temp);
  const SignalHold hold;
  removeOwnFile(pState, &pKept->earlierBackup);
  std::error_code e = writeText(fd, strText);
  if (!e && ftruncate(fd, static_cast<off_t>(strText.size() + 1)) != 0)
    e = lastError();
  if (!e && fsync(fd) != 0)
    e = lastError();
  if (close(fd) != 0 && !e)
    e = lastError();
  // Nothing of the earlier text is lost when it was the same.
  pState->fEarlierOnlyInBackup = e && !pState->strBackup.empty();
  pState->fWrittenInPlace = !e;
  if (isEndingSignalWaiting())
    (void)writeErrorText(stopNote(!e, pState->strBackupName));
  if (e)
    return errorOf(strTarget, e);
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
  // The folder by a name of its own, as the notes name it: without the
  // separator that ends it, but for the root.
  const std::string strFolder = folderOf(earlier.strTarget);
  earlier.strFolder = strFolder.size() > 1 ? strFolder.substr(0, strFolder.size() - 1) : strFolder;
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
  // What the file is known by, to tell it later from anything put under its
  // name; a look that fails is told with its own reason, and the file goes.
  struct stat stTemp;
  if (fstat(pState->fd, &stTemp) != 0) {
    opened.error = errorOf(pState->temp.name(), lastError());
    return opened;
  }
  pState->idTemp = identityOfStatus(stTemp);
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

namespace {

// The replace, with the folder's turn taken: the earlier file is looked at
// again, since another run may have replaced it or made it meanwhile.
FileError replaceInTurn(OutputFile::State* pState, const std::string& strText) {
  const std::string& strTarget = pState->earlier.strTarget;
  struct stat stLooked;
  pState->fExists = lstat(strTarget.c_str(), &stLooked) == 0 && S_ISREG(stLooked.st_mode);
  if (pState->fExists)
    pState->earlier.st = stLooked;
  // Now that the new text is whole on the disk, and not before: a write that
  // failed would otherwise have replaced an earlier backup with a copy of the
  // file it did not replace.
  BackupKept kept;
  // A sounds.json that holds no sound is not kept either: a slip at the prompt
  // writes one, and the run typed right after it would otherwise put it in the
  // place of the backup that the slip made, perhaps of a file edited by hand.
  for (int cLooks = 0; cLooks < 10 && pState->fExists && !holdsText(strTarget, strText) &&
                       !isWithoutSound(strTarget);
       ++cLooks) {
    kept = keepBackup(pState, false, true);
    if (kept.error.e)
      return kept.error;
    if (!kept.fChangedMeanwhile)
      break;
    // Another run has replaced the file this one saw, and kept that one as its
    // backup: the file there now is the earlier one.
    struct stat stNow;
    pState->fExists = lstat(strTarget.c_str(), &stNow) == 0 && S_ISREG(stNow.st_mode);
    if (pState->fExists)
      pState->earlier.st = stNow;
  }
  std::error_code eRename;
  {
    const SignalHold hold;
    if (rename(pState->temp.name().c_str(), strTarget.c_str()) == 0) {
      pState->temp.forget();
      removeOwnFile(pState, &kept.earlierBackup);
    } else {
      eRename = systemError(errno);
    }
  }
  if (eRename) {
    // A sticky folder keeps another user's file from being replaced; a
    // bind-mounted file cannot be renamed over. A plain write works on both.
    const int iErrno = eRename.value();
    if (pState->fExists &&
        (iErrno == EPERM || iErrno == EACCES || iErrno == EBUSY || iErrno == EXDEV))
      return writeInPlace(pState, strText, eRename, &kept);
    // Nothing was replaced: the backup there before is the one to keep.
    putBackEarlierBackup(&kept, strTarget + kszBackupSuffix);
    return errorOf(strTarget, eRename);
  }
  // The new name is only on the disk once the folder is: without this a crash
  // right after "File created!" could bring the old file back.
  // One that fails is told: sounds.json is in place, but may not stay there.
  if (const std::error_code e = flushFolder(pState->earlier.strFolder))
    pState->unflushed = errorOf(pState->earlier.strFolder, e);
  return {};
}

}  // namespace

FileError OutputFile::replace(const std::string& strText,
                              const std::function<void()>& fnOnWaiting) {
  State* const pState = pState_.get();
  // In a folder that others may write, the temporary name may have been given to
  // something else since the file was made; that is not put in sounds.json's place.
  // A look that fails is told with its own reason (a disk error, say).
  struct stat st;
  if (lstat(pState->temp.name().c_str(), &st) != 0)
    return errorOf(pState->temp.name(), lastError());
  if (!isSameFile(identityOfStatus(st), pState->idTemp))
    return errorOf(pState->temp.name(), systemError(ENOENT));
  // From the look at the earlier file to the end of the replace, runs in the
  // folder take turns.
  TurnTaken taken = takeTurn(pState->earlier.strFolder, kWaitForTurnMost, fnOnWaiting);
  if (taken.error.e)
    return taken.error;
  const FileError error = replaceInTurn(pState, strText);
  const FileError turnLeft = taken.turn.giveUp();
  if (turnLeft.e && !pState->leftover.e)
    pState->leftover = turnLeft;
  return error;
}

namespace {

// A name as a shell takes it: as it is where no character means anything to
// the shell, else in single quotes; a name with a character that the notes show
// escaped (a line end, a terminal's escape, a byte that is no UTF-8) in $'...',
// where each byte of such a character is \ and three octal digits, which bash,
// zsh and ksh give back as that byte.
std::string shellWord(const std::string& str) {
  constexpr char kszPlain[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+/,:@%";
  if (!str.empty() && str.find_first_not_of(kszPlain) == std::string::npos)
    return str;
  if (shownName(str) == str) {
    std::string strQuoted = "'";
    for (const char ch : str)
      strQuoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return strQuoted + "'";
  }
  std::string strQuoted = "$'";
  for (size_t ich = 0; ich < str.size();) {
    const size_t cb = nextUtf8Char(str, ich).cb;
    const std::string_view svChar(str.data() + ich, cb);
    if (shownName(svChar) != svChar) {
      for (const char ch : svChar) {
        const unsigned char uch = static_cast<unsigned char>(ch);
        strQuoted += '\\';
        strQuoted += static_cast<char>('0' + (uch >> 6));
        strQuoted += static_cast<char>('0' + ((uch >> 3) & 7));
        strQuoted += static_cast<char>('0' + (uch & 7));
      }
    } else {
      if (svChar == "'" || svChar == "\\")
        strQuoted += '\\';
      strQuoted.append(svChar);
    }
    ich += cb;
  }
  return strQuoted + "'";
}

}  // namespace

std::string putBackSteps(const std::string& strBackup, const std::string& strFile, bool fInPlace) {
  return std::string(fInPlace ? "  cp " : "  mv ") + shellWord(strBackup) + " " +
         shellWord(strFile) + "\n";
}

const std::string& OutputFile::backupName() const {
  return pState_->strBackupName;
}

bool OutputFile::isEarlierOnlyInBackup() const {
  return pState_->fEarlierOnlyInBackup;
}

bool OutputFile::isWrittenInPlace() const {
  return pState_->fWrittenInPlace;
}

const FileError& OutputFile::leftover() const {
  return pState_->leftover;
}

const FileError& OutputFile::unflushed() const {
  return pState_->unflushed;
}
