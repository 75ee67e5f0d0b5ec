/*
 * Sums eight bytes at a time through tables built at compile time, then the rest singly; a page
 * long enough to hold its checksum field is summed in three chained runs, without a copy.
 */
#include "ogg_crc.h"

namespace {

// Eight tables: the first the checksum of one byte, each next one the same byte
// followed by one more zero byte, so that eight bytes are taken in one step.
struct CrcTables {
  uint32_t aau[8][256];
  constexpr CrcTables() : aau() {
    for (uint32_t u = 0; u < 256; ++u) {
      uint32_t uCrc = u << 24;
      for (int iBit = 0; iBit < 8; ++iBit)
        uCrc = uCrc & 0x80000000u ? uCrc << 1 ^ 0x04c11db7u : uCrc << 1;
      aau[0][u] = uCrc;
    }
    for (int iTable = 1; iTable < 8; ++iTable)
      for (uint32_t u = 0; u < 256; ++u) {
        const uint32_t uLast = aau[iTable - 1][u];
        // The byte shifted out at the top is folded back through table 0, which must be complete
        // by now.
        aau[iTable][u] = uLast << 8 ^ aau[0][uLast >> 24];
      }
  }
};
constexpr CrcTables kTables;

// Returned unsigned, since 0x80 or more shifted left by 24 would not fit an int.
uint32_t byteAt(const unsigned char* pb, int ib) {
  return pb[ib];
}

}  // namespace

uint32_t oggCrc(uint32_t uCrc, std::string_view sv) {
  const auto* pb = reinterpret_cast<const unsigned char*>(sv.data());
  const unsigned char* const pbEnd = pb + sv.size();
  const auto& t = kTables.aau;
  for (; pbEnd - pb >= 8; pb += 8) {
    const uint32_t u =
        uCrc ^ (byteAt(pb, 0) << 24 | byteAt(pb, 1) << 16 | byteAt(pb, 2) << 8 | byteAt(pb, 3));
    // The first byte has seven behind it, hence table 7; the last has none, hence table 0.
    uCrc = t[7][u >> 24] ^ t[6][u >> 16 & 0xff] ^ t[5][u >> 8 & 0xff] ^ t[4][u & 0xff] ^
           t[3][byteAt(pb, 4)] ^ t[2][byteAt(pb, 5)] ^ t[1][byteAt(pb, 6)] ^ t[0][byteAt(pb, 7)];
  }
  for (; pb < pbEnd; ++pb)
    uCrc = uCrc << 8 ^ t[0][(uCrc >> 24 ^ *pb) & 0xff];
  return uCrc;
}

uint32_t oggPageCrc(std::string_view svPage) {
  constexpr size_t kichField = 22;
  if (svPage.size() < kichField + 4)
    return oggCrc(0, svPage);
  // Without the length, the view would end at the literal's first zero byte.
  const uint32_t uCrc =
      oggCrc(oggCrc(0, svPage.substr(0, kichField)), std::string_view("\0\0\0\0", 4));
  return oggCrc(uCrc, svPage.substr(kichField + 4));
}
