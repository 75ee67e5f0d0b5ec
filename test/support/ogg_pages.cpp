/*
 * Builds Ogg pages and Vorbis headers byte by byte, and takes pages apart again. A page is a
 * 27-byte header, a table of segment lengths (the lacing) and the body; its checksum covers all
 * three, so it is written last, and a change to a finished page calls for withChecksum again, as
 * in withGranule. For reading, oggPagesOf cuts a file by the lacing and oggPacketsOf joins the
 * segments of those pages into packets.
 */
#include "ogg_pages.h"

#include <algorithm>
#include <utility>

namespace {

// Overwrites four bytes in place, so the string must already reach ich + 4. The default serial
// number 0x4b455354 comes out as 54 53 45 4b, the "TSEK" that oggPage appends directly.
void putLittleEndian32(std::string* pstr, size_t ich, uint32_t u) {
  for (int iByte = 0; iByte < 4; ++iByte)
    (*pstr)[ich + static_cast<size_t>(iByte)] = static_cast<char>(u >> (8 * iByte) & 0xff);
}

}  // namespace

uint32_t oggChecksum(std::string_view svPage) {
  uint32_t uCrc = 0;
  for (size_t ich = 0; ich < svPage.size(); ++ich) {
    // The checksum's own bytes, 22 to 25, count as zeros, so the result is the same whether the
    // field is still empty or already filled.
    const uint32_t uByte = ich >= 22 && ich < 26 ? 0 : static_cast<unsigned char>(svPage[ich]);
    for (int iBit = 7; iBit >= 0; --iBit) {
      const bool fTop = ((uCrc >> 31) ^ (uByte >> iBit & 1)) != 0;
      uCrc <<= 1;
      if (fTop)
        uCrc ^= 0x04c11db7u;
    }
  }
  return uCrc;
}

std::string oggPage(std::string_view svPacket, uint8_t uHeaderType) {
  std::string strPage("OggS", 4);
  strPage += '\0';  // version
  strPage += static_cast<char>(uHeaderType);
  strPage += std::string(8, '\0');  // granule position
  strPage += "TSEK";                // serial number
  strPage += std::string(4, '\0');  // page number
  strPage += std::string(4, '\0');  // checksum, filled in below
  std::string strLacing;
  size_t cbLeft = svPacket.size();
  // A value of 255 says that the packet goes on, so a smaller one must close it, even if that is
  // 0: 600 bytes give 255, 255, 90, while 255 bytes give 255, 0 and an empty packet gives 0.
  for (; cbLeft >= 255; cbLeft -= 255)
    strLacing += static_cast<char>(255);
  strLacing += static_cast<char>(cbLeft);
  // The count has one byte. A packet of 65024 bytes takes 254 full segments and one of 254, which
  // just fits; one byte more would need 256 segments.
  strPage += static_cast<char>(strLacing.size());
  strPage += strLacing;
  strPage += svPacket;
  putLittleEndian32(&strPage, 22, oggChecksum(strPage));
  return strPage;
}

std::string vorbisIdHeader(uint8_t cChannels, uint32_t uRate) {
  std::string str("\x01vorbis", 7);
  str += std::string(4, '\0');  // version 0
  str += static_cast<char>(cChannels);
  str += std::string(4, '\0');
  // The type and name (7 bytes), the version (4) and the channel count (1) put the rate at offset
  // 12.
  putLittleEndian32(&str, 12, uRate);
  str += std::string(12, '\0');    // bitrates: unset
  str += static_cast<char>(0xb8);  // block sizes 256 and 2048
  str += '\x01';                   // framing bit
  return str;
}

std::string vorbisFirstPage(uint8_t cChannels) {
  return oggPage(vorbisIdHeader(cChannels));
}

std::string oggPageOf(const std::vector<std::string>& vstrPackets, uint8_t uHeaderType,
                      uint32_t iPage, uint32_t uSerial) {
  std::string strPage("OggS", 4);
  strPage += '\0';
  strPage += static_cast<char>(uHeaderType);
  strPage += std::string(8, '\0');
  strPage += std::string(12, '\0');  // serial number, page number, checksum
  // After the capture pattern, version, flags and granule position, the serial number stands at
  // 14, the page number at 18 and the checksum at 22.
  putLittleEndian32(&strPage, 14, uSerial);
  putLittleEndian32(&strPage, 18, iPage);
  std::string strLacing;
  std::string strBody;
  // The lacing of all packets comes before the first byte of any, so the two are gathered apart.
  // Together the packets may take 255 segments at most.
  for (const std::string& strPacket : vstrPackets) {
    size_t cbLeft = strPacket.size();
    for (; cbLeft >= 255; cbLeft -= 255)
      strLacing += static_cast<char>(255);
    strLacing += static_cast<char>(cbLeft);
    strBody += strPacket;
  }
  strPage += static_cast<char>(strLacing.size());
  strPage += strLacing + strBody;
  putLittleEndian32(&strPage, 22, oggChecksum(strPage));
  return strPage;
}

std::string vorbisCommentHeader() {
  // The explicit length keeps the zero bytes, at the first of which the literal would otherwise
  // end: 7 bytes of type and name, two 32-bit zeros (vendor length and comment count) and the
  // framing byte make 16.
  return std::string("\x03vorbis\0\0\0\0\0\0\0\0\x01", 16);
}

std::string vorbisSetupHeader(const std::vector<bool>& vfLongModes) {
  BitWriter bits;
  bits.put(0, 8);          // one codebook:
  bits.put(0x564342, 24);  // its sync pattern,
  bits.put(1, 16);         // one dimension,
  bits.put(2, 24);         // two entries,
  bits.put(0, 2);          // not ordered, not sparse,
  bits.put(0, 10);         // each one bit long,
  bits.put(0, 4);          // no lookup
  bits.put(0, 6 + 16);     // one time placeholder, 0
  bits.put(0, 6);          // one floor:
  bits.put(1, 16);         // of type 1, no partitions, multiplier 1,
  bits.put(0, 5 + 2);
  bits.put(7, 4);  // a range of 128
  bits.put(0, 6);  // one residue: type 0, nothing coded, one class
  // Neighbouring zero fields go in as one: 16 bits of type, 24 each for begin, end and partition
  // size, 6 for the class count, 8 for the class book and 4 for the cascade.
  bits.put(0, 16 + 24 * 3 + 6 + 8 + 4);
  bits.put(0, 6);  // one mapping: type 0, one submap, no coupling
  bits.put(0, 16 + 1 + 1 + 2);
  bits.put(0, 8 * 3);  // the submap's floor 0 and residue 0
  // The field holds the count less one in 6 bits, so the list must have 1 to 64 flags.
  bits.put(static_cast<uint32_t>(vfLongModes.size() - 1), 6);
  for (const bool fLong : vfLongModes) {
    bits.put(fLong ? 1 : 0, 1);
    bits.put(0, 16 + 16 + 8);  // window and transform 0, mapping 0
  }
  bits.put(1, 1);  // framing bit
  return "\x05vorbis" + bits.str;
}

std::string vorbisFile(uint8_t cChannels, uint32_t uRate, uint64_t cSamples) {
  // The identification header has to be alone on the first page. In the audio packet the zero byte
  // is enough: its first bit marks audio, and with a single mode no bits are spent on the mode
  // number.
  return oggPageOf({vorbisIdHeader(cChannels, uRate)}, 2, 0) +
         oggPageOf({vorbisCommentHeader(), vorbisSetupHeader()}, 0, 1) +
         withGranule(oggPageOf({std::string(1, '\0')}, 4, 2), cSamples);
}

std::string withGranule(std::string strPage, uint64_t uGranule) {
  for (size_t i = 0; i < 8; ++i)
    strPage[6 + i] = static_cast<char>(uGranule >> (8 * i) & 0xff);
  return withChecksum(std::move(strPage));
}

std::vector<std::string> oggPagesOf(std::string_view svFile) {
  std::vector<std::string> vstrPages;
  while (svFile.size() >= 27 && svFile.substr(0, 4) == "OggS") {
    const size_t cSegments = static_cast<unsigned char>(svFile[26]);
    size_t cbPage = 27 + cSegments;
    // If the file ends inside the lacing table, the loop stops early; cbPage is then already
    // beyond the file's size, and the check below drops the page.
    for (size_t i = 0; i < cSegments && 27 + i < svFile.size(); ++i)
      cbPage += static_cast<unsigned char>(svFile[27 + i]);
    if (cbPage > svFile.size())
      break;
    vstrPages.emplace_back(svFile.substr(0, cbPage));
    svFile.remove_prefix(cbPage);
  }
  return vstrPages;
}

std::vector<std::string> oggPacketsOf(std::string_view svFile) {
  std::vector<std::string> vstrPackets;
  // Kept across pages, so that a packet whose last segment on a page is 255 bytes long goes on
  // with the next page. One still open at the end of the file is not returned.
  std::string strPacket;
  for (const std::string& strPage : oggPagesOf(svFile)) {
    const size_t cSegments = static_cast<unsigned char>(strPage[26]);
    size_t ich = 27 + cSegments;
    for (size_t i = 0; i < cSegments; ++i) {
      const size_t cb = static_cast<unsigned char>(strPage[27 + i]);
      strPacket.append(strPage, ich, cb);
      ich += cb;
      if (cb < 255) {
        vstrPackets.push_back(strPacket);
        strPacket.clear();
      }
    }
  }
  return vstrPackets;
}

std::string oggPagesLaid(const std::vector<std::string>& vstrPackets,
                         const std::vector<size_t>& vcSegments, uint32_t uSerial) {
  std::string strLacing;
  std::string strBody;
  for (const std::string& strPacket : vstrPackets) {
    // The same lacing as in oggPage, by division: 510 bytes give 255, 255, 0. All packets are
    // strung together first, and the loop below cuts the result into pages without regard to where
    // packets end.
    strLacing += std::string(strPacket.size() / 255, '\xff');
    strLacing += static_cast<char>(strPacket.size() % 255);
    strBody += strPacket;
  }
  std::string strFile;
  size_t iSegment = 0;
  size_t ichBody = 0;
  bool fContinued = false;
  // The test on iPage gives one page without segments when there are no packets at all.
  for (size_t iPage = 0; iSegment < strLacing.size() || iPage == 0; ++iPage) {
    size_t cSegments = strLacing.size() - iSegment;
    if (iPage < vcSegments.size())
      cSegments = std::min(cSegments, vcSegments[iPage]);
    cSegments = std::min<size_t>(cSegments, 255);
    const std::string strSegments = strLacing.substr(iSegment, cSegments);
    size_t cbBody = 0;
    // Through unsigned char, since a plain char may be signed and would count '\xff' as -1.
    for (const char ch : strSegments)
      cbBody += static_cast<unsigned char>(ch);
    std::string strPage("OggS\0", 5);
    strPage += static_cast<char>((iPage == 0 ? 2 : 0) | (fContinued ? 1 : 0));
    strPage += std::string(8 + 12, '\0');
    putLittleEndian32(&strPage, 14, uSerial);
    putLittleEndian32(&strPage, 18, static_cast<uint32_t>(iPage));
    strPage += static_cast<char>(cSegments);
    strPage += strSegments + strBody.substr(ichBody, cbBody);
    strFile += withChecksum(strPage);
    // A page that ends in a full segment has cut a packet, so the next page gets the continued
    // flag, 1.
    fContinued = !strSegments.empty() && strSegments.back() == '\xff';
    iSegment += cSegments;
    ichBody += cbBody;
  }
  return strFile;
}

std::string withChecksum(std::string strPage) {
  putLittleEndian32(&strPage, 22, oggChecksum(strPage));
  return strPage;
}
