// Keeping the file that sounds.json replaces as its name with ".bak", on
// Windows. The contract is in docs/writing-sounds-json.md.
#ifndef KESTRIMO_BACKUP_WIN32_H_
#define KESTRIMO_BACKUP_WIN32_H_

#include <string>

#include "outfile.h"

struct BackupKept {
  std::wstring wstrBackup;  // where it was kept, once it was
  FileError error;          // the step that failed, and the file it concerns
};

// Keeps the file at wstrTarget as its name with ".bak", so that at every moment
// there is a whole file under that name: a second name for it (or a whole copy,
// flushed) is made under a temporary name and then moved over the backup in one
// step. ReplaceFileW's own backup would rename sounds.json away first, and leave
// a moment with none. A file that another program holds for a moment is waited
// for, as the replace waits for it; a held sounds.json is the file a failure
// names, any other step names the backup.
BackupKept keepEarlierFile(const std::wstring& wstrTarget);

#endif  // KESTRIMO_BACKUP_WIN32_H_
