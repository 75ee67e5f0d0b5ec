// The protocol of the write, the same on every platform: each platform's own
// steps are in outfile-posix.cpp and outfile-win32.cpp (outfile_steps.h).
#include <optional>
#include <string>

#include "backup.h"
#include "file_content.h"
#include "folder_turn.h"
#include "outfile.h"
#include "outfile_steps.h"
#include "path_parts.h"
#include "temp_file.h"

bool isWithoutSound(const NativePath& path) {
  const FileHandle file = openToRead(path);
  if (!file.isOpen())
    return false;
  const SmallFile small = smallFileRead(file, kcbMostWithoutSound);
  return small.outcome == SmallFileOutcome::kRead && holdsNoSound(small.strBytes);
}

void removeOwnFile(OutputFile::Outcome* pOutcome, MadeTempFile* pFile) {
  const NativePath path = pFile->name();
  if (const std::error_code e = pFile->remove())
    pOutcome->leftover = errorOf(path, e);
}

TempFileMade makeDocumentFile(const NativePath& pathFolder, FileHandle* pDocument) {
  return makeTempFile(pathFolder, TempSlot::kDocument, [&](const NativePath& path) {
    FileMade file = createNewFile(path);
    *pDocument = std::move(file.file);
    return file.e;
  });
}

FileError OutputFile::write(const std::string& strText) {
  // The replace that follows is only as safe as the data under it: without the
  // flush a crash soon after could leave an empty sounds.json on some file
  // systems.
  FileHandle& file = document_;
  std::error_code e = writeText(file, strText);
  if (!e)
    e = flushFile(file);
  if (const std::error_code eClose = file.close(); eClose && !e)
    e = eClose;
  if (e)
    return errorOf(targetOf(*pState_), e);
  return {};
}

namespace {

// The replace, with the folder's turn taken: the earlier file is looked at
// again, since another run may have replaced it or made it meanwhile.
FileError replaceInTurn(OutputFile::State* pState, OutputFile::Outcome* pOutcome,
                        const std::string& strText) {
  const NativePath& pathTarget = targetOf(*pState);
  bool fExists = lookAtEarlier(pState);
  // Now that the new text is whole on the disk, and not before: a write that
  // failed would otherwise have replaced an earlier backup with a copy of the
  // file it did not replace.
  BackupKept kept;
  // A sounds.json that holds no sound is not kept either: a slip at the prompt
  // writes one, and the run typed right after it would otherwise put it in the
  // place of the backup that the slip made, perhaps of a file edited by hand.
  for (int cLooks = 0;
       cLooks < 10 && fExists && !holdsText(pathTarget, strText) && !isWithoutSound(pathTarget);
       ++cLooks) {
    kept = keepBackup(pState, pOutcome);
    if (kept.error.e)
      return kept.error;
    if (!kept.fChangedMeanwhile)
      break;
    // Another run has replaced the file this one saw, and kept that one as its
    // backup: the file there now is the earlier one.
    fExists = lookAtEarlier(pState);
  }
  // Once the document is in place, the earlier backup that was set aside is no
  // longer wanted.
  const std::error_code ePlace =
      placeDocument(pState, [&] { removeOwnFile(pOutcome, &kept.earlierBackup); });
  if (ePlace) {
    if (std::optional<FileError> written =
            writeInPlaceInstead(pState, pOutcome, strText, ePlace, &kept))
      return *written;
    // Nothing was replaced: the backup there before is the one to keep.
    putBackEarlierBackup(&kept, backupPathOf(pathTarget));
    return errorOf(pathTarget, ePlace);
  }
  afterPlaced(pState, pOutcome);
  return {};
}

}  // namespace

FileError OutputFile::replace(const std::string& strText,
                              const std::function<void()>& fnOnWaiting) {
  if (const FileError error = checkDocumentOwn(*pState_); error.e)
    return error;
  // From the look at the earlier file to the end of the replace, runs in the
  // folder take turns.
  TurnTaken taken =
      takeTurn(folderNameOf(textOfPath(targetOf(*pState_))), kWaitForTurnMost, fnOnWaiting);
  if (taken.error.e)
    return taken.error;
  const FileError error = replaceInTurn(pState_.get(), &outcome_, strText);
  const FileError turnLeft = taken.turn.giveUp();
  if (turnLeft.e && !outcome_.leftover.e)
    outcome_.leftover = turnLeft;
  return error;
}

OutputFile::OutputFile(std::unique_ptr<State, StateFree> pState, FileHandle document)
    : pState_(std::move(pState)), document_(std::move(document)) {}
OutputFile::OutputFile(OutputFile&& other) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept = default;
OutputFile::~OutputFile() = default;

const std::string& OutputFile::backupName() const {
  return outcome_.strBackupName;
}

bool OutputFile::isEarlierOnlyInBackup() const {
  return outcome_.fEarlierOnlyInBackup;
}

bool OutputFile::isWrittenInPlace() const {
  return outcome_.fWrittenInPlace;
}

const FileError& OutputFile::leftover() const {
  return outcome_.leftover;
}

const FileError& OutputFile::unflushed() const {
  return outcome_.unflushed;
}
