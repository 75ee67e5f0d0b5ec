// What the copies need from the platform: a file's size, and whether two files
// hold the same bytes. Only regular files are looked at: a device, a FIFO or a
// socket under a listed name is never opened, so that no look can wait or have
// an effect. Files are opened for reading alone and closed before the call
// returns.
#ifndef KESTRIMO_FILE_CONTENT_H_
#define KESTRIMO_FILE_CONTENT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "file_system.h"

// The size in bytes of the regular file at the path (UTF-8 on Windows), or -1
// when it is no regular file or cannot be looked at.
int64_t regularFileSize(const std::string& strPath);

// Whether the two regular files hold the same bytes; false when either cannot
// be read to its end. Where the process has no second descriptor left (ulimit
// -n), the two are read a piece at a time, one open at once.
bool haveSameContent(const std::string& strPathA, const std::string& strPathB);

// What reading a small file of the pack (its pack.mcmeta) found. The file is
// read only when it is a regular file of at most cbMost bytes, so that a huge
// file under that name is told by its size, never read long.
enum class SmallFileOutcome {
  kRead,          // strBytes holds the whole file
  kMissing,       // no entry of that name
  kFolder,        // a folder of that name
  kDanglingLink,  // a link to nothing that is there
  kNotRegular,    // a device, FIFO or socket, never opened
  kTooBig,        // more than cbMost bytes: cb holds its size
  kNoPermission,  // its permissions keep this user from opening it: e says so
  kFailed,        // could not be opened or read: e says why
};
struct SmallFile {
  SmallFileOutcome outcome = SmallFileOutcome::kMissing;
  std::string strBytes;
  int64_t cb = 0;
  std::error_code e;
  // With kNoPermission: another user owns the file, and its permissions let
  // that user read it. Never on Windows, where the game runs as this user.
  bool fOwnerMayRead = false;
};
SmallFile readSmallFile(const std::string& strPath, size_t cbMost);
// The rest of readSmallFile once the file is open and known to hold no more
// than cbMost bytes, as every platform tells it: the read, of one byte more
// than the most, to tell a file that grew since. The writer reads an earlier
// sounds.json that it has only opened with it too (kTooBig where it holds more).
SmallFile smallFileRead(const FileHandle& file, size_t cbMost);

// The last bytes of a regular file, and its size as it was read.
struct FileTail {
  bool fRead = false;  // false when it is no regular file or could not be read
  uint64_t cbFile = 0;
  std::string strBytes;  // its last cbMost bytes, or all of it when it is shorter
};
FileTail regularFileTail(const std::string& strPath, size_t cbMost);

// The regular file at the path (on Windows, the file on a disk), open for
// reading; not open where it is none. Each platform's own, for the readers
// that are the same on every platform.
FileHandle openRegularFile(const std::string& strPath);

#endif  // KESTRIMO_FILE_CONTENT_H_
