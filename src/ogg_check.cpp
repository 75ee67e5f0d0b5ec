#include "ogg_check.h"

#include <algorithm>
#include <cstring>

#include "bytes.h"
#include "ogg_crc.h"

namespace {

constexpr size_t kcbPageHeader = 27;
constexpr size_t kcbId3Header = 10;

enum Stage : uint8_t { kAtStart, kAfterTag, kAmongPages };

bool startsWith(std::string_view sv, std::string_view svPrefix) {
  return sv.substr(0, svPrefix.size()) == svPrefix;
}

void decide(OggCheck* p, OggFinding finding, uint64_t cbAt = 0) {
  p->verdict.finding = finding;
  p->verdict.cbAt = cbAt;
  p->fDone = true;
}

// How many bytes from svHere on make the next thing to judge: an ID3v2 header
// at the start, or a page. Like the decoder, 27 bytes that do not begin a page
// are judged as they are, and fewer are never looked at.
size_t cbWanted(const OggCheck& c, std::string_view svHere) {
  if (c.uStage == kAtStart && svHere.size() < kcbId3Header)
    return kcbId3Header;
  if (c.uStage == kAtStart && startsWith(svHere, "ID3"))
    return kcbId3Header;
  if (svHere.size() < kcbPageHeader || !startsWith(svHere, "OggS"))
    return kcbPageHeader;
  const size_t cSegments = byteAt(svHere, 26);
  size_t cbPage = kcbPageHeader + cSegments;
  if (svHere.size() < cbPage)
    return cbPage;
  for (size_t i = 0; i < cSegments; ++i)
    cbPage += byteAt(svHere, kcbPageHeader + i);
  return cbPage;
}

bool isVideoStart(std::string_view svPacket) {
  return startsWith(svPacket, "\x80theora") || startsWith(svPacket, "BBCD") ||
         startsWith(svPacket,
                    "\x80"
                    "daala");
}

// An audio packet as the decoder starts on it: the type bit clear, the mode
// number there and one of the setup's, the two window bits of a long block.
bool isAudioPacketTaken(const OggCheck& c) {
  const size_t cBits = size_t{c.cbPacket} * 8;
  const uint32_t u = static_cast<uint8_t>(c.achPacketStart[0]) |
                     static_cast<uint32_t>(static_cast<uint8_t>(c.achPacketStart[1])) << 8;
  const VorbisModes& modes = c.modes;
  if (cBits < 1 + size_t{modes.cModeBits} || (u & 1) != 0)
    return false;
  const uint32_t uMode = u >> 1 & ((1u << modes.cModeBits) - 1);
  if (uMode >= modes.cModes)
    return false;
  return (modes.ufLongModes >> uMode & 1) == 0 || cBits >= 3 + size_t{modes.cModeBits};
}

// The setup header read, or its verdict taken from the last file's when the
// header and what it depends on are the same.
bool isSetupTaken(OggCheck* p) {
  OggCheck::LastSetup& last = p->last;
  if (last.str != p->strSetup || last.cChannels != p->verdict.cChannels ||
      last.uBlockExponents != p->uBlockExponents) {
    last.str = p->strSetup;
    last.cChannels = p->verdict.cChannels;
    last.uBlockExponents = p->uBlockExponents;
    last.fTaken = readVorbisSetup(last.str, last.cChannels, last.uBlockExponents, &last.setup);
  }
  p->modes = last.setup.modes;
  p->fReadAudio = last.fTaken && last.setup.fFailsInAudio;
  return last.fTaken;
}

void endPacket(OggCheck* p) {
  p->fInPacket = false;
  const std::string_view svStart(p->achPacketStart, std::min<size_t>(p->cbPacket, 32));
  bool fTaken = true;
  switch (p->iPacket) {
    case 0:
      p->verdict.cChannels = vorbisChannelsOf(svStart);
      p->uBlockExponents = vorbisBlockExponentsOf(svStart);
      fTaken = p->verdict.cChannels != 0;
      if (fTaken)
        p->verdict.uRate = littleEndian32(svStart, 12);
      break;
    case 1: fTaken = startsWith(svStart, "\x03vorbis") && isCommentTaken(p->comment); break;
    case 2:
      // More than two channels never play, whatever the setup holds.
      if (startsWith(svStart, "\x05vorbis") && p->verdict.cChannels > 2) {
        decide(p, OggFinding::kChannels);
        return;
      }
      fTaken = isSetupTaken(p);
      break;
    default:
      fTaken = isAudioPacketTaken(*p) &&
               (!p->fReadAudio || isAudioPacketDecoded(p->last.setup, p->strAudio, &p->audio));
      break;
  }
  if (!fTaken)
    decide(p, OggFinding::kDamaged, p->cbPacketAt);
  p->iPacket = std::min(p->iPacket + 1, 3u);
}

void addToPacket(OggCheck* p, std::string_view sv, uint64_t cbPageAt) {
  if (!p->fInPacket) {
    p->fInPacket = true;
    p->cbPacket = 0;
    p->cbPacketAt = cbPageAt;
    p->strAudio.clear();
  }
  if (p->cbPacket < sizeof p->achPacketStart) {
    const size_t cb = std::min(sv.size(), sizeof p->achPacketStart - p->cbPacket);
    std::memcpy(p->achPacketStart + p->cbPacket, sv.data(), cb);
  }
  p->cbPacket += static_cast<uint32_t>(std::min<size_t>(sv.size(), UINT32_MAX - p->cbPacket));
  if (p->iPacket == 1)
    feedComment(&p->comment, sv);
  else if (p->iPacket == 2)
    p->strSetup.append(sv.data(), sv.size());
  else if (p->iPacket == 3 && p->fReadAudio)
    p->strAudio.append(sv.data(), sv.size());
}

// Whether the page belongs to the one stream, in its place; decides if not.
bool isPageOfTheStream(OggCheck* p, std::string_view svPage, std::string_view svFirstPacket) {
  const bool fFirst = p->uStage != kAmongPages;
  const bool fBos = (byteAt(svPage, 5) & 2) != 0;
  const uint32_t uSerial = littleEndian32(svPage, 14);
  p->uStage = kAmongPages;
  if (fFirst && !fBos) {
    decide(p, OggFinding::kDamaged, p->cbFed);
    return false;
  }
  const bool fVorbis = fBos && startsWith(svFirstPacket, "\x01vorbis");
  if (fFirst || p->fVideoFirst) {
    // A video stream before the sound: what follows its first page tells
    // whether a sound is beside it.
    if (fFirst && isVideoStart(svFirstPacket))
      p->fVideoFirst = true;
    else if (p->fVideoFirst)
      decide(p, fVorbis ? OggFinding::kVideoInside : OggFinding::kNotVorbis);
    else if (!fVorbis)
      decide(p, OggFinding::kNotVorbis);
    p->uSerial = uSerial;
    if (p->fDone || p->fVideoFirst)
      return false;
  } else if (uSerial != p->uSerial || (fBos && littleEndian32(svPage, 18) != p->iNextPage)) {
    // The first-page flag again, on the page that comes next in the stream,
    // is passed over as the decoder passes over it; on a page numbered from
    // the start again, it begins another sound.
    decide(p, fBos && isVideoStart(svFirstPacket) ? OggFinding::kVideoInside : OggFinding::kJoined);
    return false;
  }
  if (littleEndian32(svPage, 18) != p->iNextPage) {
    decide(p, OggFinding::kPageMissing);
    return false;
  }
  ++p->iNextPage;
  return true;
}

void takePage(OggCheck* p, std::string_view svPage) {
  if (byteAt(svPage, 4) != 0 || oggPageCrc(svPage) != littleEndian32(svPage, 22)) {
    decide(p, OggFinding::kDamaged, p->cbFed);
    return;
  }
  const size_t cSegments = byteAt(svPage, 26);
  const size_t ichBody = kcbPageHeader + cSegments;
  size_t cbFirst = 0;
  for (size_t i = 0; i < cSegments && (i == 0 || byteAt(svPage, 26 + i) == 255); ++i)
    cbFirst += byteAt(svPage, kcbPageHeader + i);
  if (!isPageOfTheStream(p, svPage, svPage.substr(ichBody, cbFirst)))
    return;
  if ((byteAt(svPage, 5) & 4) != 0)
    p->verdict.fEnded = true;
  // All ones: no packet ends on the page.
  const uint64_t uGranule =
      uint64_t{littleEndian32(svPage, 6)} | uint64_t{littleEndian32(svPage, 10)} << 32;
  if (uGranule != UINT64_MAX)
    p->verdict.cSamples = uGranule;
  size_t ich = ichBody;
  for (size_t i = 0; i < cSegments && !p->fDone; ++i) {
    const size_t cb = byteAt(svPage, kcbPageHeader + i);
    addToPacket(p, svPage.substr(ich, cb), p->cbFed);
    ich += cb;
    if (cb < 255)
      endPacket(p);
  }
}

// Judges the bytes that cbWanted asked for.
void takeUnit(OggCheck* p, std::string_view sv) {
  if (p->uStage == kAtStart && startsWith(sv, "ID3")) {
    p->uStage = kAfterTag;
    p->cbSkip = (uint64_t{byteAt(sv, 6) & 0x7fu} << 21 | uint64_t{byteAt(sv, 7) & 0x7fu} << 14 |
                 uint64_t{byteAt(sv, 8) & 0x7fu} << 7 | (byteAt(sv, 9) & 0x7fu)) +
                ((byteAt(sv, 5) & 0x10) != 0 ? kcbId3Header : 0);
  } else if (p->uStage == kAfterTag) {
    decide(p, startsWith(sv, "OggS") ? OggFinding::kTagBefore : OggFinding::kNotOgg);
  } else if (!startsWith(sv, "OggS")) {
    if (p->uStage == kAtStart)
      decide(p, OggFinding::kNotOgg);
    else if (startsWith(sv, "TAG") || startsWith(sv, "APETAGEX") || startsWith(sv, "ID3") ||
             startsWith(sv, "LYRICSBEGIN"))
      decide(p, OggFinding::kTagAfter);
    else
      decide(p, OggFinding::kDamaged, p->cbFed);
  } else {
    takePage(p, sv);
  }
  p->cbFed += sv.size();
}

}  // namespace

uint64_t secondsOf(const OggVerdict& verdict) {
  return verdict.uRate == 0 ? 0 : verdict.cSamples / verdict.uRate;
}

void startOggCheck(OggCheck* p) {
  std::string strCarry = std::move(p->strCarry);
  std::string strSetup = std::move(p->strSetup);
  std::string strAudio = std::move(p->strAudio);
  VorbisAudio audio = std::move(p->audio);
  OggCheck::LastSetup last = std::move(p->last);
  strCarry.clear();
  strSetup.clear();
  startVorbisAudio(&audio);
  *p = OggCheck();
  p->strCarry = std::move(strCarry);
  p->strSetup = std::move(strSetup);
  p->strAudio = std::move(strAudio);
  p->audio = std::move(audio);
  p->last = std::move(last);
}

void feedOggCheck(OggCheck* p, std::string_view sv) {
  while (!p->fDone && !sv.empty()) {
    if (p->cbSkip > 0) {
      const size_t cb = static_cast<size_t>(std::min<uint64_t>(p->cbSkip, sv.size()));
      sv.remove_prefix(cb);
      p->cbSkip -= cb;
      p->cbFed += cb;
    } else if (p->strCarry.empty()) {
      // Whole pages straight from the piece; the rest waits for the next.
      size_t cb;
      while (!p->fDone && (cb = cbWanted(*p, sv)) <= sv.size() && p->cbSkip == 0) {
        takeUnit(p, sv.substr(0, cb));
        sv.remove_prefix(cb);
      }
      if (!p->fDone && p->cbSkip == 0) {
        p->strCarry.assign(sv.data(), sv.size());
        sv = std::string_view();
      }
    } else {
      size_t cb;
      while ((cb = cbWanted(*p, p->strCarry)) > p->strCarry.size() && !sv.empty()) {
        const size_t cbTake = std::min(cb - p->strCarry.size(), sv.size());
        p->strCarry.append(sv.data(), cbTake);
        sv.remove_prefix(cbTake);
      }
      if (cb <= p->strCarry.size()) {
        takeUnit(p, p->strCarry);
        p->strCarry.clear();
      }
    }
  }
}

OggVerdict endOggCheck(const OggCheck& c) {
  if (c.fDone)
    return c.verdict;
  OggVerdict verdict = c.verdict;
  if (c.uStage == kAfterTag || (c.uStage == kAtStart && !startsWith(c.strCarry, "OggS")))
    verdict.finding = OggFinding::kNotOgg;
  else if (c.fVideoFirst)
    verdict.finding = OggFinding::kNotVorbis;
  else if (c.iPacket < 3)
    verdict.finding = OggFinding::kCutInHeaders;
  return verdict;
}
