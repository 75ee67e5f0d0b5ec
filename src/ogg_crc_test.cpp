#include "ogg_crc.h"

#include <gtest/gtest.h>

#include <string>

#include "ogg_pages.h"

namespace {

// The eight-byte steps and the bytes left after them agree with the checksum
// worked out bit by bit, for every length around a step, and a checksum goes
// on where the last one ended.
TEST(OggCrc, AgreesWithTheChecksumBitByBitAtEveryLength) {
  std::string str;
  for (uint32_t u = 1; str.size() < 300; u = u * 1103515245u + 12345u)
    str += static_cast<char>(u >> 16);
  for (size_t cb = 0; cb <= str.size(); ++cb) {
    const std::string strPage = "OggS" + std::string(22, '\x5a') + str.substr(0, cb);
    EXPECT_EQ(oggPageCrc(strPage), oggChecksum(strPage)) << cb;
    EXPECT_EQ(oggCrc(oggCrc(0, str.substr(0, cb / 3)), str.substr(cb / 3, cb - cb / 3)),
              oggCrc(0, str.substr(0, cb)))
        << cb;
  }
  // The check value of CRC-32/MPEG-2's polynomial without its start and end
  // inversions.
  EXPECT_EQ(oggCrc(0, "123456789"), 0x89a1897fu);
}

}  // namespace
