#include "ogg_check.h"

#include <algorithm>
#include <cstring>

#include "bytes.h"
#include "ogg_crc.h"

namespace {

constexpr size_t kcbPageHeader = 27;
constexpr size_t kcbId3Header = 10;
constexpr size_t kcbVorbisId = 30;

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

uint32_t bitsAt(const char* pch, size_t iBit, unsigned cBits) {
  uint32_t u = 0;
  for (unsigned i = 0; i < cBits; ++i, ++iBit)
    u |= static_cast<uint32_t>(static_cast<uint8_t>(pch[iBit / 8]) >> (iBit % 8) & 1) << i;
  return u;
}

// The modes, the last thing in the setup header, read back from its framing
// bit: each mode is a block flag, two 16-bit zeros and a mapping number below
// 64, and before them stands their count less one in 6 bits. The largest count
// that fits is taken. False when none does.
bool readModes(OggCheck* p) {
  const char* pch = p->achSetupTail;
  const size_t cb = p->cbSetupTail;
  if (cb == 0 || pch[cb - 1] == 0)
    return false;
  size_t iFraming = cb * 8 - 1;
  while ((static_cast<uint8_t>(pch[iFraming / 8]) >> (iFraming % 8) & 1) == 0)
    --iFraming;
  unsigned cModes = 0;
  for (unsigned k = 1; k <= 64 && iFraming >= 41 * k + 6; ++k) {
    const size_t iMode = iFraming - 41 * k;
    if (bitsAt(pch, iMode + 1, 16) != 0 || bitsAt(pch, iMode + 17, 16) != 0 ||
        bitsAt(pch, iMode + 33, 8) >= 64)
      break;
    if (bitsAt(pch, iMode - 6, 6) + 1 == k)
      cModes = k;
  }
  if (cModes == 0)
    return false;
  p->cModes = static_cast<uint8_t>(cModes);
  p->cModeBits = 0;
  while ((cModes - 1) >> p->cModeBits != 0)
    ++p->cModeBits;
  p->ufLongModes = 0;
  for (unsigned m = 0; m < cModes; ++m)
    p->ufLongModes |= static_cast<uint64_t>(bitsAt(pch, iFraming - 41 * (cModes - m), 1)) << m;
  return true;
}

// An audio packet as the decoder starts on it: the type bit clear, the mode
// number there and one of the setup's, the two window bits of a long block.
bool isAudioPacketTaken(const OggCheck& c) {
  const size_t cBits = size_t{c.cbPacket} * 8;
  const uint32_t u = static_cast<uint8_t>(c.achPacketStart[0]) |
                     static_cast<uint32_t>(static_cast<uint8_t>(c.achPacketStart[1])) << 8;
  if (cBits < 1 + size_t{c.cModeBits} || (u & 1) != 0)
    return false;
  const uint32_t uMode = u >> 1 & ((1u << c.cModeBits) - 1);
  if (uMode >= c.cModes)
    return false;
  return (c.ufLongModes >> uMode & 1) == 0 || cBits >= 3 + size_t{c.cModeBits};
}

void endPacket(OggCheck* p) {
  p->fInPacket = false;
  const std::string_view svStart(p->achPacketStart, std::min<size_t>(p->cbPacket, 32));
  bool fTaken = true;
  switch (p->iPacket) {
    case 0:
      p->verdict.cChannels = vorbisChannelsOf(svStart);
      fTaken = p->verdict.cChannels != 0;
      if (fTaken)
        p->verdict.uRate = littleEndian32(svStart, 12);
      break;
    case 1: fTaken = startsWith(svStart, "\x03vorbis"); break;
    case 2:
      // More than two channels never play, whatever the setup holds.
      if (startsWith(svStart, "\x05vorbis") && p->verdict.cChannels > 2) {
        decide(p, OggFinding::kChannels);
        return;
      }
      fTaken = startsWith(svStart, "\x05vorbis") && readModes(p);
      break;
    default: fTaken = isAudioPacketTaken(*p); break;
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
    p->cbSetupTail = 0;
  }
  if (p->cbPacket < sizeof p->achPacketStart) {
    const size_t cb = std::min(sv.size(), sizeof p->achPacketStart - p->cbPacket);
    std::memcpy(p->achPacketStart + p->cbPacket, sv.data(), cb);
  }
  p->cbPacket += static_cast<uint32_t>(std::min<size_t>(sv.size(), UINT32_MAX - p->cbPacket));
  if (p->iPacket == 2) {
    // Only the end of the setup header is read, where the modes are.
    constexpr size_t kcbTail = sizeof p->achSetupTail;
    if (sv.size() >= kcbTail) {
      std::memcpy(p->achSetupTail, sv.data() + sv.size() - kcbTail, kcbTail);
      p->cbSetupTail = kcbTail;
    } else {
      const size_t cbKeep = std::min<size_t>(p->cbSetupTail, kcbTail - sv.size());
      std::memmove(p->achSetupTail, p->achSetupTail + p->cbSetupTail - cbKeep, cbKeep);
      std::memcpy(p->achSetupTail + cbKeep, sv.data(), sv.size());
      p->cbSetupTail = static_cast<uint16_t>(cbKeep + sv.size());
    }
  }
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
  } else if (uSerial != p->uSerial || fBos) {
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

uint8_t vorbisChannelsOf(std::string_view sv) {
  if (sv.size() < kcbVorbisId || !startsWith(sv, "\x01vorbis"))
    return 0;
  const uint8_t cChannels = byteAt(sv, 11);
  const uint8_t uSmall = byteAt(sv, 28) & 0x0f;
  const uint8_t uLarge = byteAt(sv, 28) >> 4;
  if (littleEndian32(sv, 7) != 0 || littleEndian32(sv, 12) == 0 || uSmall < 6 || uLarge > 13 ||
      uSmall > uLarge || (byteAt(sv, 29) & 1) == 0)
    return 0;
  return cChannels;
}

uint64_t secondsOf(const OggVerdict& verdict) {
  return verdict.uRate == 0 ? 0 : verdict.cSamples / verdict.uRate;
}

void startOggCheck(OggCheck* p) {
  std::string strCarry = std::move(p->strCarry);
  strCarry.clear();
  *p = OggCheck();
  p->strCarry = std::move(strCarry);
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
