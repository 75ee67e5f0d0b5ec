// The file operations that are the same on every platform, made of the
// system's own in file_system-posix.cpp and file_system-win32.cpp.
#include "file_system.h"

#include <cstring>
#include <vector>

bool sameBytes(const FileHandle& fileA, const FileHandle& fileB) {
  constexpr size_t kcbChunk = 64 * 1024;
  std::vector<char> vchA(kcbChunk);
  std::vector<char> vchB(kcbChunk);
  for (;;) {
    const FullRead gotA = readFull(fileA, vchA.data(), kcbChunk);
    const FullRead gotB = readFull(fileB, vchB.data(), kcbChunk);
    if (gotA.e || gotB.e || gotA.cb != gotB.cb ||
        std::memcmp(vchA.data(), vchB.data(), gotA.cb) != 0)
      return false;
    if (gotA.cb == 0)
      return true;
  }
}
