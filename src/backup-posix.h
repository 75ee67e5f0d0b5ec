// Keeping the file that sounds.json replaces as its name with ".bak", on POSIX.
// The contract is in docs/writing-sounds-json.md.
#ifndef KESTRIMO_BACKUP_POSIX_H_
#define KESTRIMO_BACKUP_POSIX_H_

#include <sys/stat.h>

#include <string>
#include <system_error>

// The file to keep: its path, its folder and its status as the writer found it.
struct EarlierFile {
  std::string strTarget;
  std::string strFolder;
  struct stat st = {};
};

struct BackupKept {
  std::string strBackup;  // where it was kept, once it was
  std::error_code e;      // the step that failed
};

// Keeps the earlier file as its name with ".bak", so that at every moment there
// is a whole file under that name: a second name for the earlier file (or, with
// fCopy, or where the file system or the folder refuse that, a whole copy of
// it) is made under a temporary name and then renamed over the backup in one
// step.
BackupKept keepEarlierFile(const EarlierFile& earlier, bool fCopy);

#endif  // KESTRIMO_BACKUP_POSIX_H_
