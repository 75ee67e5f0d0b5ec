// Keeping the file that sounds.json replaces as its name with ".bak", on
// Windows. The contract is in docs/writing-sounds-json.md.
#ifndef KESTRIMO_BACKUP_WIN32_H_
#define KESTRIMO_BACKUP_WIN32_H_

#include <string>

#include "outfile.h"
#include "temp_file.h"

struct BackupKept {
  std::wstring wstrBackup;  // where it was kept, once it was
  // The backup that was there before, set aside under a temporary name until
  // sounds.json is replaced: put back with putBackEarlierBackup where the
  // replace fails, removed where it succeeds.
  MadeTempFile earlierBackup;
  FileError error;  // the step that failed, and the file it concerns
};

// Keeps the file at wstrTarget as its name with ".bak", so that at every moment
// there is a whole file under that name or aside under a temporary one: a second
// name for it (or a whole copy, flushed) is made under a temporary name, a
// backup already there is moved to a temporary name of its own, which the
// control handler moves back, and the new one is moved in its place.
// ReplaceFileW's own backup would rename sounds.json away first, and leave a
// moment with none. Another program that holds sounds.json or the backup for a
// moment is waited for, as the replace waits for it; a held sounds.json is the
// file a failure names, any other step names the backup.
BackupKept keepEarlierFile(const std::wstring& wstrTarget);

// The earlier backup back under its name, after a replace that failed.
void putBackEarlierBackup(BackupKept* pKept, const std::wstring& wstrBackup);

#endif  // KESTRIMO_BACKUP_WIN32_H_
