// The steps of the write that POSIX takes its own way (outfile_steps.h): the
// look at the earlier file, the rename, the write in place where the folder
// refuses it, and the folder's flush; outfile.cpp calls them in their order.
// Following links is in links-posix; the backup's own steps are in backup-posix.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "backup.h"
#include "console.h"
#include "error_code.h"
#include "file_system-posix.h"
#include "folder_turn.h"
#include "links-posix.h"
#include "outfile.h"
#include "outfile_steps.h"
#include "path_parts.h"
#include "signals.h"
#include "temp_file.h"
#include "utf8.h"
#include "warn_text.h"

struct OutputFile::State {
  std::string strGiven;   // the path as given
  std::string strTarget;  // the file to replace: the path given, or where its links lead
  std::string strFolder;  // the folder that holds it, without a separator at its end
  struct stat st = {};    // the earlier file's status, as the writer found it
  MadeTempFile temp;      // the written document, until it is put in place
  FileIdentity idTemp;    // the temporary file's, as made
  bool fExists = false;   // whether the earlier file is there (then st is its)
  std::string strBackup;  // where the earlier file was kept, or empty
};

void OutputFile::StateFree::operator()(State* pState) const noexcept {
  delete pState;
}

FileError errorOf(const NativePath& path, std::error_code e) {
  return {e, absolutePath(path)};
}

namespace {

// Keeps the earlier file, and names where it went: beside the path given, the
// bare name says where; beside a link's target, only the full path does.
BackupKept keepEarlier(OutputFile::State* pState, OutputFile::Outcome* pOutcome, bool fCopy,
                       bool fSetAside) {
  const EarlierFile earlier = {pState->strTarget, pState->strFolder + "/",
                               identityOfStat(pState->st), ownershipOfStat(pState->st)};
  BackupKept kept = keepEarlierFile(earlier, fCopy, fSetAside);
  if (kept.error.e || kept.fChangedMeanwhile)
    return kept;
  pState->strBackup = kept.pathBackup;
  pOutcome->strBackupName = pState->strTarget == pState->strGiven
                                ? pState->strGiven + kszBackupSuffix
                                : absolutePath(kept.pathBackup);
  return kept;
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
FileError writeInPlace(OutputFile::State* pState, OutputFile::Outcome* pOutcome,
                       const std::string& strText, std::error_code eRename, BackupKept* pKept) {
  const std::string& strTarget = pState->strTarget;
  const std::string strBackup = backupPathOf(strTarget);
  // In a folder that others may write, the file may have been swapped meanwhile
  // for something that an open would wait on for ever (a FIFO without a reader)
  // or that takes no text (a FIFO, a device): the open does not wait, and only a
  // plain file is written into, as only a plain file was at the start.
  FileHandle file(
      open(strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!file.isOpen()) {
    // ENXIO: a FIFO that nobody reads, which is no plain file either.
    const std::error_code e = errno == ENXIO ? systemError(ENOTSUP) : eRename;
    putBackEarlierBackup(pKept, strBackup);
    return errorOf(strTarget, e);
  }
  const int fd = fdOf(file);
  struct stat stOpened;
  std::error_code eOpened;
  if (fstat(fd, &stOpened) != 0)
    eOpened = lastSystemError();
  else if (!S_ISREG(stOpened.st_mode))
    eOpened = systemError(ENOTSUP);
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    eOpened = lastSystemError();
  if (eOpened) {
    putBackEarlierBackup(pKept, strBackup);
    return errorOf(strTarget, eOpened);
  }
  bool fBackupIsTarget = false;
  if (!pState->strBackup.empty()) {
    const IdentityFound target = identityOf(file);
    fBackupIsTarget = !target.e && isSameFile(target.id, identityOf(pState->strBackup));
  }
  if (fBackupIsTarget) {
    // The earlier backup is aside already, and stays so.
    // A file replaced meanwhile is not written into: its backup is not a copy.
    const BackupKept copy = keepEarlier(pState, pOutcome, true, false);
    if (copy.error.e || copy.fChangedMeanwhile) {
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
  removeOwnFile(pOutcome, &pState->temp);
  const SignalHold hold;
  removeOwnFile(pOutcome, &pKept->earlierBackup);
  std::error_code e = writeText(file, strText);
  if (!e && ftruncate(fd, static_cast<off_t>(strText.size() + 1)) != 0)
    e = lastSystemError();
  if (!e)
    e = flushFile(file);
  if (const std::error_code eClose = file.close(); eClose && !e)
    e = eClose;
  // Nothing of the earlier text is lost when it was the same.
  pOutcome->fEarlierOnlyInBackup = e && !pState->strBackup.empty();
  pOutcome->fWrittenInPlace = !e;
  if (isEndingSignalWaiting())
    (void)writeErrorText(stopNote(!e, pOutcome->strBackupName));
  if (e)
    return errorOf(strTarget, e);
  return {};
}

}  // namespace

OutputOpened OutputFile::create(const char* szPath) {
  OutputOpened opened;
  std::unique_ptr<State, StateFree> pState(new State);
  pState->strGiven = szPath;
  const ResolvedPath resolved = resolveLinks(szPath);
  pState->strTarget = resolved.strTarget;
  pState->fExists = resolved.fExists;
  if (resolved.e || (resolved.fExists && !S_ISREG(resolved.st.st_mode))) {
    // A folder, or a device or pipe, which no file may take the place of.
    const std::error_code e = !resolved.fExists              ? resolved.e
                              : S_ISDIR(resolved.st.st_mode) ? systemError(EISDIR)
                                                             : systemError(ENOTSUP);
    opened.error = errorOf(pState->strTarget, e);
    return opened;
  }
  pState->strFolder = folderNameOf(pState->strTarget);
  if (pState->fExists) {
    // Opening for writing without O_TRUNC changes nothing; it tells whether this
    // user may write the file, as a plain overwrite would.
    const FileHandle file(
        open(pState->strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen() || fstat(fdOf(file), &pState->st) != 0) {
      opened.error = errorOf(pState->strTarget, systemError(errno));
      return opened;
    }
  }
  // A folder in which no new file can be made (read-only, or not there) is told
  // before anything is made, with the folder's name.
  if (access(pState->strFolder.c_str(), W_OK | X_OK) != 0) {
    opened.error =
        errorOf(pState->fExists || errno != ENOENT ? pState->strFolder : pState->strTarget,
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
  FileHandle document;
  TempFileMade made = makeDocumentFile(pState->strFolder + "/", &document);
  if (made.e) {
    opened.error = errorOf(pState->strFolder, made.e);
    return opened;
  }
  pState->temp = std::move(made.file);
  // What the file is known by, to tell it later from anything put under its
  // name; a look that fails is told with its own reason, and the file goes.
  const IdentityFound temp = identityOf(document);
  if (temp.e) {
    opened.error = errorOf(pState->temp.name(), temp.e);
    return opened;
  }
  pState->idTemp = temp.id;
  if (pState->fExists)
    giveOwnership(document, ownershipOfStat(pState->st));
  opened.file = OutputFile(std::move(pState), std::move(document));
  return opened;
}

const NativePath& targetOf(const OutputFile::State& state) {
  return state.strTarget;
}

FileError checkDocumentOwn(const OutputFile::State& state) {
  // In a folder that others may write, the temporary name may have been given to
  // something else since the file was made; that is not put in sounds.json's place.
  // A look that fails is told with its own reason (a disk error, say).
  const IdentityFound now = identityOfEntry(state.temp.name());
  if (now.e)
    return errorOf(state.temp.name(), now.e);
  if (!isSameFile(now.id, state.idTemp))
    return errorOf(state.temp.name(), systemError(ENOENT));
  return {};
}

bool lookAtEarlier(OutputFile::State* pState) {
  struct stat stLooked;
  pState->fExists = lstat(pState->strTarget.c_str(), &stLooked) == 0 && S_ISREG(stLooked.st_mode);
  if (pState->fExists)
    pState->st = stLooked;
  return pState->fExists;
}

BackupKept keepBackup(OutputFile::State* pState, OutputFile::Outcome* pOutcome) {
  return keepEarlier(pState, pOutcome, false, true);
}

std::error_code placeDocument(OutputFile::State* pState, const std::function<void()>& fnOnPlaced) {
  const SignalHold hold;
  if (rename(pState->temp.name().c_str(), pState->strTarget.c_str()) != 0)
    return systemError(errno);
  pState->temp.forget();
  fnOnPlaced();
  return {};
}

std::optional<FileError> writeInPlaceInstead(OutputFile::State* pState,
                                             OutputFile::Outcome* pOutcome,
                                             const std::string& strText, std::error_code ePlace,
                                             BackupKept* pKept) {
  // A sticky folder keeps another user's file from being replaced; a
  // bind-mounted file cannot be renamed over. A plain write works on both.
  const int iErrno = ePlace.value();
  if (pState->fExists &&
      (iErrno == EPERM || iErrno == EACCES || iErrno == EBUSY || iErrno == EXDEV))
    return writeInPlace(pState, pOutcome, strText, ePlace, pKept);
  return std::nullopt;
}

void afterPlaced(OutputFile::State* pState, OutputFile::Outcome* pOutcome) {
  // The new name is only on the disk once the folder is: without this a crash
  // right after "File created!" could bring the old file back.
  // One that fails is told: sounds.json is in place, but may not stay there.
  if (const std::error_code e = flushFolder(pState->strFolder))
    pOutcome->unflushed = errorOf(pState->strFolder, e);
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
