// Keeping the file that sounds.json replaces as its name with ".bak", on POSIX.
// The contract is in docs/writing-sounds-json.md.
#ifndef KESTRIMO_BACKUP_POSIX_H_
#define KESTRIMO_BACKUP_POSIX_H_

#include <sys/stat.h>

#include <string>

#include "backup.h"
#include "file_system.h"

// The file to keep: its path, its folder and its status as the writer found it.
struct EarlierFile {
  std::string strTarget;
  std::string strFolder;
  struct stat st = {};
};

// Keeps the earlier file as its name with ".bak", so that at every moment there
// is a whole file under that name: a second name for the earlier file (or, with
// fCopy, or where the file system or the folder refuse that, a whole copy of
// it) is made under a temporary name and then renamed over the backup in one
// step. With fSetAside, a backup already there is first renamed to a temporary
// name of its own, which an ending signal renames back.
BackupKept keepEarlierFile(const EarlierFile& earlier, bool fCopy, bool fSetAside);

// The file keeps its owner and group where this user may give them (root, or a
// group the user belongs to), then its mode, which chown may have changed.
void giveOwnerAndMode(const FileHandle& file, const struct stat& st);

#endif  // KESTRIMO_BACKUP_POSIX_H_
