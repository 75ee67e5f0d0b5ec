// The start of a sound file on POSIX. The type is looked at before the open, so
// that a FIFO is never opened (an open would release a writer waiting on it),
// and again on the open descriptor, in case the name was replaced in between;
// O_NONBLOCK keeps even that open from waiting.

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "soundfile.h"

namespace {

#ifdef O_NOATIME
constexpr int kfNoAccessTime = O_NOATIME;
#else
constexpr int kfNoAccessTime = 0;
#endif

int openForReading(const char* szPath) {
  constexpr int kfFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Reading a map's sounds is no use of them worth an access time, but only the
  // file's owner may ask for that; anyone else opens it as usual.
  if (kfNoAccessTime != 0) {
    const int fd = open(szPath, kfFlags | kfNoAccessTime);
    if (fd >= 0 || errno != EPERM)
      return fd;
  }
  return open(szPath, kfFlags);
}

}  // namespace

SoundFileRead readSoundFileStart(const std::string& strPath, char* pchBuffer, size_t cbMost,
                                 size_t* pcbRead, int* piError) {
  *pcbRead = 0;
  *piError = 0;
  struct stat st;
  if (stat(strPath.c_str(), &st) != 0) {
    *piError = errno;
    return SoundFileRead::kFailed;
  }
  if (!S_ISREG(st.st_mode))
    return SoundFileRead::kNotRegular;
  const int fd = openForReading(strPath.c_str());
  if (fd < 0) {
    *piError = errno;
    return SoundFileRead::kFailed;
  }
  SoundFileRead result = SoundFileRead::kRead;
  if (fstat(fd, &st) != 0) {
    *piError = errno;
    result = SoundFileRead::kFailed;
  } else if (!S_ISREG(st.st_mode)) {
    result = SoundFileRead::kNotRegular;
  } else {
    while (*pcbRead < cbMost) {
      const ssize_t cb = read(fd, pchBuffer + *pcbRead, cbMost - *pcbRead);
      if (cb < 0 && errno == EINTR)
        continue;
      if (cb < 0) {
        *piError = errno;
        result = SoundFileRead::kFailed;
        break;
      }
      if (cb == 0)
        break;
      *pcbRead += static_cast<size_t>(cb);
    }
  }
  close(fd);
  return result;
}
