#include "whole_file-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "error_code.h"

namespace {

constexpr size_t kcbBlock = size_t{1} << 16;

// A failure that left errno unset is still one.
std::error_code lastError() {
  // An error code of zero tests as false, which callers would take for success.
  return systemError(errno != 0 ? errno : EIO);
}

}  // namespace

std::error_code writeAll(int fd, const char* pch, size_t cb) {
  while (cb > 0) {
    const ssize_t cbWritten = write(fd, pch, cb);
    if (cbWritten < 0) {
      if (errno == EINTR)
        continue;
      return lastError();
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
  const int fd = fdOf(file);
  struct stat st;
  bool fSame = fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) == strText.size() + 1;
  const size_t cbWhole = strText.size() + 1;
  std::string strBlock(kcbBlock, '\0');  // on the heap: a stack limit may be smaller
  char* const achBlock = &strBlock[0];
  size_t ich = 0;
  while (fSame) {
    const ssize_t cbRead = read(fd, achBlock, strBlock.size());
    if (cbRead < 0 && errno == EINTR)
      continue;
    if (cbRead <= 0) {
      fSame = cbRead == 0 && ich == cbWhole;
      break;
    }
    const size_t cb = static_cast<size_t>(cbRead);
    if (ich + cb > cbWhole) {
      fSame = false;
      break;
    }
    // The last byte of all is the line end, which the text does not hold.
    const size_t cbInText = std::min(cb, strText.size() - ich);
    fSame = strText.compare(ich, cbInText, achBlock, cbInText) == 0 &&
            (cbInText == cb || achBlock[cb - 1] == '\n');
    ich += cb;
  }
  return fSame;
}

CopyError copyWhole(int fdFrom, int fdTo) {
  std::string strBlock(kcbBlock, '\0');  // on the heap: a stack limit may be smaller
  char* const achBlock = &strBlock[0];
  for (;;) {
    const ssize_t cbRead = read(fdFrom, achBlock, strBlock.size());
    if (cbRead < 0 && errno == EINTR)
      continue;
    if (cbRead < 0)
      return {lastError(), true};
    if (cbRead == 0)
      return {};
    if (const std::error_code e = writeAll(fdTo, achBlock, static_cast<size_t>(cbRead)))
      return {e, false};
  }
}
