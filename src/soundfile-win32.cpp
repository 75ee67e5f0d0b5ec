// A sound file read on Windows. The path goes to the system as a full
// path behind "\\?\", so that a name such as con.ogg or nul.ogg is a file in the
// folder and not a device; a handle that is not a file on a disk is passed over.

#include <windows.h>

#include "error_code.h"
#include "soundfile.h"
#include "text-win32.h"
#include "whole_file-win32.h"

// The listing does not tell a file's type here (fListedRegular is never set):
// the open handle's type is the only look.
SoundFileOutcome readSoundFile(const std::string& strPath, char* pchBuffer, size_t cbBuffer,
                               const std::function<bool(std::string_view)>& fnPiece, bool) {
  const std::wstring wstrPath = literalPath(strPath);
  if (wstrPath.empty())
    return {SoundFileRead::kFailed, systemError(ERROR_INVALID_NAME)};
  // Shared for every use, so that the map maker's editor or player that holds the
  // file open is not disturbed, and the look does not hold up its writes.
  const HANDLE hFile = CreateFileW(wstrPath.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (hFile == INVALID_HANDLE_VALUE)
    return {SoundFileRead::kFailed, systemError(static_cast<int>(GetLastError()))};
  SoundFileOutcome outcome;
  if (GetFileType(hFile) != FILE_TYPE_DISK) {
    outcome.read = SoundFileRead::kNotRegular;
  } else {
    LARGE_INTEGER size;
    if (GetFileSizeEx(hFile, &size))
      outcome.cbSize = static_cast<uint64_t>(size.QuadPart);
    // Each piece is the buffer filled, so that what is judged does not depend
    // on how the system splits the reads.
    for (bool fMore = true; fMore;) {
      const FullRead got = readFull(hFile, pchBuffer, cbBuffer);
      if (got.e) {
        outcome = {SoundFileRead::kFailed, got.e};
        break;
      }
      fMore = got.cb == cbBuffer;
      if (got.cb > 0 && !fnPiece(std::string_view(pchBuffer, got.cb)))
        fMore = false;
    }
  }
  CloseHandle(hFile);
  return outcome;
}
