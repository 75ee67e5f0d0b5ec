// A sound file read on POSIX. The type is looked at before the open (by the
// listing, where it saw a regular file), so that a FIFO is never opened (an
// open would release a writer waiting on it), and again on the open
// descriptor, in case the name was replaced in between; O_NONBLOCK keeps even
// that open from waiting.

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "error_code.h"
#include "file_system-posix.h"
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

SoundFileOutcome readSoundFile(const std::string& strPath, char* pchBuffer, size_t cbBuffer,
                               const std::function<bool(std::string_view)>& fnPiece,
                               bool fListedRegular) {
  struct stat st;
  if (!fListedRegular) {
    if (stat(strPath.c_str(), &st) != 0)
      return {SoundFileRead::kFailed, systemError(errno)};
    if (!S_ISREG(st.st_mode))
      return {SoundFileRead::kNotRegular, {}};
  }
  const FileHandle file(openForReading(strPath.c_str()));
  if (!file.isOpen())
    return {SoundFileRead::kFailed, systemError(errno)};
  if (fstat(fdOf(file), &st) != 0)
    return {SoundFileRead::kFailed, systemError(errno)};
  if (!S_ISREG(st.st_mode))
    return {SoundFileRead::kNotRegular, {}};
  return readPieces(file, static_cast<uint64_t>(st.st_size), pchBuffer, cbBuffer, fnPiece);
}
