// Keeping the file that sounds.json replaces as its name with ".bak", on
// Windows. The contract is in docs/writing-sounds-json.md.
#ifndef KESTRIMO_BACKUP_WIN32_H_
#define KESTRIMO_BACKUP_WIN32_H_

#include <string>

#include "backup.h"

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

#endif  // KESTRIMO_BACKUP_WIN32_H_
