// Reading a sound file, piece by piece: the file is opened for reading alone,
// read into the caller's buffer a piece at a time, and closed before the
// function returns. Only a regular file is read; a device, a FIFO or a socket
// under a sound's name is passed over without being opened, so that no read can
// wait or have an effect.
#ifndef KESTRIMO_SOUNDFILE_H_
#define KESTRIMO_SOUNDFILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "file_system.h"

enum class SoundFileRead : unsigned char {
  kRead,        // read to its end, or as far as fnPiece wanted
  kNotRegular,  // not a regular file: not opened, or closed unread
  kFailed,      // could not be opened or read; e tells why
};

struct SoundFileOutcome {
  SoundFileRead read = SoundFileRead::kRead;
  std::error_code e;
  uint64_t cbSize = 0;  // the file's size as it was opened, once it was read
};

// Reads the file at the path (UTF-8 on Windows) in pieces of cbBuffer bytes
// (the last one shorter) into pchBuffer, and gives each to fnPiece, which
// returns false when it needs no more. An empty file gives no piece. Safe to
// call from several threads at once, each with its own buffer. fListedRegular:
// a listing of the folder saw a regular file under the name, and that look
// stands in for the one before the open (the open descriptor is looked at all
// the same).
SoundFileOutcome readSoundFile(const std::string& strPath, char* pchBuffer, size_t cbBuffer,
                               const std::function<bool(std::string_view)>& fnPiece,
                               bool fListedRegular = false);

// The part of readSoundFile that is the same on every platform: reads the open
// file of cbSize bytes to its end, or as far as fnPiece wants, each piece the
// buffer filled, so that what is judged does not depend on how the system
// splits the reads.
SoundFileOutcome readPieces(const FileHandle& file, uint64_t cbSize, char* pchBuffer,
                            size_t cbBuffer, const std::function<bool(std::string_view)>& fnPiece);

#endif  // KESTRIMO_SOUNDFILE_H_
