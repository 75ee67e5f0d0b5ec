// Reading and writing a whole descriptor, as the writer, the sound reader and
// the look for copies need it: every read and write checked and taken up again
// where the system did only a part.
#ifndef KESTRIMO_WHOLE_FILE_POSIX_H_
#define KESTRIMO_WHOLE_FILE_POSIX_H_

#include <stddef.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <system_error>

#include "file_system.h"

// The descriptor that the handle holds.
inline int fdOf(const FileHandle& file) {
  return static_cast<int>(file.native());
}

// Writes all of the bytes, or returns the error that stopped it.
std::error_code writeAll(int fd, const char* pch, size_t cb);

// The identity that the status tells.
FileIdentity identityOfStat(const struct stat& st);

// The identity of the entry at the path itself, a link there not followed.
IdentityFound identityOfEntry(const NativePath& path);

// A new file, made as createNewFile makes it, with the mode uMode.
FileHandle createNewFileWithMode(const NativePath& path, mode_t uMode);

// Why a copy stopped: reading the file it copies, or writing the copy.
struct CopyError {
  std::error_code e;
  bool fOfReading = false;
};

// Copies what is left of fdFrom into fdTo.
CopyError copyWhole(int fdFrom, int fdTo);

#endif  // KESTRIMO_WHOLE_FILE_POSIX_H_
