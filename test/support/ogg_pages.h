// Test support: the first bytes of Ogg files made by hand, checksummed the slow
// way (bit by bit, not through the program's table), for the headers that the
// program tells apart and for the fixtures that must hold a sound the game plays.
#ifndef KESTRIMO_TEST_OGG_PAGES_H_
#define KESTRIMO_TEST_OGG_PAGES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fields packed least significant bit first, as Vorbis packs them; a field of
// more than 32 bits is zeros above them.
struct BitWriter {
  std::string str;
  size_t cBits = 0;
  void put(uint32_t u, unsigned cBitsOfField) {
    for (unsigned i = 0; i < cBitsOfField; ++i, ++cBits) {
      if (cBits % 8 == 0)
        str += '\0';
      if (i < 32 && (u >> i & 1) != 0)
        str.back() = static_cast<char>(str.back() | 1 << (cBits % 8));
    }
  }
};

// An Ogg page of one packet of fewer than 255 * 255 bytes, with this header type
// (2: a stream's first page), serial number 0x4b455354 and its checksum.
std::string oggPage(std::string_view svPacket, uint8_t uHeaderType = 2);

// The 30-byte Vorbis identification header.
std::string vorbisIdHeader(uint8_t cChannels, uint32_t uRate = 44100);

// The first page of an Ogg Vorbis file of so many channels: all that the
// program reads of one, and all that it needs to find a mono file good.
std::string vorbisFirstPage(uint8_t cChannels = 1);

// An Ogg page of whole packets, each of fewer than 255 * 255 bytes, with this
// header type (2: first page, 4: last page), page number and serial number.
std::string oggPageOf(const std::vector<std::string>& vstrPackets, uint8_t uHeaderType,
                      uint32_t iPage, uint32_t uSerial = 0x4b455354);

// The Vorbis comment header with no comments, and the smallest setup header
// that the game's decoder takes: one codebook of two entries, one floor 1 with
// no partitions, one residue that codes nothing, one mapping, and a mode for
// each flag, set for a long block (by default one mode of short blocks).
std::string vorbisCommentHeader();
std::string vorbisSetupHeader(const std::vector<bool>& vfLongModes = {false});

// A whole small Ogg Vorbis file that the program finds good: the three headers
// on pages 0 and 1, and one audio packet (mode 0, short block) on page 2, the
// stream's last, whose granule position is cSamples: the length that the
// file tells, in samples.
std::string vorbisFile(uint8_t cChannels = 1, uint32_t uRate = 44100, uint64_t cSamples = 0);

// The page with this granule position, its checksum made right.
std::string withGranule(std::string strPage, uint64_t uGranule);

// The pages of an Ogg file, each whole, as far as they go on whole; what
// follows the last whole page is left out.
std::vector<std::string> oggPagesOf(std::string_view svFile);

// The packets of an Ogg file's one stream, as far as they come whole.
std::vector<std::string> oggPacketsOf(std::string_view svFile);

// Packets laid on pages as a page holds them (255 segments at most, a packet
// continued only after a full segment): the i-th page takes vcSegments[i]
// segments, the last page whatever is left. The first page has the first-page
// flag; the pages are numbered from 0, of this serial number.
std::string oggPagesLaid(const std::vector<std::string>& vstrPackets,
                         const std::vector<size_t>& vcSegments, uint32_t uSerial = 0x4b455354);

// The page with its checksum made right again after a change.
std::string withChecksum(std::string strPage);

// The page's checksum as the Ogg framing defines it.
uint32_t oggChecksum(std::string_view svPage);

#endif  // KESTRIMO_TEST_OGG_PAGES_H_
