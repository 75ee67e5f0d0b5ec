// The file operations on POSIX: descriptors, and paths as the bytes that the
// system takes.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "error_code.h"
#include "file_system-posix.h"
#include "file_system.h"

namespace {

constexpr size_t kcbBlock = size_t{1} << 16;

}  // namespace

std::string textOfPath(const NativePath& path) {
  return path;
}

// O_EXCL makes the open fail with EEXIST where the name exists, even as a link to nothing, so an
// existing file is never opened or cut short here. The process's umask still takes bits out of
// uMode.
FileHandle createNewFileWithMode(const NativePath& path, mode_t uMode) {
  return FileHandle(
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, uMode));
}

FileMade createNewFile(const NativePath& path) {
  FileMade made;
  made.file = createNewFileWithMode(path, 0666);
  if (!made.file.isOpen())
    made.e = systemError(errno);
  return made;
}

// The line feed is a write of its own because strText does not hold it. holdsText expects exactly
// this layout, so the two must change together.
std::error_code writeText(const FileHandle& file, const std::string& strText) {
  if (const std::error_code e = writeAll(fdOf(file), strText.data(), strText.size()))
    return e;
  return writeAll(fdOf(file), "\n", 1);
}

std::error_code flushFile(const FileHandle& file) {
  return fsync(fdOf(file)) != 0 ? lastSystemError() : std::error_code();
}

// A folder that cannot be opened for reading counts as flushed, and so does one whose file system
// answers fsync with EINVAL or ENOTSUP; other fsync errors are returned.
std::error_code flushFolder(const NativePath& pathFolder) {
  const FileHandle folder(open(pathFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.isOpen())
    return {};
  if (fsync(fdOf(folder)) != 0 && errno != EINVAL && errno != ENOTSUP)
    return lastSystemError();
  return {};
}

std::error_code makeHardLink(const NativePath& pathFile, const NativePath& pathNew) {
  return link(pathFile.c_str(), pathNew.c_str()) != 0 ? systemError(errno) : std::error_code();
}

// The errors that say a link cannot be made between these places or for this file, such as EXDEV
// across two file systems or EMLINK at the file's link limit.
bool isWithoutHardLinks(const std::error_code& e) {
  const int iErrno = e.value();
  return iErrno == EPERM || iErrno == EXDEV || iErrno == ENOTSUP || iErrno == EOPNOTSUPP ||
         iErrno == EMLINK;
}

std::error_code FileHandle::close() {
  if (!isOpen())
    return {};
  // The handle is emptied before the system call, so even a failed close is not tried again: the
  // number may by then belong to another open file.
  const int fd = static_cast<int>(std::exchange(native_, kNone));
  return ::close(fd) != 0 ? lastSystemError() : std::error_code();
}

FullRead readFull(const FileHandle& file, char* pch, size_t cb) {
  FullRead got;
  // One read may give fewer bytes than asked, so it goes on until cb bytes, the end or an error. A
  // count below cb without an error therefore means the end of the file; with an error, got.cb
  // still counts what came before it.
  while (got.cb < cb) {
    const ssize_t cbRead = read(fdOf(file), pch + got.cb, cb - got.cb);
    if (cbRead < 0 && errno == EINTR)
      continue;
    if (cbRead < 0) {
      got.e = lastSystemError();
      break;
    }
    if (cbRead == 0)
      break;
    got.cb += static_cast<size_t>(cbRead);
  }
  return got;
}

FileSize sizeOf(const FileHandle& file) {
  struct stat st;
  if (fstat(fdOf(file), &st) != 0)
    return {0, lastSystemError()};
  return {static_cast<uint64_t>(st.st_size), {}};
}

FileIdentity identityOfStat(const struct stat& st) {
  FileIdentity id;
  id.uVolume = static_cast<uint64_t>(st.st_dev);
  id.uIndex = static_cast<uint64_t>(st.st_ino);
  id.fKnown = true;
  return id;
}

IdentityFound identityOf(const FileHandle& file) {
  struct stat st;
  if (fstat(fdOf(file), &st) != 0)
    return {FileIdentity(), lastSystemError()};
  return {identityOfStat(st), {}};
}

FileOwnership ownershipOfStat(const struct stat& st) {
  return {static_cast<uint32_t>(st.st_uid), static_cast<uint32_t>(st.st_gid),
          static_cast<uint32_t>(st.st_mode)};
}

// Errors are dropped: the copy keeps what could be given. The mask takes the file type out of
// st_mode, so 0100644 is given as 0644.
void giveOwnership(const FileHandle& file, const FileOwnership& ownership) {
  const int fd = fdOf(file);
  const uid_t uid = static_cast<uid_t>(ownership.uOwner);
  const gid_t gid = static_cast<gid_t>(ownership.uGroup);
  // Where the owner cannot be changed, the group is tried alone; an owner of -1 tells fchown to
  // leave it as it is.
  if (fchown(fd, uid, gid) != 0)
    (void)fchown(fd, static_cast<uid_t>(-1), gid);
  (void)fchmod(fd, static_cast<mode_t>(ownership.uMode) & 07777);
}

// lstat gives a link's own identity, not that of the file it leads to.
IdentityFound identityOfEntry(const NativePath& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0)
    return {FileIdentity(), lastSystemError()};
  return {identityOfStat(st), {}};
}

std::error_code seekTo(const FileHandle& file, uint64_t ib) {
  return lseek(fdOf(file), static_cast<off_t>(ib), SEEK_SET) < 0 ? lastSystemError()
                                                                 : std::error_code();
}

// O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the open of a FIFO
// from waiting for a writer.
FileHandle openToRead(const NativePath& path) {
  return FileHandle(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

std::error_code renameOver(const NativePath& pathFrom, const NativePath& pathTo) {
  return rename(pathFrom.c_str(), pathTo.c_str()) != 0 ? systemError(errno) : std::error_code();
}

// A name that is already gone counts as removed.
std::error_code removeFile(const NativePath& path) {
  return unlink(path.c_str()) != 0 && errno != ENOENT ? systemError(errno) : std::error_code();
}

bool isNameTaken(const std::error_code& e) {
  return e.value() == EEXIST;
}

bool isNotFound(const std::error_code& e) {
  return e.value() == ENOENT;
}

bool isHeldError(const std::error_code&) {
  return false;
}

bool isPassingHold(const std::error_code&) {
  return false;
}

bool isHeld(const NativePath&) {
  return false;
}

std::error_code heldError() {
  return systemError(EBUSY);
}

void retryWhileHeld(const std::function<bool()>& fnTry) {
  // Nothing is held on POSIX, so no try asks for another.
  (void)fnTry();
}

std::error_code nameTooLongError() {
  return systemError(ENAMETOOLONG);
}

// A write may take only a part: if 60 of 100 bytes go out, the next turn starts at byte 60 with 40
// left. A write interrupted before it took anything is repeated.
std::error_code writeAll(int fd, const char* pch, size_t cb) {
  while (cb > 0) {
    const ssize_t cbWritten = write(fd, pch, cb);
    if (cbWritten < 0) {
      if (errno == EINTR)
        continue;
      return lastSystemError();
    }
    pch += cbWritten;
    cb -= static_cast<size_t>(cbWritten);
  }
  return {};
}

bool holdsText(const std::string& strPath, const std::string& strText) {
  const FileHandle file = openToRead(strPath);
  if (!file.isOpen())
    return false;
  const FileSize size = sizeOf(file);
  // The size rules out most other files before any content is read: a text of 5 bytes needs a file
  // of 6, with its line feed.
  if (size.e || size.cb != strText.size() + 1)
    return false;
  std::string strBlock(kcbBlock, '\0');  // on the heap: a stack limit may be smaller
  // Each read stops at the end of the text, leaving the line feed for the check below: 150000
  // bytes are compared as 65536, 65536 and 18928. A read of nothing means that the file shrank,
  // and without that test the loop would not end.
  for (size_t ich = 0; ich < strText.size();) {
    const FullRead got =
        readFull(file, &strBlock[0], std::min(strBlock.size(), strText.size() - ich));
    if (got.e || got.cb == 0 || strText.compare(ich, got.cb, strBlock, 0, got.cb) != 0)
      return false;
    ich += got.cb;
  }
  // Then the line end, which the text does not hold, and nothing after it.
  const FullRead got = readFull(file, &strBlock[0], 2);
  // Two bytes were asked for and just one may come: a second would mean that the file grew after
  // its size was taken.
  return !got.e && got.cb == 1 && strBlock[0] == '\n';
}

// Copying starts at each file's current position and ends at the first read that gives nothing. An
// error leaves fileTo with the blocks written so far, and the flag tells which side failed.
CopyError copyWhole(const FileHandle& fileFrom, const FileHandle& fileTo) {
  std::string strBlock(kcbBlock, '\0');  // on the heap: a stack limit may be smaller
  for (;;) {
    const FullRead got = readFull(fileFrom, &strBlock[0], strBlock.size());
    if (got.e)
      return {got.e, true};
    if (got.cb == 0)
      return {};
    if (const std::error_code e = writeAll(fdOf(fileTo), strBlock.data(), got.cb))
      return {e, false};
  }
}
