#include "sound_length.h"

#include <string>

#include "bytes.h"

namespace {

constexpr int64_t kUnknown = -1;

bool startsWith(std::string_view sv, std::string_view svPrefix, size_t ich = 0) {
  return sv.size() >= ich + svPrefix.size() && sv.compare(ich, svPrefix.size(), svPrefix) == 0;
}

uint32_t bigEndian32(std::string_view sv, size_t ich) {
  return static_cast<uint32_t>(byteAt(sv, ich)) << 24 |
         static_cast<uint32_t>(byteAt(sv, ich + 1)) << 16 |
         static_cast<uint32_t>(byteAt(sv, ich + 2)) << 8 |
         static_cast<uint32_t>(byteAt(sv, ich + 3));
}

uint64_t littleEndian64(std::string_view sv, size_t ich) {
  return static_cast<uint64_t>(littleEndian32(sv, ich)) |
         static_cast<uint64_t>(littleEndian32(sv, ich + 4)) << 32;
}

int64_t millisecondsOfSamples(uint64_t cSamples, uint32_t uRate) {
  if (uRate == 0 || cSamples > UINT64_MAX / 1000)
    return kUnknown;
  return static_cast<int64_t>(cSamples * 1000 / uRate);
}

// WAV: the data chunk's size over the fmt chunk's bytes a second. A data size
// that a recorder left unset or too large is what the file holds after it.
int64_t wavLength(std::string_view sv, uint64_t cbFile) {
  uint32_t cbPerSecond = 0;
  for (size_t ich = 12; ich + 8 <= sv.size();) {
    const uint32_t cbChunk = littleEndian32(sv, ich + 4);
    if (startsWith(sv, "fmt ", ich) && cbChunk >= 16 && ich + 8 + 16 <= sv.size())
      cbPerSecond = littleEndian32(sv, ich + 8 + 8);
    if (startsWith(sv, "data", ich)) {
      if (cbPerSecond == 0)
        return kUnknown;
      const uint64_t cbLeft = cbFile - (ich + 8);
      const uint64_t cbData = cbChunk > cbLeft ? cbLeft : cbChunk;
      return static_cast<int64_t>(cbData * 1000 / cbPerSecond);
    }
    // Chunks are padded to an even size.
    ich += 8 + static_cast<size_t>(cbChunk) + (cbChunk & 1);
  }
  return kUnknown;
}

// FLAC: STREAMINFO, the first metadata block, holds the rate (20 bits) and the
// total samples (36 bits) ten bytes into its data; 0 total samples is unknown.
int64_t flacLength(std::string_view sv) {
  constexpr size_t kichInfo = 8 + 10;
  if (sv.size() < kichInfo + 8 || (byteAt(sv, 4) & 0x7f) != 0)
    return kUnknown;
  const uint32_t uRate = static_cast<uint32_t>(byteAt(sv, kichInfo)) << 12 |
                         static_cast<uint32_t>(byteAt(sv, kichInfo + 1)) << 4 |
                         static_cast<uint32_t>(byteAt(sv, kichInfo + 2)) >> 4;
  const uint64_t cSamples =
      static_cast<uint64_t>(byteAt(sv, kichInfo + 3) & 0x0f) << 32 | bigEndian32(sv, kichInfo + 4);
  return cSamples == 0 ? kUnknown : millisecondsOfSamples(cSamples, uRate);
}

// MP3: after an ID3v2 tag, the first frame header; its Xing or Info header
// (LAME writes one into the first frame) or a VBRI header counts the frames,
// else a constant bitrate tells the length from the bytes that follow.
int64_t mp3Length(std::string_view sv, uint64_t cbFile) {
  size_t ich = 0;
  if (startsWith(sv, "ID3") && sv.size() >= 10) {
    const size_t cbTag = static_cast<size_t>(byteAt(sv, 6) & 0x7f) << 21 |
                         static_cast<size_t>(byteAt(sv, 7) & 0x7f) << 14 |
                         static_cast<size_t>(byteAt(sv, 8) & 0x7f) << 7 |
                         static_cast<size_t>(byteAt(sv, 9) & 0x7f);
    ich = 10 + cbTag + ((byteAt(sv, 5) & 0x10) != 0 ? 10 : 0);
  }
  if (ich + 4 > sv.size() || byteAt(sv, ich) != 0xff || (byteAt(sv, ich + 1) & 0xe0) != 0xe0)
    return kUnknown;
  const uint8_t uVersion = (byteAt(sv, ich + 1) >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
  const uint8_t uLayer = (byteAt(sv, ich + 1) >> 1) & 3;    // 1: III, 2: II, 3: I
  const uint8_t iBitrate = byteAt(sv, ich + 2) >> 4;
  const uint8_t iRate = (byteAt(sv, ich + 2) >> 2) & 3;
  const bool fMono = (byteAt(sv, ich + 3) >> 6) == 3;
  if (uVersion == 1 || uLayer == 0 || iBitrate == 0 || iBitrate == 15 || iRate == 3)
    return kUnknown;
  static constexpr uint32_t kauRates[3] = {44100, 48000, 32000};
  const uint32_t uRate = kauRates[iRate] >> (uVersion == 3 ? 0 : uVersion == 2 ? 1 : 2);
  static constexpr uint16_t kauKbps[2][3][15] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  const int iLayer = 3 - uLayer;  // 0: I, 1: II, 2: III
  const uint32_t uKbps = kauKbps[uVersion == 3 ? 0 : 1][iLayer][iBitrate];
  const uint32_t cSamplesPerFrame = iLayer == 0 ? 384 : (iLayer == 1 || uVersion == 3) ? 1152 : 576;
  // The Xing or Info header stands behind the side information.
  const size_t cbSide = uVersion == 3 ? (fMono ? 17 : 32) : (fMono ? 9 : 17);
  const size_t ichXing = ich + 4 + cbSide;
  if ((startsWith(sv, "Xing", ichXing) || startsWith(sv, "Info", ichXing)) &&
      ichXing + 12 <= sv.size() && (bigEndian32(sv, ichXing + 4) & 1) != 0)
    return millisecondsOfSamples(
        static_cast<uint64_t>(bigEndian32(sv, ichXing + 8)) * cSamplesPerFrame, uRate);
  const size_t ichVbri = ich + 4 + 32;
  if (startsWith(sv, "VBRI", ichVbri) && ichVbri + 18 <= sv.size())
    return millisecondsOfSamples(
        static_cast<uint64_t>(bigEndian32(sv, ichVbri + 14)) * cSamplesPerFrame, uRate);
  if (cbFile <= ich)
    return kUnknown;
  return static_cast<int64_t>((cbFile - ich) * 8 / uKbps);
}

// Ogg Vorbis: the identification header's rate, on the first page, and the
// granule position of the last page, the last "OggS" of the file's end.
int64_t vorbisLength(std::string_view svStart, std::string_view svEnd) {
  constexpr size_t kcbPageHeader = 27;
  if (svStart.size() < kcbPageHeader)
    return kUnknown;
  const size_t ichPacket = kcbPageHeader + byteAt(svStart, 26);
  if (!startsWith(svStart, "\x01vorbis", ichPacket) || svStart.size() < ichPacket + 16)
    return kUnknown;
  const uint32_t uRate = littleEndian32(svStart, ichPacket + 12);
  for (size_t ich = svEnd.rfind("OggS"); ich != std::string_view::npos && ich > 0;
       ich = svEnd.rfind("OggS", ich - 1)) {
    if (ich + kcbPageHeader <= svEnd.size() && byteAt(svEnd, ich + 4) == 0) {
      const uint64_t uGranule = littleEndian64(svEnd, ich + 6);
      return uGranule == UINT64_MAX ? kUnknown : millisecondsOfSamples(uGranule, uRate);
    }
  }
  if (startsWith(svEnd, "OggS") && svEnd.size() >= kcbPageHeader && byteAt(svEnd, 4) == 0)
    return millisecondsOfSamples(littleEndian64(svEnd, 6), uRate);
  return kUnknown;
}

}  // namespace

int64_t millisecondsOf(std::string_view svStart, std::string_view svEnd, uint64_t cbFile) {
  if (startsWith(svStart, "RIFF") && startsWith(svStart, "WAVE", 8))
    return wavLength(svStart, cbFile);
  if (startsWith(svStart, "fLaC"))
    return flacLength(svStart);
  if (startsWith(svStart, "OggS"))
    return vorbisLength(svStart, svEnd);
  return mp3Length(svStart, cbFile);
}
