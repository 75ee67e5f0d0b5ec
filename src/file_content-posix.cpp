// File sizes and contents on POSIX. The type is looked at before the open, so
// that a FIFO is never opened, and again on the open descriptor, in case the
// name was replaced in between; O_NONBLOCK keeps even that open from waiting.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "file_content.h"
#include "whole_file-posix.h"

namespace {

constexpr size_t kcbChunk = 64 * 1024;

// A descriptor of the regular file at the path, or -1.
int openRegularFile(const std::string& strPath) {
  struct stat st;
  if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return -1;
  const int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool sameBytes(int fdA, int fdB) {
  std::vector<char> vchA(kcbChunk);
  std::vector<char> vchB(kcbChunk);
  for (;;) {
    const FullRead gotA = readFull(fdA, vchA.data(), kcbChunk);
    const FullRead gotB = readFull(fdB, vchB.data(), kcbChunk);
    if (gotA.e || gotB.e || gotA.cb != gotB.cb ||
        std::memcmp(vchA.data(), vchB.data(), gotA.cb) != 0)
      return false;
    if (gotA.cb == 0)
      return true;
  }
}

}  // namespace

int64_t regularFileSize(const std::string& strPath) {
  struct stat st;
  if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return -1;
  return static_cast<int64_t>(st.st_size);
}

bool haveSameContent(const std::string& strPathA, const std::string& strPathB) {
  const int fdA = openRegularFile(strPathA);
  if (fdA < 0)
    return false;
  const int fdB = openRegularFile(strPathB);
  bool fSame = false;
  if (fdB >= 0) {
    fSame = sameBytes(fdA, fdB);
    close(fdB);
  }
  close(fdA);
  return fSame;
}

FileTail regularFileTail(const std::string& strPath, size_t cbMost) {
  FileTail tail;
  const int fd = openRegularFile(strPath);
  if (fd < 0)
    return tail;
  struct stat st;
  if (fstat(fd, &st) == 0) {
    const uint64_t cbFile = static_cast<uint64_t>(st.st_size);
    const uint64_t cbRead = std::min<uint64_t>(cbFile, cbMost);
    std::string strBytes(static_cast<size_t>(cbRead), '\0');
    if (lseek(fd, static_cast<off_t>(cbFile - cbRead), SEEK_SET) >= 0) {
      const FullRead got = readFull(fd, strBytes.data(), strBytes.size());
      if (!got.e && got.cb == strBytes.size()) {
        tail.fRead = true;
        tail.cbFile = cbFile;
        tail.strBytes = std::move(strBytes);
      }
    }
  }
  close(fd);
  return tail;
}
