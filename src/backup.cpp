// The backup's protocol, the same on every platform: each platform's own steps
// are in backup-posix.cpp and backup-win32.cpp (backup_steps.h).
#include "backup.h"

#include "backup_steps.h"
#include "outfile_steps.h"
#include "signals.h"

FileError faultOf(const NativePath& path, std::error_code e, BackupFault fault) {
  FileError error = errorOf(path, e);
  error.backupFault = fault;
  return error;
}

FileError backupErrorOf(const NativePath& pathBackup, std::error_code e) {
  return faultOf(pathBackup, e, isInTheWay(e) ? BackupFault::kInTheWay : BackupFault::kNotKept);
}

namespace {

// One try; true where another program holds sounds.json or the backup, so that
// it is worth another. A held backup cannot be moved away (a sharing
// violation), and one held open that shares deletion can be moved but not
// replaced (access denied): moving it aside first lets the new one take its
// name in either case, once the holder lets go of it or at once.
bool keepEarlierFileOnce(const EarlierFile& earlier, bool fCopy, bool fSetAside,
                         BackupKept* pKept) {
  BackupKept& kept = *pKept;
  const NativePath& pathTarget = earlier.pathTarget;
  const NativePath pathBackup = backupPathOf(pathTarget);
  // Whether sounds.json is held is asked first: Wine makes a second name of a
  // held file and then refuses it, and refuses to remove it again.
  if (isHeld(pathTarget)) {
    kept.error = errorOf(pathTarget, heldError());
    return true;
  }
  fCopy = fCopy || mustCopy(earlier);
  // A backup that is a second name of the earlier file (ln sounds.json
  // sounds.json.bak) holds it already, and a rename of another name of the same
  // file over it would do nothing and leave that name behind. A copy, which the
  // file written in place needs, is another file and renames as any.
  if (!fCopy && earlier.id.fKnown) {
    const IdentityFound backup = identityOfEntry(pathBackup);
    if (!backup.e && isSameFile(backup.id, earlier.id)) {
      kept.pathBackup = pathBackup;
      return false;
    }
  }
  TempFileMade made;
  if (!fCopy) {
    made = makeTempFile(earlier.pathFolder, TempSlot::kBackup,
                        [&](const NativePath& path) { return makeHardLink(pathTarget, path); });
    // Where the look in the turn told what the earlier file is, a file renamed
    // over or removed just as it was linked is another one now (or none): not a
    // backup that failed, but a file to look at again.
    if (earlier.id.fKnown && isNotFound(made.e)) {
      kept.fChangedMeanwhile = true;
      return false;
    }
    if (made.e && !isWithoutHardLinks(made.e)) {
      // The second name fails on sounds.json where another program holds it.
      kept.error =
          isHeldError(made.e) ? errorOf(pathTarget, made.e) : backupErrorOf(pathBackup, made.e);
      return isHeldError(made.e);
    }
    if (!made.e && earlier.id.fKnown) {
      const IdentityFound link = identityOfEntry(made.file.name());
      if (!link.e && !isSameFile(link.id, earlier.id)) {
        kept.fChangedMeanwhile = true;
        return false;
      }
    }
  }
  if (fCopy || made.e) {
    CopyMade copy = makeCopy(earlier, pathBackup);
    if (copy.error.e || copy.fChangedMeanwhile) {
      kept.error = copy.error;
      kept.fChangedMeanwhile = copy.fChangedMeanwhile;
      return copy.fTryAgain;
    }
    made = std::move(copy.made);
  }
  if (fSetAside && isToSetAside(pathBackup)) {
    TempFileMade aside = makeTempFile(
        earlier.pathFolder, TempSlot::kEarlierBackup,
        [&](const NativePath& path) { return moveAside(pathBackup, path); }, pathBackup);
    // Gone meanwhile (another run beside this one has set it aside): nothing to keep.
    if (aside.e && !isNotFound(aside.e)) {
      // A held file is named as held, whatever the error that it gave.
      const bool fHeld = isHeldError(aside.e) || isHeld(pathBackup);
      kept.error = fHeld ? faultOf(pathBackup, heldError(), BackupFault::kHeld)
                         : backupErrorOf(pathBackup, aside.e);
      return fHeld || isPassingHold(aside.e);
    }
    if (!aside.e)
      kept.earlierBackup = std::move(aside.file);
  }
  const SignalHold hold;
  if (const std::error_code e = renameOver(made.file.name(), pathBackup)) {
    kept.error = backupErrorOf(pathBackup, e);
    putBackEarlierBackup(&kept, pathBackup);
    return false;
  }
  // Where another run made its backup of the same file meanwhile, both names
  // were the same file, and the rename did nothing (Wine's move of one name of
  // a file over another does nothing too): the temporary name is still there,
  // and goes.
  made.file.remove();
  kept.pathBackup = pathBackup;
  return false;
}

}  // namespace

BackupKept keepEarlierFile(const EarlierFile& earlier, bool fCopy, bool fSetAside) {
  BackupKept kept;
  retryWhileHeld([&] {
    kept = BackupKept();
    return keepEarlierFileOnce(earlier, fCopy, fSetAside, &kept);
  });
  return kept;
}

void putBackEarlierBackup(BackupKept* pKept, const NativePath& pathBackup) {
  MadeTempFile& aside = pKept->earlierBackup;
  if (!aside.exists())
    return;
  const SignalHold hold;
  // Where even that fails, the earlier backup stays under its temporary name
  // rather than be lost.
  (void)renameOver(aside.name(), pathBackup);
  aside.forget();
}
