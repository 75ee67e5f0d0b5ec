/*
 * Hands an open file's bytes to a callback, one buffer at a time.
 */
#include "soundfile.h"

SoundFileOutcome readPieces(const FileHandle& file, uint64_t cbSize, char* pchBuffer,
                            size_t cbBuffer, const std::function<bool(std::string_view)>& fnPiece) {
  SoundFileOutcome outcome;
  outcome.cbSize = cbSize;
  for (bool fMore = true; fMore;) {
    const FullRead got = readFull(file, pchBuffer, cbBuffer);
    if (got.e)
      return {SoundFileRead::kFailed, got.e};
    // A short read is the end; a file of exactly cbBuffer bytes takes a second read, of 0 bytes.
    fMore = got.cb == cbBuffer;
    if (got.cb > 0 && !fnPiece(std::string_view(pchBuffer, got.cb)))
      fMore = false;
  }
  return outcome;
}
