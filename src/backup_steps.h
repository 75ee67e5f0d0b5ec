// The steps of the backup (backup.h) that each platform takes its own way: on
// POSIX the shared folder whose sticky bit asks for a copy, and a copy given
// the earlier file's owner and mode; on Windows CopyFileW, and a move aside
// that takes no other file's name. Made in backup-posix.cpp and
// backup-win32.cpp.
#ifndef KESTRIMO_BACKUP_STEPS_H_
#define KESTRIMO_BACKUP_STEPS_H_

#include <system_error>

#include "backup.h"
#include "file_system.h"
#include "outfile.h"
#include "temp_file.h"

// Whether the earlier file has to be copied, since a second name of it could
// be neither renamed nor removed (another user's file in a folder with the
// sticky bit, on POSIX).
bool mustCopy(const EarlierFile& earlier);

// Whether a step's failure says that something stands in the backup's way (a
// folder of that name, another user's backup in a shared folder, a backup this
// user may not replace), so that the advice is about that; any other (a disk
// error) is told by its reason alone.
bool isInTheWay(const std::error_code& e);

// A step of the backup that failed, with the path it concerns and the fault
// that the advice is about.
FileError faultOf(const NativePath& path, std::error_code e, BackupFault fault);

// A step of the backup that failed, told by what the error says (isInTheWay).
FileError backupErrorOf(const NativePath& pathBackup, std::error_code e);

// What a try at the copy gave: the copy under a temporary name, whole, flushed
// and closed, or why not, and whether that is worth another try (another
// program holds sounds.json for a moment).
struct CopyMade {
  TempFileMade made;
  FileError error;
  // Not copied, since the file under the earlier file's name is another one now.
  bool fChangedMeanwhile = false;
  bool fTryAgain = false;
};
CopyMade makeCopy(const EarlierFile& earlier, const NativePath& pathBackup);

// Whether there is a backup to set aside: a file or a link, not a folder of that
// name, which the rename of the new backup refuses.
bool isToSetAside(const NativePath& pathBackup);

// Renames the earlier backup to the new name pathAside.
std::error_code moveAside(const NativePath& pathBackup, const NativePath& pathAside);

#endif  // KESTRIMO_BACKUP_STEPS_H_
