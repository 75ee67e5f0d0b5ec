#include "sound_kind.h"

#include <algorithm>
#include <cstdint>

#include "bytes.h"
#include "ogg_crc.h"

namespace {

// The size is tested first because string_view::compare throws when ich lies beyond the end; a
// short input is simply no match.
bool startsWith(std::string_view sv, std::string_view svPrefix, size_t ich = 0) {
  return sv.size() >= ich + svPrefix.size() && sv.compare(ich, svPrefix.size(), svPrefix) == 0;
}

// An MPEG audio frame header: eleven bits of sync, then a version, layer,
// bitrate and sample rate that are not the reserved values. Layer "0" with the
// sync's twelfth bit set is an AAC ADTS header instead.
SoundKind kindOfFrameSync(std::string_view sv) {
  if (sv.size() < 3 || byteAt(sv, 0) != 0xff || (byteAt(sv, 1) & 0xe0) != 0xe0)
    return SoundKind::kNotAudio;
  const uint8_t uVersion = (byteAt(sv, 1) >> 3) & 3;
  const uint8_t uLayer = (byteAt(sv, 1) >> 1) & 3;
  // The mask drops the version bit (0x08) and the checksum bit (0x01), so f0, f1, f8 and f9 all
  // pass: 0xf1 & 0xf6 is 0xf0.
  if ((byteAt(sv, 1) & 0xf6) == 0xf0)
    return SoundKind::kAac;
  const uint8_t uBitrate = byteAt(sv, 2) >> 4;
  const uint8_t uRate = (byteAt(sv, 2) >> 2) & 3;
  // For ff fb 90 the version is 3, the layer 1, the bitrate 9 and the rate 0, so it passes; with
  // eb as the second byte the version is 1, which is reserved.
  if (uVersion != 1 && uLayer != 0 && uBitrate != 15 && uRate != 3)
    return SoundKind::kMp3;
  return SoundKind::kNotAudio;
}

SoundFacts vorbisFacts(std::string_view svPacket) {
  // A count of 0 stands for a header that cannot be used, so a damaged result carries 0 channels
  // as well.
  const uint8_t cChannels = vorbisChannelsOf(svPacket);
  return {cChannels == 0 ? SoundKind::kDamaged : SoundKind::kVorbis, cChannels};
}

// An Ogg stream: the first page's header (capture pattern, version 0, the flag
// of a stream's first page and no other but the last-page flag, the segment
// table), then the packet that names the codec.
SoundFacts oggFacts(std::string_view sv) {
  constexpr size_t kcbPageHeader = 27;
  // Every fixed field read below, up to the segment count in byte 26, lies within these 27 bytes.
  if (sv.size() < kcbPageHeader)
    return {SoundKind::kDamaged, 0};
  const uint8_t uType = byteAt(sv, 5);
  // With the last-page bit masked out, flags 2 and 6 pass, while 0 (not a first page) and 3 (a
  // continued packet) fail.
  if (byteAt(sv, 4) != 0 || (uType & ~0x04) != 0x02)
    return {SoundKind::kDamaged, 0};
  const size_t cSegments = byteAt(sv, 26);
  // The loop below reads the table without further checks, so all of it must be there.
  if (sv.size() < kcbPageHeader + cSegments)
    return {SoundKind::kDamaged, 0};
  size_t cbBody = 0;
  size_t cbFirstPacket = 0;
  bool fFirstPacketEnded = false;
  // A packet ends with its first segment under 255 bytes, and that segment still counts. A table
  // of 255, 45, 10 gives a first packet of 300 bytes and a body of 310. Without a short segment
  // the packet runs to the page's end.
  for (size_t iSegment = 0; iSegment < cSegments; ++iSegment) {
    const uint8_t cbSegment = byteAt(sv, kcbPageHeader + iSegment);
    cbBody += cbSegment;
    if (!fFirstPacketEnded)
      cbFirstPacket += cbSegment;
    fFirstPacketEnded = fFirstPacketEnded || cbSegment < 255;
  }
  const size_t ichBody = kcbPageHeader + cSegments;
  // substr cuts to what is there, so in a shortened file the packet may hold fewer than
  // cbFirstPacket bytes.
  const std::string_view svBody = sv.substr(ichBody);
  const std::string_view svPacket = svBody.substr(0, cbFirstPacket);

  if (startsWith(svPacket, "\x01vorbis")) {
    // The identification header stands alone on the first page, so the whole
    // page is there to check.
    if (sv.size() < ichBody + cbBody ||
        oggPageCrc(sv.substr(0, ichBody + cbBody)) != littleEndian32(sv, 22))
      return {SoundKind::kDamaged, 0};
    return vorbisFacts(svPacket);
  }
  if (startsWith(svPacket, "OpusHead"))
    return {SoundKind::kOpus, 0};
  // The literal is split because F is a hex digit and would otherwise be read as part of the \x7f
  // escape.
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
  // Eight bytes is the length of the longest names above, so with that many present a mismatch is
  // final, even if the page is cut further on.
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
  // A zip, with files in it or empty, which the map maker is to unpack.
  if (startsWith(sv, "PK\x03\x04") || startsWith(sv, "PK\x05\x06"))
    return {SoundKind::kZip, 0};
  return {kindOfFrameSync(sv), 0};
}

bool isJudgedWhole(std::string_view svStart, const SoundFacts& facts) {
  if (startsWith(svStart, "ID3"))
    return true;
  return startsWith(svStart, "OggS") &&
         (facts.kind == SoundKind::kVorbis || facts.kind == SoundKind::kDamaged ||
          facts.kind == SoundKind::kTheora || facts.kind == SoundKind::kOtherOgg);
}

SoundFacts factsOfWhole(const SoundFacts& factsStart, const OggVerdict& verdict) {
  SoundFacts facts{SoundKind::kVorbis, verdict.cChannels, verdict.fEnded,
                   static_cast<uint8_t>(std::min<uint64_t>(secondsOf(verdict), UINT8_MAX))};
  switch (verdict.finding) {
    case OggFinding::kPlays:
    case OggFinding::kChannels: break;
    case OggFinding::kNotOgg:
    case OggFinding::kNotVorbis: return factsStart;
    case OggFinding::kDamaged: facts.kind = SoundKind::kDamaged; break;
    case OggFinding::kCutInHeaders: facts.kind = SoundKind::kCutInHeaders; break;
    case OggFinding::kJoined: facts.kind = SoundKind::kJoined; break;
    case OggFinding::kVideoInside: facts.kind = SoundKind::kVideoInside; break;
    case OggFinding::kPageMissing: facts.kind = SoundKind::kPageMissing; break;
    case OggFinding::kTagAfter: facts.kind = SoundKind::kTagAfter; break;
    case OggFinding::kTagBefore: facts.kind = SoundKind::kTagBefore; break;
  }
  if (facts.kind != SoundKind::kVorbis)
    facts.cChannels = 0;
  return facts;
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
    case SoundKind::kCutInHeaders: return "cut inside its headers";
    case SoundKind::kJoined: return "two sounds joined: the game plays neither";
    case SoundKind::kVideoInside: return "a video stream inside";
    case SoundKind::kPageMissing: return "a page missing";
    case SoundKind::kTagAfter: return "a tag after the sound";
    case SoundKind::kTagBefore: return "a tag before the sound";
    case SoundKind::kZip: return "a zip";
    case SoundKind::kNotAudio: return "not audio";
  }
  return "not audio";
}
