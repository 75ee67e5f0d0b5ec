// Test support: WAV files made byte by byte, of a known length, so that a test
// needs no recorder on either platform.
#ifndef KESTRIMO_TEST_WAV_BYTES_H_
#define KESTRIMO_TEST_WAV_BYTES_H_

#include <cstdint>
#include <string>

// A WAV of silent 16-bit samples, cFrames of them a channel, with a LIST chunk
// of an odd size before fmt, as some editors write it; its data chunk says
// cbDataSaid bytes where that is given (a recorder that left it unset).
std::string wavFile(uint32_t uRate, uint16_t cChannels, uint32_t cFrames,
                    uint32_t cbDataSaid = UINT32_MAX);

#endif  // KESTRIMO_TEST_WAV_BYTES_H_
