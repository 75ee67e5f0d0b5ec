// File sizes and contents on POSIX. The type is looked at before the open, so
// that a FIFO is never opened, and again on the open descriptor, in case the
// name was replaced in between; O_NONBLOCK keeps even that open from waiting.

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "error_code.h"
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

// A piece of the regular file at the path, from the byte at ofs on: the file is
// open only while the piece is read. False where it cannot be.
bool readPiece(const std::string& strPath, off_t ofs, char* pch, size_t* pcb) {
  const int fd = openRegularFile(strPath);
  if (fd < 0)
    return false;
  bool fRead = false;
  if (lseek(fd, ofs, SEEK_SET) == ofs) {
    const FullRead got = readFull(fd, pch, kcbChunk);
    fRead = !got.e;
    *pcb = got.cb;
  }
  close(fd);
  return fRead;
}

// The same comparison with one file open at a time, for a process that has no
// second descriptor left (ulimit -n).
bool sameBytesOneAtATime(const std::string& strPathA, const std::string& strPathB) {
  std::vector<char> vchA(kcbChunk);
  std::vector<char> vchB(kcbChunk);
  for (off_t ofs = 0;;) {
    size_t cbA = 0;
    size_t cbB = 0;
    if (!readPiece(strPathA, ofs, vchA.data(), &cbA) ||
        !readPiece(strPathB, ofs, vchB.data(), &cbB) || cbA != cbB ||
        std::memcmp(vchA.data(), vchB.data(), cbA) != 0)
      return false;
    if (cbA == 0)
      return true;
    ofs += static_cast<off_t>(cbA);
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
  if (fdB < 0) {
    const bool fNoDescriptor = errno == EMFILE || errno == ENFILE;
    close(fdA);
    return fNoDescriptor && sameBytesOneAtATime(strPathA, strPathB);
  }
  const bool fSame = sameBytes(fdA, fdB);
  close(fdB);
  close(fdA);
  return fSame;
}

SmallFile readSmallFile(const std::string& strPath, size_t cbMost) {
  SmallFile file;
  struct stat st;
  if (lstat(strPath.c_str(), &st) != 0) {
    file.outcome = errno == ENOENT || errno == ENOTDIR ? SmallFileOutcome::kMissing
                                                       : SmallFileOutcome::kFailed;
    file.e = systemError(errno);
    return file;
  }
  const bool fLink = S_ISLNK(st.st_mode);
  if (stat(strPath.c_str(), &st) != 0) {
    file.outcome = fLink && (errno == ENOENT || errno == ENOTDIR) ? SmallFileOutcome::kDanglingLink
                                                                  : SmallFileOutcome::kFailed;
    file.e = systemError(errno);
    return file;
  }
  if (S_ISDIR(st.st_mode)) {
    file.outcome = SmallFileOutcome::kFolder;
    return file;
  }
  if (!S_ISREG(st.st_mode)) {
    file.outcome = SmallFileOutcome::kNotRegular;
    return file;
  }
  file.cb = static_cast<int64_t>(st.st_size);
  if (static_cast<uint64_t>(st.st_size) > cbMost) {
    file.outcome = SmallFileOutcome::kTooBig;
    return file;
  }
  const int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    file.e = systemError(errno);
    if (errno == EACCES) {
      file.outcome = SmallFileOutcome::kNoPermission;
      file.fOwnerMayRead = st.st_uid != geteuid() && (st.st_mode & S_IRUSR) != 0;
    } else {
      file.outcome = SmallFileOutcome::kFailed;
    }
    return file;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    file.outcome = SmallFileOutcome::kNotRegular;
    return file;
  }
  // One byte more than the most, to tell a file that grew since.
  file.strBytes.resize(cbMost + 1);
  const FullRead got = readFull(fd, &file.strBytes[0], file.strBytes.size());
  close(fd);
  return smallFileRead(std::move(file.strBytes), got.cb, got.e, cbMost);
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
