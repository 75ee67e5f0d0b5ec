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
#include "file_system-posix.h"

// errno tells why where an open failed.
FileHandle openRegularFile(const std::string& strPath) {
  struct stat st;
  if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return FileHandle();
  FileHandle file(open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.isOpen() && (fstat(fdOf(file), &st) != 0 || !S_ISREG(st.st_mode)))
    return FileHandle();
  return file;
}

namespace {

constexpr size_t kcbChunk = 64 * 1024;

// A piece of the regular file at the path, from the byte at ib on: the file is
// open only while the piece is read. False where it cannot be.
bool readPiece(const std::string& strPath, uint64_t ib, char* pch, size_t* pcb) {
  const FileHandle file = openRegularFile(strPath);
  if (!file.isOpen() || seekTo(file, ib))
    return false;
  const FullRead got = readFull(file, pch, kcbChunk);
  *pcb = got.cb;
  return !got.e;
}

// The same comparison with one file open at a time, for a process that has no
// second descriptor left (ulimit -n).
bool sameBytesOneAtATime(const std::string& strPathA, const std::string& strPathB) {
  std::vector<char> vchA(kcbChunk);
  std::vector<char> vchB(kcbChunk);
  for (uint64_t ib = 0;;) {
    size_t cbA = 0;
    size_t cbB = 0;
    if (!readPiece(strPathA, ib, vchA.data(), &cbA) ||
        !readPiece(strPathB, ib, vchB.data(), &cbB) || cbA != cbB ||
        std::memcmp(vchA.data(), vchB.data(), cbA) != 0)
      return false;
    if (cbA == 0)
      return true;
    ib += cbA;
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
  FileHandle fileA = openRegularFile(strPathA);
  if (!fileA.isOpen())
    return false;
  const FileHandle fileB = openRegularFile(strPathB);
  if (!fileB.isOpen()) {
    const bool fNoDescriptor = errno == EMFILE || errno == ENFILE;
    (void)fileA.close();
    return fNoDescriptor && sameBytesOneAtATime(strPathA, strPathB);
  }
  return sameBytes(fileA, fileB);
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
  const FileHandle opened(open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!opened.isOpen()) {
    const int iError = errno;
    file.e = systemError(iError);
    if (iError == EACCES) {
      file.outcome = SmallFileOutcome::kNoPermission;
      file.fOwnerMayRead = st.st_uid != geteuid() && (st.st_mode & S_IRUSR) != 0;
    } else {
      file.outcome = SmallFileOutcome::kFailed;
    }
    return file;
  }
  if (fstat(fdOf(opened), &st) != 0 || !S_ISREG(st.st_mode)) {
    file.outcome = SmallFileOutcome::kNotRegular;
    return file;
  }
  return smallFileRead(opened, cbMost);
}
