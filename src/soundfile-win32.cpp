// A sound file read on Windows. The path goes to the system as a full
// path behind "\\?\", so that a name such as con.ogg or nul.ogg is a file in the
// folder and not a device; a handle that is not a file on a disk is passed over.

#include <windows.h>

#include "error_code.h"
#include "file_system-win32.h"
#include "soundfile.h"
#include "text-win32.h"

// The listing does not tell a file's type here (fListedRegular is never set):
// the open handle's type is the only look.
SoundFileOutcome readSoundFile(const std::string& strPath, char* pchBuffer, size_t cbBuffer,
                               const std::function<bool(std::string_view)>& fnPiece, bool) {
  const std::wstring wstrPath = literalPath(strPath);
  if (wstrPath.empty())
    return {SoundFileRead::kFailed, systemError(ERROR_INVALID_NAME)};
  // Shared for every use, so that the map maker's editor or player that holds the
  // file open is not disturbed, and the look does not hold up its writes.
  const FileHandle file = openShared(wstrPath, FILE_FLAG_SEQUENTIAL_SCAN);
  if (!file.isOpen())
    return {SoundFileRead::kFailed, lastSystemError()};
  if (GetFileType(handleOf(file)) != FILE_TYPE_DISK)
    return {SoundFileRead::kNotRegular, {}};
  LARGE_INTEGER size;
  const uint64_t cbSize =
      GetFileSizeEx(handleOf(file), &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
  return readPieces(file, cbSize, pchBuffer, cbBuffer, fnPiece);
}
