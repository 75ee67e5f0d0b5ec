// Keeping the file that sounds.json replaces as its name with ".bak", the same
// on every platform: a second name for the earlier file (or a whole copy of it)
// is made under a temporary name and renamed over the backup in one step, an
// earlier backup set aside first, so that at every moment there is a whole
// file under that name or aside under a temporary one. The steps that differ
// are in backup_steps.h; the contract is in docs/writing-sounds-json.md.
#ifndef KESTRIMO_BACKUP_H_
#define KESTRIMO_BACKUP_H_

#include "file_system.h"
#include "outfile.h"
#include "temp_file.h"

// The file to keep, as the writer found it in its turn.
struct EarlierFile {
  NativePath pathTarget;  // the path given, or where its links lead
  NativePath pathFolder;  // the folder that holds it, with its separator at the end
  // What the look in the turn found it to be, on POSIX; not known on Windows,
  // which takes the file as it is.
  FileIdentity id;
  FileOwnership ownership;  // what a copy of it is given (POSIX)
};

// Where the earlier file at pathTarget is kept: its name with kszBackupSuffix
// added, beside it.
inline NativePath backupPathOf(const NativePath& pathTarget) {
  return pathTarget + nativeOfAscii(kszBackupSuffix);
}

struct BackupKept {
  NativePath pathBackup;  // where it was kept, once it was
  // The backup that was there before, set aside under a temporary name until
  // sounds.json is replaced: put back with putBackEarlierBackup where the
  // replace fails, removed where it succeeds.
  MadeTempFile earlierBackup;
  FileError error;  // the step that failed, and the file it concerns
  // Nothing was kept, since the file under the earlier file's name is another
  // one now (another run beside this one has replaced it): look again.
  bool fChangedMeanwhile = false;
};

// Keeps the earlier file as its name with ".bak": a second name of it, or with
// fCopy, or where the file system or the folder refuse that, a whole copy,
// flushed, renamed over the backup. With fSetAside, a backup already there is
// first renamed to a temporary name of its own, which an ending signal renames
// back. ReplaceFileW's own backup would rename sounds.json away first, and
// leave a moment with none. Another program that holds sounds.json or the
// backup for a moment is waited for, as the replace waits for it; a held
// sounds.json is the file a failure names, any other step names the backup.
BackupKept keepEarlierFile(const EarlierFile& earlier, bool fCopy, bool fSetAside);

// The earlier backup back under its name (pathBackup), after a replace that
// failed.
void putBackEarlierBackup(BackupKept* pKept, const NativePath& pathBackup);

#endif  // KESTRIMO_BACKUP_H_
