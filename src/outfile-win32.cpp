// The protocol of the write on Windows; following links, keeping the backup,
// the text as written and the wait for a held file are in links-win32,
// backup-win32, whole_file-win32 and held-win32.
#include <windows.h>

#include <string>

#include "backup-win32.h"
#include "error_code.h"
#include "folder_turn.h"
#include "held-win32.h"
#include "links-win32.h"
#include "outfile.h"
#include "path_parts.h"
#include "signals.h"
#include "temp_file-win32.h"
#include "text-win32.h"
#include "warn_text.h"
#include "whole_file-win32.h"

struct OutputFile::State {
  std::wstring wstrGiven;   // the full path of the path given
  std::wstring wstrTarget;  // full paths: Wine's ReplaceFileW takes no relative ones
  MadeTempFile temp;        // the written document, until it is put in place
  HANDLE hFile = INVALID_HANDLE_VALUE;
  bool fExists = false;       // whether there is an earlier file, as found in the turn
  DWORD dwAttributes = 0;     // the earlier file's, as found in the turn
  std::string strBackupName;  // where the earlier file was kept, as the user is shown it
  FileError leftover;         // a file of the program's own that could not be removed

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (hFile != INVALID_HANDLE_VALUE)
      CloseHandle(hFile);
  }
};

namespace {

// The attributes that say how the user wants the file shown and kept. Windows'
// ReplaceFileW keeps them itself; Wine's does not.
constexpr DWORD kdwKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::error_code lastError() {
  return systemError(static_cast<int>(GetLastError()));
}

FileError errorOf(const std::wstring& wstrPath, std::error_code e) {
  return {e, toUtf8(wstrPath)};
}

// A sounds.json that holds no sound, which is not kept.
bool isWithoutSound(const std::wstring& wstrPath) {
  const std::optional<std::string> bytes = smallFileBytes(wstrPath, kcbMostWithoutSound);
  return bytes && holdsNoSound(*bytes);
}

bool isError(const std::error_code& e, DWORD dwError) {
  return static_cast<DWORD>(e.value()) == dwError;
}

}  // namespace

OutputFile::OutputFile(std::unique_ptr<State> pState) : pState_(std::move(pState)) {}
OutputFile::OutputFile(OutputFile&& other) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept = default;
OutputFile::~OutputFile() = default;

OutputOpened OutputFile::create(const char* szPath) {
  OutputOpened opened;
  auto pState = std::make_unique<State>();
  const std::wstring wstrGiven = toUtf16(szPath);
  const std::wstring wstrFull = fullPath(wstrGiven);
  pState->wstrGiven = wstrFull.empty() ? wstrGiven : wstrFull;
  // A sounds.json that is a symbolic link is followed, as a plain write follows
  // it: the file it leads to is replaced, and the link stays.
  const FinalPath final = resolveFinalPath(pState->wstrGiven);
  if (final.e) {
    opened.error = errorOf(pState->wstrGiven, final.e);
    return opened;
  }
  pState->wstrTarget = final.wstrFinal.empty() || isSameEntry(pState->wstrGiven, final.wstrFinal)
                           ? pState->wstrGiven
                           : final.wstrFinal;
  // Windows refuses to open a read-only file for writing. Wine run by root does
  // not, since root may write any file, so the attribute is asked first.
  const DWORD dwAttributes = GetFileAttributesW(pState->wstrTarget.c_str());
  if (dwAttributes != INVALID_FILE_ATTRIBUTES &&
      (dwAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    opened.error = errorOf(pState->wstrTarget, systemError(ERROR_ACCESS_DENIED));
    return opened;
  }
  // What this look finds is not kept: another run may replace the file before
  // this one's turn, and it is looked at again then.
  if (dwAttributes != INVALID_FILE_ATTRIBUTES) {
    // Opening an existing file for writing changes nothing; it tells whether this
    // user may write it. One that another program holds for a moment can still
    // be replaced once it lets go. One gone meanwhile is no error: Wine's
    // ReplaceFileW, in another run's turn, takes the earlier file away for a
    // moment before it puts the new one in its place.
    const HANDLE hFile = CreateFileW(pState->wstrTarget.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::error_code e = hFile == INVALID_HANDLE_VALUE ? lastError() : std::error_code();
    if (e && !isError(e, ERROR_SHARING_VIOLATION) && !isError(e, ERROR_FILE_NOT_FOUND) &&
        !isError(e, ERROR_PATH_NOT_FOUND)) {
      opened.error = errorOf(pState->wstrTarget, e);
      return opened;
    }
    if (hFile != INVALID_HANDLE_VALUE)
      CloseHandle(hFile);
  }

  armSignalCleanup();
  // CREATE_NEW makes a new file or fails, in a read-only folder too, where a
  // temporary name merely handed out would fail only at the write. Shared for
  // deletion, so that the control handler can remove it while it is open.
  HANDLE hFile = INVALID_HANDLE_VALUE;
  TempFileMade made =
      makeTempFile(pState->wstrTarget, TempSlot::kDocument, [&](const std::wstring& wstrName) {
        hFile = CreateFileW(wstrName.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        return hFile == INVALID_HANDLE_VALUE ? lastError() : std::error_code();
      });
  if (made.e) {
    // A folder where no new file can be made cannot be written at all.
    opened.error = errorOf(pState->wstrTarget, made.e);
    return opened;
  }
  pState->temp = std::move(made.file);
  pState->hFile = hFile;
  opened.file = OutputFile(std::move(pState));
  return opened;
}

FileError OutputFile::write(const std::string& strText) {
  const HANDLE hFile = pState_->hFile;
  bool fOk = forEachBlock(strText, [hFile](const std::string& strBlock) {
    return writeAllToHandle(hFile, strBlock.data(), strBlock.size());
  });
  fOk = fOk && FlushFileBuffers(hFile);
  std::error_code e = fOk ? std::error_code() : lastError();
  if (!CloseHandle(hFile) && !e) {
    e = lastError();
    fOk = false;
  }
  pState_->hFile = INVALID_HANDLE_VALUE;
  if (!fOk)
    return errorOf(pState_->wstrTarget, e);
  return {};
}

namespace {

// The replace, with the folder's turn taken: the earlier file is looked at
// again, since another run may have replaced it or made it meanwhile.
FileError replaceInTurn(OutputFile::State* pState, const std::string& strText) {
  const DWORD dwLooked = GetFileAttributesW(pState->wstrTarget.c_str());
  pState->fExists =
      dwLooked != INVALID_FILE_ATTRIBUTES && (dwLooked & FILE_ATTRIBUTE_DIRECTORY) == 0;
  pState->dwAttributes = pState->fExists ? dwLooked : 0;
  // Now that the new text is whole on the disk, and not before: a write that
  // failed would otherwise have replaced an earlier backup with a copy of the
  // file it did not replace.
  BackupKept kept;
  // Nor one that holds no sound, as a slip at the prompt writes it: the backup
  // that the slip made stays.
  if (pState->fExists && !holdsText(pState->wstrTarget, strText) &&
      !isWithoutSound(pState->wstrTarget)) {
    kept = keepEarlierFile(pState->wstrTarget);
    if (kept.error.e)
      return kept.error;
    pState->strBackupName =
        pState->wstrTarget == pState->wstrGiven ? "sounds.json.bak" : toUtf8(kept.wstrBackup);
  }
  const wchar_t* const wszTarget = pState->wstrTarget.c_str();
  const wchar_t* const wszTemp = pState->temp.name().c_str();
  std::error_code eLast;
  bool fDone = false;
  retryWhileHeld([&] {
    const SignalHold hold;
    if (pState->fExists && isHeld(pState->wstrTarget)) {
      eLast = systemError(ERROR_SHARING_VIOLATION);
      return true;
    }
    bool fRetry = false;
    if (pState->fExists) {
      // ReplaceFileW keeps what the earlier file had (its attributes, such as
      // hidden, its security and its creation time); MoveFileExW makes a new one.
      fDone = ReplaceFileW(wszTarget, wszTemp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                           nullptr);
      eLast = fDone ? std::error_code() : lastError();
      // The earlier file is gone (removed meanwhile, or by a replace that then
      // could not rename), and the new one has kept its own name: move it.
      if (isError(eLast, ERROR_UNABLE_TO_MOVE_REPLACEMENT) || isError(eLast, ERROR_FILE_NOT_FOUND))
        pState->fExists = false;
      fRetry = !pState->fExists || isPassingHold(eLast);
    } else {
      fDone = MoveFileExW(wszTemp, wszTarget, MOVEFILE_WRITE_THROUGH);
      eLast = fDone ? std::error_code() : lastError();
      // Made by another program meanwhile: replace it.
      if (isError(eLast, ERROR_ALREADY_EXISTS) || isError(eLast, ERROR_FILE_EXISTS))
        pState->fExists = true;
      fRetry = pState->fExists || isPassingHold(eLast);
    }
    if (fDone) {
      pState->temp.forget();
      // One that stays (another program holds it) is told, with its path.
      const std::wstring wstrAside = kept.earlierBackup.name();
      if (const std::error_code eLeft = kept.earlierBackup.remove())
        pState->leftover = errorOf(wstrAside, eLeft);
      return false;
    }
    return fRetry;
  });
  if (!fDone) {
    // Nothing was replaced: the backup there before is the one to keep.
    putBackEarlierBackup(&kept, pState->wstrTarget + L".bak");
    return errorOf(pState->wstrTarget, eLast);
  }
  const DWORD dwKept = pState->dwAttributes & kdwKeptAttributes;
  const DWORD dwNow = GetFileAttributesW(wszTarget);
  if (dwKept != 0 && dwNow != INVALID_FILE_ATTRIBUTES && (dwNow & kdwKeptAttributes) != dwKept)
    SetFileAttributesW(wszTarget, (dwNow & ~kdwKeptAttributes) | dwKept);
  return {};
}

}  // namespace

FileError OutputFile::replace(const std::string& strText,
                              const std::function<void()>& fnOnWaiting) {
  // From the look at the earlier file to the end of the replace, runs in the
  // folder take turns.
  const std::wstring& wstrTarget = pState_->wstrTarget;
  TurnTaken taken = takeTurn(toUtf8(wstrTarget.substr(0, wstrTarget.find_last_of(L"\\/"))),
                             kWaitForTurnMost, fnOnWaiting);
  if (taken.error.e)
    return taken.error;
  return replaceInTurn(pState_.get(), strText);
}

namespace {

// A path as cmd takes it: as it is where no character means anything to cmd,
// else in double quotes, which no Windows name holds.
std::string cmdWord(const std::string& str) {
  if (!str.empty() && str.find_first_of(" \t&()[]{}^=;!'+,`~%") == std::string::npos)
    return str;
  return "\"" + str + "\"";
}

}  // namespace

std::string putBackSteps(const std::string& strBackup, const std::string& strFile, bool) {
  // ren takes the new name alone, without its folder.
  const std::string strName = splitPath(strFile).strName;
  return "  del " + cmdWord(shownName(strFile)) + "\n  ren " + cmdWord(shownName(strBackup)) + " " +
         cmdWord(shownName(strName)) + "\n";
}

const std::string& OutputFile::backupName() const {
  return pState_->strBackupName;
}

bool OutputFile::isEarlierOnlyInBackup() const {
  // The file is never written in place on Windows.
  return false;
}

bool OutputFile::isWrittenInPlace() const {
  return false;
}

const FileError& OutputFile::leftover() const {
  return pState_->leftover;
}

const FileError& OutputFile::unflushed() const {
  // MOVEFILE_WRITE_THROUGH and ReplaceFileW leave no folder to flush.
  static const FileError s_none;
  return s_none;
}
