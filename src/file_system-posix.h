// What only the POSIX code takes from the file layer (file_system.h), beside
// what every platform does: the descriptor of a handle, a whole write or copy
// of a descriptor, every write checked and taken up again where the system did
// only a part, a file's identity from its status, and the owner, group and
// mode a copy is given. Made in file_system-posix.cpp.
#ifndef KESTRIMO_FILE_SYSTEM_POSIX_H_
#define KESTRIMO_FILE_SYSTEM_POSIX_H_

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

// What the status tells a copy to be given.
FileOwnership ownershipOfStat(const struct stat& st);

// The file keeps its owner and group where this user may give them (root, or a
// group the user belongs to), then its mode, which chown may have changed.
void giveOwnership(const FileHandle& file, const FileOwnership& ownership);

// A new file, made as createNewFile makes it, with the mode uMode.
FileHandle createNewFileWithMode(const NativePath& path, mode_t uMode);

// Why a copy stopped: reading the file it copies, or writing the copy.
struct CopyError {
  std::error_code e;
  bool fOfReading = false;
};

// Copies what is left of fileFrom into fileTo.
CopyError copyWhole(const FileHandle& fileFrom, const FileHandle& fileTo);

#endif  // KESTRIMO_FILE_SYSTEM_POSIX_H_
