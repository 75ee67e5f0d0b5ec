#include "ogg_pages.h"

#include <utility>

namespace {

void putLittleEndian32(std::string* pstr, size_t ich, uint32_t u) {
  for (int iByte = 0; iByte < 4; ++iByte)
    (*pstr)[ich + static_cast<size_t>(iByte)] = static_cast<char>(u >> (8 * iByte) & 0xff);
}

}  // namespace

uint32_t oggChecksum(std::string_view svPage) {
  uint32_t uCrc = 0;
  for (size_t ich = 0; ich < svPage.size(); ++ich) {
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
  for (; cbLeft >= 255; cbLeft -= 255)
    strLacing += static_cast<char>(255);
  strLacing += static_cast<char>(cbLeft);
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
  putLittleEndian32(&strPage, 14, uSerial);
  putLittleEndian32(&strPage, 18, iPage);
  std::string strLacing;
  std::string strBody;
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
  return std::string("\x03vorbis\0\0\0\0\0\0\0\0\x01", 16);
}

std::string vorbisSetupHeader() {
  // After "\x05vorbis": the mode count less one (6 bits, 0), the mode (block
  // flag 0, window and transform types 0, mapping 0: 41 bits), the framing bit.
  // 47 zero bits and a one fill six bytes.
  return std::string("\x05vorbis\0\0\0\0\0\x80", 13);
}

std::string vorbisFile(uint8_t cChannels, uint32_t uRate, uint64_t cSamples) {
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
    for (size_t i = 0; i < cSegments && 27 + i < svFile.size(); ++i)
      cbPage += static_cast<unsigned char>(svFile[27 + i]);
    if (cbPage > svFile.size())
      break;
    vstrPages.emplace_back(svFile.substr(0, cbPage));
    svFile.remove_prefix(cbPage);
  }
  return vstrPages;
}

std::string withChecksum(std::string strPage) {
  putLittleEndian32(&strPage, 22, oggChecksum(strPage));
  return strPage;
}
