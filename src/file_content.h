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

// The size in bytes of the regular file at the path (UTF-8 on Windows), or -1
// when it is no regular file or cannot be looked at.
int64_t regularFileSize(const std::string& strPath);

// Whether the two regular files hold the same bytes; false when either cannot
// be read to its end.
bool haveSameContent(const std::string& strPathA, const std::string& strPathB);

// The last bytes of a regular file, and its size as it was read.
struct FileTail {
  bool fRead = false;  // false when it is no regular file or could not be read
  uint64_t cbFile = 0;
  std::string strBytes;  // its last cbMost bytes, or all of it when it is shorter
};
FileTail regularFileTail(const std::string& strPath, size_t cbMost);

#endif  // KESTRIMO_FILE_CONTENT_H_
