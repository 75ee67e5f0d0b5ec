// The Ogg page checksum: CRC-32 with the polynomial 0x04c11db7, most significant
// bit first, starting from 0, with no final inversion. A page's own checksum
// field (bytes 22 to 25) counts as zero bytes.
#ifndef KESTRIMO_OGG_CRC_H_
#define KESTRIMO_OGG_CRC_H_

#include <cstdint>
#include <string_view>

// The checksum of uCrc's bytes followed by sv's: oggCrc(oggCrc(0, a), b) is the
// checksum of a and b together.
uint32_t oggCrc(uint32_t uCrc, std::string_view sv);

// The checksum of a whole page, with its checksum field taken as zero.
uint32_t oggPageCrc(std::string_view svPage);

#endif  // KESTRIMO_OGG_CRC_H_
