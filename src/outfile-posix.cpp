#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "outfile.h"

namespace {

bool writeAll(int fd, const char* pch, size_t cb) {
  while (cb > 0) {
    const ssize_t cbWritten = write(fd, pch, cb);
    if (cbWritten < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    pch += cbWritten;
    cb -= static_cast<size_t>(cbWritten);
  }
  return true;
}

}  // namespace

ReplacementCheck checkReplaceable(const char* szPath) {
  ReplacementCheck check;
  // Opening for writing without O_TRUNC or O_CREAT changes nothing; O_NONBLOCK
  // keeps a FIFO of that name from holding the program up.
  const int fd = open(szPath, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    check.fReplaceable = errno == ENOENT;
    return check;
  }
  struct stat st;
  if (fstat(fd, &st) == 0) {
    check.fExists = true;
    check.uPermissions = st.st_mode & 07777;
  }
  close(fd);
  check.fReplaceable = true;
  return check;
}

std::string createTempFileBeside(const char* szPath, const ReplacementCheck& check) {
  std::string strTemplate = std::string(".") + szPath + ".XXXXXX";
  const int fd = mkstemp(&strTemplate[0]);
  if (fd < 0)
    return std::string();
  mode_t uPermissions = static_cast<mode_t>(check.uPermissions);
  if (!check.fExists) {
    const mode_t uMask = umask(0);
    umask(uMask);
    uPermissions = 0666 & ~uMask;
  }
  // mkstemp makes the file private to its owner; sounds.json should keep the
  // permissions that a plain open would have given it. Failing here costs
  // nothing but those permissions.
  (void)fchmod(fd, uPermissions);
  close(fd);
  return strTemplate;
}

bool writeTextFile(const std::string& strPath, const std::string& strText) {
  const int fd = open(strPath.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return false;
  // The rename that follows is only as safe as the data under it: without the
  // fsync a crash soon after could leave an empty sounds.json on some file systems.
  bool fOk =
      writeAll(fd, strText.data(), strText.size()) && writeAll(fd, "\n", 1) && fsync(fd) == 0;
  fOk = close(fd) == 0 && fOk;
  return fOk;
}

bool replaceFile(const std::string& strFrom, const char* szTo) {
  return rename(strFrom.c_str(), szTo) == 0;
}

void removeFile(const std::string& strPath) {
  unlink(strPath.c_str());
}
