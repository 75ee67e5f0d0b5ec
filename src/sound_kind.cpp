#include "sound_kind.h"

namespace {

uint8_t byteAt(std::string_view sv, size_t ich) {
  return static_cast<uint8_t>(sv[ich]);
}

uint32_t littleEndian32(std::string_view sv, size_t ich) {
  return static_cast<uint32_t>(byteAt(sv, ich)) | static_cast<uint32_t>(byteAt(sv, ich + 1)) << 8 |
         static_cast<uint32_t>(byteAt(sv, ich + 2)) << 16 |
         static_cast<uint32_t>(byteAt(sv, ich + 3)) << 24;
}

bool startsWith(std::string_view sv, std::string_view svPrefix, size_t ich = 0) {
  return sv.size() >= ich + svPrefix.size() && sv.compare(ich, svPrefix.size(), svPrefix) == 0;
}

// The Ogg page checksum: CRC-32 with the polynomial 0x04c11db7, most significant
// bit first, starting from 0, with no final inversion.
struct CrcTable {
  uint32_t au[256];
  constexpr CrcTable() : au() {
    for (uint32_t u = 0; u < 256; ++u) {
      uint32_t uCrc = u << 24;
      for (int iBit = 0; iBit < 8; ++iBit)
        uCrc = uCrc & 0x80000000u ? uCrc << 1 ^ 0x04c11db7u : uCrc << 1;
      au[u] = uCrc;
    }
  }
};
constexpr CrcTable kCrcTable;

// The checksum of a page, its own checksum field (bytes 22 to 25) taken as zero.
uint32_t pageCrc(std::string_view svPage) {
  uint32_t uCrc = 0;
  for (size_t ich = 0; ich < svPage.size(); ++ich) {
    const uint8_t b = ich >= 22 && ich < 26 ? 0 : byteAt(svPage, ich);
    uCrc = uCrc << 8 ^ kCrcTable.au[(uCrc >> 24 ^ b) & 0xff];
  }
  return uCrc;
}

// An MPEG audio frame header: eleven bits of sync, then a version, layer,
// bitrate and sample rate that are not the reserved values. Layer "0" with the
// sync's twelfth bit set is an AAC ADTS header instead.
SoundKind kindOfFrameSync(std::string_view sv) {
  if (sv.size() < 3 || byteAt(sv, 0) != 0xff || (byteAt(sv, 1) & 0xe0) != 0xe0)
    return SoundKind::kNotAudio;
  const uint8_t uVersion = (byteAt(sv, 1) >> 3) & 3;
  const uint8_t uLayer = (byteAt(sv, 1) >> 1) & 3;
  if ((byteAt(sv, 1) & 0xf6) == 0xf0)
    return SoundKind::kAac;
  const uint8_t uBitrate = byteAt(sv, 2) >> 4;
  const uint8_t uRate = (byteAt(sv, 2) >> 2) & 3;
  if (uVersion != 1 && uLayer != 0 && uBitrate != 15 && uRate != 3)
    return SoundKind::kMp3;
  return SoundKind::kNotAudio;
}

// The Vorbis identification header: packet type 1, "vorbis", version 0, the
// channel count, the sample rate, three bitrates, the two block sizes (each a
// power of two from 64 to 8192, the first no larger), and the framing bit.
constexpr size_t kcbVorbisId = 30;

SoundFacts vorbisFacts(std::string_view svPacket) {
  if (svPacket.size() < kcbVorbisId)
    return {SoundKind::kDamaged, 0};
  const uint8_t cChannels = byteAt(svPacket, 11);
  const uint8_t uBlocks = byteAt(svPacket, 28);
  const uint8_t uSmall = uBlocks & 0x0f;
  const uint8_t uLarge = uBlocks >> 4;
  if (littleEndian32(svPacket, 7) != 0 || cChannels == 0 || littleEndian32(svPacket, 12) == 0 ||
      uSmall < 6 || uLarge > 13 || uSmall > uLarge || (byteAt(svPacket, 29) & 1) == 0)
    return {SoundKind::kDamaged, 0};
  return {SoundKind::kVorbis, cChannels};
}

// An Ogg stream: the first page's header (capture pattern, version 0, the flag
// of a stream's first page and no other but the last-page flag, the segment
// table), then the packet that names the codec.
SoundFacts oggFacts(std::string_view sv) {
  constexpr size_t kcbPageHeader = 27;
  if (sv.size() < kcbPageHeader)
    return {SoundKind::kDamaged, 0};
  const uint8_t uType = byteAt(sv, 5);
  if (byteAt(sv, 4) != 0 || (uType & ~0x04) != 0x02)
    return {SoundKind::kDamaged, 0};
  const size_t cSegments = byteAt(sv, 26);
  if (sv.size() < kcbPageHeader + cSegments)
    return {SoundKind::kDamaged, 0};
  size_t cbBody = 0;
  size_t cbFirstPacket = 0;
  bool fFirstPacketEnded = false;
  for (size_t iSegment = 0; iSegment < cSegments; ++iSegment) {
    const uint8_t cbSegment = byteAt(sv, kcbPageHeader + iSegment);
    cbBody += cbSegment;
    if (!fFirstPacketEnded)
      cbFirstPacket += cbSegment;
    fFirstPacketEnded = fFirstPacketEnded || cbSegment < 255;
  }
  const size_t ichBody = kcbPageHeader + cSegments;
  const std::string_view svBody = sv.substr(ichBody);
  const std::string_view svPacket = svBody.substr(0, cbFirstPacket);

  if (startsWith(svPacket, "\x01vorbis")) {
    // The identification header stands alone on the first page, so the whole
    // page is there to check.
    if (sv.size() < ichBody + cbBody ||
        pageCrc(sv.substr(0, ichBody + cbBody)) != littleEndian32(sv, 22))
      return {SoundKind::kDamaged, 0};
    return vorbisFacts(svPacket);
  }
  if (startsWith(svPacket, "OpusHead"))
    return {SoundKind::kOpus, 0};
  if (startsWith(svPacket,
                 "\x7f"
                 "FLAC"))
    return {SoundKind::kFlacInOgg, 0};
  if (startsWith(svPacket, "Speex   "))
    return {SoundKind::kSpeex, 0};
  if (startsWith(svPacket, "\x80theora"))
    return {SoundKind::kTheora, 0};
  // A packet too short to name its codec: the file ends inside the first page.
  if (svPacket.size() < 8 && sv.size() < ichBody + cbBody)
    return {SoundKind::kDamaged, 0};
  return {SoundKind::kOtherOgg, 0};
}

}  // namespace

SoundFacts soundFactsOf(std::string_view sv) {
  if (sv.empty())
    return {SoundKind::kEmpty, 0};
  if (startsWith(sv, "OggS"))
    return oggFacts(sv);
  if (startsWith(sv, "ID3"))
    return {SoundKind::kMp3, 0};
  if ((startsWith(sv, "RIFF") || startsWith(sv, "RIFX") || startsWith(sv, "RF64")) &&
      startsWith(sv, "WAVE", 8))
    return {SoundKind::kWav, 0};
  if (startsWith(sv, "fLaC"))
    return {SoundKind::kFlac, 0};
  if (startsWith(sv, "ftyp", 4))
    return {SoundKind::kM4a, 0};
  if (startsWith(sv, "FORM") && (startsWith(sv, "AIFF", 8) || startsWith(sv, "AIFC", 8)))
    return {SoundKind::kAiff, 0};
  if (startsWith(sv, "\x1a\x45\xdf\xa3"))
    return {SoundKind::kWebm, 0};
  if (startsWith(sv, std::string_view("\x00\x05\x16\x07", 4)))
    return {SoundKind::kAppleDouble, 0};
  // Sounds that the game does not play either, and that are audio all the same:
  // "not audio" would not be true of them.
  if (startsWith(sv, ".snd") || startsWith(sv, "Creative Voice File\x1a") ||
      startsWith(sv, "caff") || startsWith(sv, "riff\x2e\x91\xcf\x11") ||
      (startsWith(sv, "FORM") && startsWith(sv, "8SVX", 8)) || startsWith(sv, "MThd") ||
      startsWith(sv, "#!AMR") || startsWith(sv, "MAC ") || startsWith(sv, "wvpk") ||
      startsWith(sv, "MPCK") || startsWith(sv, "\x30\x26\xb2\x75\x8e\x66\xcf\x11"))
    return {SoundKind::kOtherAudio, 0};
  return {kindOfFrameSync(sv), 0};
}

const char* soundKindText(SoundKind kind) {
  switch (kind) {
    case SoundKind::kVorbis: return "Ogg Vorbis";
    case SoundKind::kEmpty: return "empty";
    case SoundKind::kMp3: return "MP3";
    case SoundKind::kWav: return "WAV";
    case SoundKind::kFlac: return "FLAC";
    case SoundKind::kM4a: return "M4A";
    case SoundKind::kAac: return "AAC";
    case SoundKind::kAiff: return "AIFF";
    case SoundKind::kWebm: return "WebM";
    case SoundKind::kAppleDouble: return "macOS metadata, not the sound";
    case SoundKind::kOpus: return "Opus";
    case SoundKind::kFlacInOgg: return "FLAC in Ogg";
    case SoundKind::kSpeex: return "Speex";
    case SoundKind::kTheora: return "Theora video";
    case SoundKind::kOtherOgg: return "Ogg, not Vorbis";
    case SoundKind::kDamaged: return "damaged";
    case SoundKind::kOtherAudio: return "audio of another kind";
    case SoundKind::kNotAudio: return "not audio";
  }
  return "not audio";
}
