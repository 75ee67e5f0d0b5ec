// The readers of file contents that are the same on every platform, over what
// file_content-posix.cpp and file_content-win32.cpp open.
#include "file_content.h"

#include <algorithm>

SmallFile smallFileRead(const FileHandle& file, size_t cbMost) {
  SmallFile small;
  // One byte of room beyond the limit tells a full file from a longer one: with cbMost 10, a read
  // of 10 ended there, while a read of 11 is too big.
  std::string strBytes(cbMost + 1, '\0');
  const FullRead got = readFull(file, &strBytes[0], strBytes.size());
  if (got.e) {
    small.outcome = SmallFileOutcome::kFailed;
    small.e = got.e;
    return small;
  }
  small.cb = static_cast<int64_t>(got.cb);
  if (got.cb > cbMost) {
    small.outcome = SmallFileOutcome::kTooBig;
    return small;
  }
  strBytes.resize(got.cb);
  small.strBytes = std::move(strBytes);
  small.outcome = SmallFileOutcome::kRead;
  return small;
}

FileTail regularFileTail(const std::string& strPath, size_t cbMost) {
  FileTail tail;
  const FileHandle file = openRegularFile(strPath);
  if (!file.isOpen())
    return tail;
  const FileSize size = sizeOf(file);
  if (size.e)
    return tail;
  // A 100-byte file with cbMost 22 is read from byte 78 on; a 10-byte one from byte 0, whole.
  const uint64_t cbRead = std::min<uint64_t>(size.cb, cbMost);
  std::string strBytes(static_cast<size_t>(cbRead), '\0');
  if (seekTo(file, size.cb - cbRead))
    return tail;
  const FullRead got = readFull(file, strBytes.data(), strBytes.size());
  // A file that shrank after sizeOf gives a short read, and the tail stays as it was made, with
  // fRead false.
  if (!got.e && got.cb == strBytes.size()) {
    tail.fRead = true;
    tail.cbFile = size.cb;
    tail.strBytes = std::move(strBytes);
  }
  return tail;
}
