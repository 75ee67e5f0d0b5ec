// Reading the start of a sound file, and nothing more: the file is opened for
// reading alone, at most a few KiB are read, and it is closed at once. Only a
// regular file is read; a device, a FIFO or a socket under a sound's name is
// passed over without being opened, so that no read can wait or have an effect.
#ifndef KESTRIMO_SOUNDFILE_H_
#define KESTRIMO_SOUNDFILE_H_

#include <cstddef>
#include <string>

enum class SoundFileRead : unsigned char {
  kRead,        // *pcbRead bytes were read: all of the file, or cbMost
  kNotRegular,  // not a regular file: not read
  kFailed,      // could not be opened or read; *piError tells why, as errno's or
                // GetLastError's value (systemMessage words it)
};

// Reads up to cbMost bytes from the start of the file at the path (UTF-8 on
// Windows) into pchBuffer. Safe to call from several threads at once.
SoundFileRead readSoundFileStart(const std::string& strPath, char* pchBuffer, size_t cbMost,
                                 size_t* pcbRead, int* piError);

#endif  // KESTRIMO_SOUNDFILE_H_
