// Keeping the file that sounds.json replaces as its name with ".bak": what a
// try gives on every platform, and the earlier backup put back after a
// replace that failed. How each platform keeps it is in backup-posix.h and
// backup-win32.h; the contract is in docs/writing-sounds-json.md.
#ifndef KESTRIMO_BACKUP_H_
#define KESTRIMO_BACKUP_H_

#include "file_system.h"
#include "outfile.h"
#include "temp_file.h"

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

// The earlier backup back under its name (pathBackup), after a replace that
// failed.
void putBackEarlierBackup(BackupKept* pKept, const NativePath& pathBackup);

#endif  // KESTRIMO_BACKUP_H_
