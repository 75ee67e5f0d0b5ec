// The steps of the write that Windows takes its own way (outfile_steps.h):
// ReplaceFileW or MoveFileExW, with the wait for a held file (file_system.h),
// and the attributes that Wine's replace drops; outfile.cpp calls them in their
// order. Following links is in links-win32; the backup's own steps are in
// backup-win32.
#include <windows.h>

#include <string>

#include "backup.h"
#include "error_code.h"
#include "file_system-win32.h"
#include "folder_turn.h"
#include "links-win32.h"
#include "outfile.h"
#include "outfile_steps.h"
#include "path_parts.h"
#include "signals.h"
#include "temp_file.h"
#include "text-win32.h"
#include "warn_text.h"

struct OutputFile::State {
  std::wstring wstrGiven;   // the full path of the path given
  std::wstring wstrTarget;  // full paths: Wine's ReplaceFileW takes no relative ones
  MadeTempFile temp;        // the written document, until it is put in place
  bool fExists = false;     // whether there is an earlier file, as found in the turn
  DWORD dwAttributes = 0;   // the earlier file's, as found in the turn
};

void OutputFile::StateFree::operator()(State* pState) const noexcept {
  delete pState;
}

FileError errorOf(const NativePath& path, std::error_code e) {
  return {e, toUtf8(path)};
}

namespace {

// The attributes that say how the user wants the file shown and kept. Windows'
// ReplaceFileW keeps them itself; Wine's does not.
constexpr DWORD kdwKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool isError(const std::error_code& e, DWORD dwError) {
  return static_cast<DWORD>(e.value()) == dwError;
}

}  // namespace

OutputOpened OutputFile::create(const char* szPath) {
  OutputOpened opened;
  std::unique_ptr<State, StateFree> pState(new State);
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
    const FileHandle probe(reinterpret_cast<FileHandle::Native>(
        CreateFileW(pState->wstrTarget.c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr)));
    const std::error_code e = probe.isOpen() ? std::error_code() : lastSystemError();
    if (e && !isError(e, ERROR_SHARING_VIOLATION) && !isError(e, ERROR_FILE_NOT_FOUND) &&
        !isError(e, ERROR_PATH_NOT_FOUND)) {
      opened.error = errorOf(pState->wstrTarget, e);
      return opened;
    }
  }

  armSignalCleanup();
  // CREATE_NEW makes a new file or fails, in a read-only folder too, where a
  // temporary name merely handed out would fail only at the write.
  FileHandle document;
  TempFileMade made = makeDocumentFile(splitNativePath(pState->wstrTarget).pathFolder, &document);
  if (made.e) {
    // A folder where no new file can be made cannot be written at all.
    opened.error = errorOf(pState->wstrTarget, made.e);
    return opened;
  }
  pState->temp = std::move(made.file);
  opened.file = OutputFile(std::move(pState), std::move(document));
  return opened;
}

const NativePath& targetOf(const OutputFile::State& state) {
  return state.wstrTarget;
}

FileError checkDocumentOwn(const OutputFile::State&) {
  // The look is POSIX's, whose shared folders let another user put something
  // under a name of this run's; on Windows the file is taken as it was made.
  return {};
}

bool lookAtEarlier(OutputFile::State* pState) {
  const DWORD dwLooked = GetFileAttributesW(pState->wstrTarget.c_str());
  pState->fExists =
      dwLooked != INVALID_FILE_ATTRIBUTES && (dwLooked & FILE_ATTRIBUTE_DIRECTORY) == 0;
  pState->dwAttributes = pState->fExists ? dwLooked : 0;
  return pState->fExists;
}

BackupKept keepBackup(OutputFile::State* pState, OutputFile::Outcome* pOutcome) {
  EarlierFile earlier;
  earlier.pathTarget = pState->wstrTarget;
  earlier.pathFolder = splitNativePath(pState->wstrTarget).pathFolder;
  BackupKept kept = keepEarlierFile(earlier, false, true);
  if (kept.error.e)
    return kept;
  pOutcome->strBackupName = pState->wstrTarget == pState->wstrGiven
                                ? "sounds.json" + std::string(kszBackupSuffix)
                                : toUtf8(kept.pathBackup);
  return kept;
}

std::error_code placeDocument(OutputFile::State* pState, const std::function<void()>& fnOnPlaced) {
  const wchar_t* const wszTarget = pState->wstrTarget.c_str();
  const wchar_t* const wszTemp = pState->temp.name().c_str();
  std::error_code eLast;
  retryWhileHeld([&] {
    const SignalHold hold;
    if (pState->fExists && isHeld(pState->wstrTarget)) {
      eLast = heldError();
      return true;
    }
    bool fDone = false;
    bool fRetry = false;
    if (pState->fExists) {
      // ReplaceFileW keeps what the earlier file had (its attributes, such as
      // hidden, its security and its creation time); MoveFileExW makes a new one.
      fDone = ReplaceFileW(wszTarget, wszTemp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                           nullptr);
      eLast = fDone ? std::error_code() : lastSystemError();
      // The earlier file is gone (removed meanwhile, or by a replace that then
      // could not rename), and the new one has kept its own name: move it.
      if (isError(eLast, ERROR_UNABLE_TO_MOVE_REPLACEMENT) || isError(eLast, ERROR_FILE_NOT_FOUND))
        pState->fExists = false;
      fRetry = !pState->fExists || isPassingHold(eLast);
    } else {
      fDone = MoveFileExW(wszTemp, wszTarget, MOVEFILE_WRITE_THROUGH);
      eLast = fDone ? std::error_code() : lastSystemError();
      // Made by another program meanwhile: replace it.
      if (isError(eLast, ERROR_ALREADY_EXISTS) || isError(eLast, ERROR_FILE_EXISTS))
        pState->fExists = true;
      fRetry = pState->fExists || isPassingHold(eLast);
    }
    if (fDone) {
      pState->temp.forget();
      fnOnPlaced();
      return false;
    }
    return fRetry;
  });
  return eLast;
}

std::optional<FileError> writeInPlaceInstead(OutputFile::State*, OutputFile::Outcome*,
                                             const std::string&, std::error_code, BackupKept*) {
  // The file is never written in place on Windows.
  return std::nullopt;
}

void afterPlaced(OutputFile::State* pState, OutputFile::Outcome*) {
  const wchar_t* const wszTarget = pState->wstrTarget.c_str();
  const DWORD dwKept = pState->dwAttributes & kdwKeptAttributes;
  const DWORD dwNow = GetFileAttributesW(wszTarget);
  if (dwKept != 0 && dwNow != INVALID_FILE_ATTRIBUTES && (dwNow & kdwKeptAttributes) != dwKept)
    SetFileAttributesW(wszTarget, (dwNow & ~kdwKeptAttributes) | dwKept);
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
