// Reading the fields of a file's bytes as the Ogg and Vorbis formats lay them
// out: one byte, and a little-endian 32-bit number.
#ifndef KESTRIMO_BYTES_H_
#define KESTRIMO_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

inline uint8_t byteAt(std::string_view sv, size_t ich) {
  return static_cast<uint8_t>(sv[ich]);
}

inline uint32_t littleEndian32(std::string_view sv, size_t ich) {
  return static_cast<uint32_t>(byteAt(sv, ich)) | static_cast<uint32_t>(byteAt(sv, ich + 1)) << 8 |
         static_cast<uint32_t>(byteAt(sv, ich + 2)) << 16 |
         static_cast<uint32_t>(byteAt(sv, ich + 3)) << 24;
}

#endif  // KESTRIMO_BYTES_H_
