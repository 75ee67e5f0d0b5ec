#include "vorbis_headers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bytes.h"

namespace {

constexpr size_t kcbVorbisId = 30;
constexpr uint32_t kuCodebookSync = 0x564342;

// The parts of the comment header, in their order.
enum CommentPart : uint8_t { kVendorLength, kCount, kCommentLength, kFraming, kRead };

// A packet read bit by bit, least significant bit first, as Vorbis packs its
// fields: the bytes go into a window of up to 64 bits, from which the fields
// are taken. A read past the end gives 0 and marks the packet short: the
// decoder refuses a header whose fields run past its end.
struct Bits {
  const uint8_t* pb;
  size_t cb;
  size_t ib = 0;         // the next byte to go into the window
  uint64_t uWindow = 0;  // the bits not yet taken, the next one lowest
  unsigned cInWindow = 0;
  bool fPast = false;
};

uint64_t bitsLeft(const Bits& bits) {
  return bits.cInWindow + uint64_t{bits.cb - bits.ib} * 8;
}

void markPast(Bits* p) {
  p->fPast = true;
  p->ib = p->cb;
  p->uWindow = 0;
  p->cInWindow = 0;
}

uint32_t take(Bits* p, unsigned cBits) {
  if (p->cInWindow < cBits) {
    while (p->cInWindow <= 56 && p->ib < p->cb) {
      p->uWindow |= uint64_t{p->pb[p->ib++]} << p->cInWindow;
      p->cInWindow += 8;
    }
    if (p->cInWindow < cBits) {
      markPast(p);
      return 0;
    }
  }
  const uint32_t u = static_cast<uint32_t>(p->uWindow & ((uint64_t{1} << cBits) - 1));
  p->uWindow >>= cBits;
  p->cInWindow -= cBits;
  return u;
}

// Passes over so many bits, or marks the packet short.
void pass(Bits* p, uint64_t cBits) {
  if (bitsLeft(*p) < cBits) {
    markPast(p);
  } else if (cBits <= p->cInWindow) {
    take(p, static_cast<unsigned>(cBits));
  } else {
    cBits -= p->cInWindow;
    p->uWindow = 0;
    p->cInWindow = 0;
    p->ib += static_cast<size_t>(cBits / 8);
    take(p, static_cast<unsigned>(cBits % 8));
  }
}

// The bits that a number up to u needs: 0 for 0, 1 for 1, 2 for 2 and 3, ...
unsigned bitsFor(uint32_t u) {
  unsigned c = 0;
  for (; u != 0; u >>= 1)
    ++c;
  return c;
}

// u to the power cDimensions, or more than uCap when it would pass it.
uint64_t powerCapped(uint64_t u, uint32_t cDimensions, uint64_t uCap) {
  uint64_t uPower = 1;
  for (uint32_t i = 0; i < cDimensions && uPower <= uCap; ++i)
    uPower *= u;
  return uPower;
}

// The values of a lookup of type 1: the largest count whose power of the
// dimensions is no more than the entries.
uint64_t latticeValues(uint32_t cEntries, uint32_t cDimensions) {
  uint64_t u = static_cast<uint64_t>(
      std::floor(std::exp(std::log(static_cast<double>(cEntries)) / cDimensions)));
  while (u > 0 && powerCapped(u, cDimensions, cEntries) > cEntries)
    --u;
  while (powerCapped(u + 1, cDimensions, cEntries) <= cEntries)
    ++u;
  return u;
}

// How full a code of so many bits fills the code space, which 2^32 fills
// exactly: 2^(32 - length) for each entry of a length from 1 to 32.
uint64_t spaceOf(uint32_t cLength) {
  return cLength == 0 || cLength > 32 ? 0 : uint64_t{1} << (32 - cLength);
}

// The leading bits that two codes of 32 bits, aligned left, have in common.
unsigned commonBits(uint32_t u1, uint32_t u2) {
  unsigned c = 0;
  for (uint32_t uDiffer = u1 ^ u2; c < 32 && (uDiffer & 0x80000000u) == 0; uDiffer <<= 1)
    ++c;
  return c;
}

// The nodes that the decoder's tree of a codebook's codes has, not counting the
// leaves: every distinct beginning of a code, the empty one too. The codes are
// given as the Vorbis I format lays it out: each entry in turn gets the lowest
// code of its length that no code before it begins or is begun by. Meant for
// codes that leave part of the code space free (a full code space's tree has
// one node fewer than its codes).
uint64_t treeNodesOf(const std::vector<uint8_t>& vcLengths) {
  uint64_t auNext[33] = {};  // the lowest free code of each length
  std::vector<uint64_t> vuCodes;
  for (const uint8_t cLength : vcLengths) {
    if (cLength == 0)
      continue;
    uint64_t uCode = auNext[cLength];
    if (uCode >> cLength != 0)
      return UINT64_MAX;  // no code of that length left
    vuCodes.push_back(uCode << (32 - cLength) << 6 | cLength);
    // The codes that began with this one, or that it begins, are taken.
    for (unsigned j = cLength; j > 0; --j) {
      if ((auNext[j] & 1) != 0) {
        auNext[j] = j == 1 ? auNext[1] + 1 : auNext[j - 1] << 1;
        break;
      }
      ++auNext[j];
    }
    for (unsigned j = cLength + 1; j <= 32 && auNext[j] >> 1 == uCode; ++j) {
      uCode = auNext[j];
      auNext[j] = auNext[j - 1] << 1;
    }
  }
  // In the codes' order, each adds the beginnings that the one before lacks.
  std::sort(vuCodes.begin(), vuCodes.end());
  uint64_t cNodes = 0;
  uint32_t uBefore = 0;
  for (size_t i = 0; i < vuCodes.size(); ++i) {
    const uint32_t u = static_cast<uint32_t>(vuCodes[i] >> 6);
    const unsigned cLength = static_cast<unsigned>(vuCodes[i] & 63);
    cNodes += i == 0 ? cLength : cLength - 1 - commonBits(u, uBefore);
    uBefore = u;
  }
  return cNodes;
}

// A codebook; *pfValues tells whether it has values to look up, as a
// residue's books must. *pvcLengths is room for the entries' code lengths.
bool readCodebook(Bits* p, bool* pfValues, std::vector<uint8_t>* pvcLengths) {
  if (take(p, 24) != kuCodebookSync)
    return false;
  const uint32_t cDimensions = take(p, 16);
  const uint32_t cEntries = take(p, 24);
  // The entries' code lengths, summed as the space of codes they take, and
  // kept where a tree may need them: an ordered codebook's tree has at most 31
  // nodes more than its codes, which passes the decoder's room only for fewer
  // than 32 entries.
  std::vector<uint8_t>& vcLengths = *pvcLengths;
  vcLengths.clear();
  uint64_t uSpace = 0;
  bool fTooLong = false;
  if (take(p, 1) == 0) {
    // Each entry's length in 5 bits, or, sparse, a flag first and the length
    // only where it is set.
    const bool fSparse = take(p, 1) != 0;
    if (bitsLeft(*p) < uint64_t{cEntries} * (fSparse ? 1 : 5))
      return false;
    vcLengths.resize(cEntries);
    // Lengths of 5 bits are 1 to 32: each takes 2^(31 - its bits) of the space.
    for (uint32_t i = 0; i < cEntries && !p->fPast; ++i) {
      if (!fSparse || take(p, 1) != 0) {
        const uint32_t u = take(p, 5);
        vcLengths[i] = static_cast<uint8_t>(u + 1);
        uSpace += uint64_t{1} << (31 - u);
      }
    }
  } else {
    // Ordered: from a first length up, how many entries have each length.
    uint32_t cLength = take(p, 5) + 1;
    for (uint32_t iEntry = 0; iEntry < cEntries && !p->fPast; ++cLength) {
      const uint32_t c = take(p, bitsFor(cEntries - iEntry));
      if (c > cEntries - iEntry)
        return false;
      fTooLong = fTooLong || (c != 0 && cLength > 32);
      uSpace += spaceOf(cLength) * c;
      iEntry += c;
      if (cEntries < 32 && !fTooLong)
        vcLengths.insert(vcLengths.end(), c, static_cast<uint8_t>(cLength));
    }
  }
  if (fTooLong || uSpace > uint64_t{1} << 32)
    return false;
  // The decoder builds the tree of the codes in room for twice as many nodes
  // as entries, and fails on a tree that needs more: codes that leave part of
  // the code space free, some long (a full code space's tree fits).
  if (uSpace < uint64_t{1} << 32 && !p->fPast && treeNodesOf(vcLengths) > uint64_t{2} * cEntries)
    return false;
  const uint32_t uLookup = take(p, 4);
  if (uLookup > 2)
    return false;
  *pfValues = uLookup != 0;
  if (uLookup != 0) {
    take(p, 32);  // the least value
    take(p, 32);  // the step between values
    const uint32_t cValueBits = take(p, 4) + 1;
    take(p, 1);  // whether the values add up along the dimensions
    if (uLookup == 1 && cDimensions == 0)
      return false;
    const uint64_t cValues =
        uLookup == 1 ? latticeValues(cEntries, cDimensions) : uint64_t{cEntries} * cDimensions;
    pass(p, cValues * cValueBits);
  }
  return !p->fPast;
}

// The floors' facts that the modes are checked against: for floor 1, the bits
// of its range, whose width no block may be narrower than.
struct Floors {
  unsigned c = 0;
  uint8_t acRangeBits[64] = {};  // 0 for floor 0
};

bool readFloor0(Bits* p, unsigned cCodebooks) {
  take(p, 8);   // order
  take(p, 16);  // rate
  take(p, 16);  // bark map size
  take(p, 6);   // amplitude bits
  take(p, 8);   // amplitude offset
  const unsigned cBooks = take(p, 4) + 1;
  for (unsigned i = 0; i < cBooks; ++i) {
    if (take(p, 8) >= cCodebooks)
      return false;
  }
  return !p->fPast;
}

bool readFloor1(Bits* p, unsigned cCodebooks, uint8_t* pcRangeBits) {
  const unsigned cPartitions = take(p, 5);
  uint8_t auClassOf[32];
  int iMostClass = -1;
  for (unsigned i = 0; i < cPartitions; ++i) {
    auClassOf[i] = static_cast<uint8_t>(take(p, 4));
    if (auClassOf[i] > iMostClass)
      iMostClass = auClassOf[i];
  }
  uint8_t acDimensions[16];
  for (int iClass = 0; iClass <= iMostClass; ++iClass) {
    acDimensions[iClass] = static_cast<uint8_t>(take(p, 3) + 1);
    const unsigned cSubclassBits = take(p, 2);
    if (cSubclassBits != 0 && take(p, 8) >= cCodebooks)
      return false;
    for (unsigned j = 0; j < 1u << cSubclassBits; ++j) {
      // A book number one too high, 0 meaning none.
      if (take(p, 8) > cCodebooks)
        return false;
    }
  }
  take(p, 2);  // the multiplier
  *pcRangeBits = static_cast<uint8_t>(take(p, 4));
  for (unsigned i = 0; i < cPartitions; ++i)
    pass(p, uint64_t{acDimensions[auClassOf[i]]} * *pcRangeBits);
  return !p->fPast;
}

// A residue's facts that the modes are checked against: how far into a block's
// values it reaches.
struct Residue {
  uint32_t uType;
  uint32_t uBegin;
  uint32_t uEnd;
  uint32_t cbPartition;
};

bool readResidue(Bits* p, unsigned cCodebooks, const bool* afValues, Residue* pResidue) {
  pResidue->uType = take(p, 16);
  if (pResidue->uType > 2)
    return false;
  pResidue->uBegin = take(p, 24);
  pResidue->uEnd = take(p, 24);
  pResidue->cbPartition = take(p, 24) + 1;
  const unsigned cClassifications = take(p, 6) + 1;
  if (take(p, 8) >= cCodebooks)
    return false;
  unsigned cBooks = 0;
  for (unsigned i = 0; i < cClassifications; ++i) {
    unsigned uCascade = take(p, 3);
    if (take(p, 1) != 0)
      uCascade |= take(p, 5) << 3;
    for (; uCascade != 0; uCascade &= uCascade - 1)
      ++cBooks;
  }
  // The decoder fails on a residue book without values.
  for (unsigned i = 0; i < cBooks; ++i) {
    const uint32_t iBook = take(p, 8);
    if (iBook >= cCodebooks || !afValues[iBook])
      return false;
  }
  return !p->fPast;
}

// Whether the residue stays within a block of 2^uExponent samples: its
// partitions, from its beginning on, end within the block's samples (in each
// channel; all channels' together for type 2). The decoder keeps that much
// room: a residue that reaches past it fails as soon as its last partitions
// hold values.
bool isResidueWithin(const Residue& r, unsigned uExponent, uint8_t cChannels) {
  const uint64_t cValues = (uint64_t{1} << uExponent) * (r.uType == 2 ? cChannels : 1);
  if (r.uEnd <= r.uBegin)
    return true;
  const uint64_t uReach = r.uBegin + uint64_t{(r.uEnd - r.uBegin) / r.cbPartition} * r.cbPartition;
  return uReach <= cValues;
}

// A mapping; the floors and residues that its submaps use go to *pufFloors and
// *pufResidues (bit f: floor f).
bool readMapping(Bits* p, uint8_t cChannels, unsigned cTimes, unsigned cFloors, unsigned cResidues,
                 uint64_t* pufFloors, uint64_t* pufResidues) {
  if (take(p, 16) != 0)
    return false;
  const unsigned cSubmaps = take(p, 1) != 0 ? take(p, 4) + 1 : 1;
  if (take(p, 1) != 0) {
    const unsigned cSteps = take(p, 8) + 1;
    const unsigned cChannelBits = bitsFor(cChannels - 1u);
    for (unsigned i = 0; i < cSteps; ++i) {
      const uint32_t iMagnitude = take(p, cChannelBits);
      const uint32_t iAngle = take(p, cChannelBits);
      if (iMagnitude == iAngle || iMagnitude >= cChannels || iAngle >= cChannels)
        return false;
    }
  }
  if (take(p, 2) != 0)
    return false;
  if (cSubmaps > 1) {
    for (unsigned i = 0; i < cChannels; ++i) {
      if (take(p, 4) >= cSubmaps)
        return false;
    }
  }
  *pufFloors = 0;
  *pufResidues = 0;
  for (unsigned i = 0; i < cSubmaps; ++i) {
    // A time placeholder's number, unused by the format, yet one of them for
    // the decoder.
    if (take(p, 8) >= cTimes)
      return false;
    const uint32_t iFloor = take(p, 8);
    const uint32_t iResidue = take(p, 8);
    if (iFloor >= cFloors || iResidue >= cResidues)
      return false;
    *pufFloors |= uint64_t{1} << iFloor;
    *pufResidues |= uint64_t{1} << iResidue;
  }
  return !p->fPast;
}

}  // namespace

uint8_t vorbisChannelsOf(std::string_view sv) {
  if (sv.size() < kcbVorbisId || sv.substr(0, 7) != std::string_view("\x01vorbis", 7))
    return 0;
  const uint8_t cChannels = byteAt(sv, 11);
  const uint32_t uRate = littleEndian32(sv, 12);
  const uint8_t uShort = byteAt(sv, 28) & 0x0f;
  const uint8_t uLong = byteAt(sv, 28) >> 4;
  if (littleEndian32(sv, 7) != 0 || uRate == 0 || uRate >= 0x80000000u || uShort < 3 ||
      uShort > uLong || (byteAt(sv, 29) & 1) == 0)
    return 0;
  return cChannels;
}

uint8_t vorbisBlockExponentsOf(std::string_view sv) {
  return byteAt(sv, 28);
}

void feedComment(CommentReader* p, std::string_view sv) {
  while (!sv.empty() && p->uPart != kRead && !p->fRefused) {
    if (p->cbSkip > 0) {
      const size_t cb = p->cbSkip < sv.size() ? static_cast<size_t>(p->cbSkip) : sv.size();
      sv.remove_prefix(cb);
      p->cbSkip -= cb;
      continue;
    }
    if (p->uPart == kFraming) {
      p->fFramed = (byteAt(sv, 0) & 1) != 0;
      p->uPart = kRead;
      break;
    }
    p->uField |= static_cast<uint32_t>(byteAt(sv, 0)) << (8 * p->cbField);
    sv.remove_prefix(1);
    if (++p->cbField < 4)
      continue;
    const uint32_t u = p->uField;
    p->cbField = 0;
    p->uField = 0;
    if (u >= 0x80000000u) {
      p->fRefused = true;
    } else if (p->uPart == kCount) {
      p->cLeft = u;
      p->uPart = u == 0 ? kFraming : kCommentLength;
    } else {
      p->cbSkip = u;
      if (p->uPart == kVendorLength)
        p->uPart = kCount;
      else if (--p->cLeft == 0)
        p->uPart = kFraming;
    }
  }
}

bool isCommentTaken(const CommentReader& reader) {
  return !reader.fRefused && reader.fFramed;
}

bool readVorbisSetup(std::string_view sv, uint8_t cChannels, uint8_t uBlockExponents,
                     VorbisModes* pModes) {
  if (sv.substr(0, 7) != std::string_view("\x05vorbis", 7))
    return false;
  Bits bits{reinterpret_cast<const uint8_t*>(sv.data()) + 7, sv.size() - 7};
  Bits* const p = &bits;
  const unsigned cCodebooks = take(p, 8) + 1;
  bool afValues[256];
  std::vector<uint8_t> vcLengths;
  for (unsigned i = 0; i < cCodebooks; ++i) {
    if (!readCodebook(p, &afValues[i], &vcLengths))
      return false;
  }
  // Placeholders of a time domain transform that Vorbis I does not have: 0.
  const unsigned cTimes = take(p, 6) + 1;
  for (unsigned i = 0; i < cTimes; ++i) {
    if (take(p, 16) != 0)
      return false;
  }
  Floors floors;
  floors.c = take(p, 6) + 1;
  for (unsigned i = 0; i < floors.c; ++i) {
    const uint32_t uType = take(p, 16);
    if (uType > 1 || !(uType == 0 ? readFloor0(p, cCodebooks)
                                  : readFloor1(p, cCodebooks, &floors.acRangeBits[i])))
      return false;
  }
  const unsigned cResidues = take(p, 6) + 1;
  Residue aResidues[64];
  for (unsigned i = 0; i < cResidues; ++i) {
    if (!readResidue(p, cCodebooks, afValues, &aResidues[i]))
      return false;
  }
  uint64_t aufFloorsOfMapping[64];
  uint64_t aufResiduesOfMapping[64];
  const unsigned cMappings = take(p, 6) + 1;
  for (unsigned i = 0; i < cMappings; ++i) {
    if (!readMapping(p, cChannels, cTimes, floors.c, cResidues, &aufFloorsOfMapping[i],
                     &aufResiduesOfMapping[i]))
      return false;
  }
  VorbisModes modes;
  const unsigned cModes = take(p, 6) + 1;
  for (unsigned m = 0; m < cModes; ++m) {
    const uint32_t uLong = take(p, 1);
    if (take(p, 16) != 0 || take(p, 16) != 0)
      return false;
    const uint32_t iMapping = take(p, 8);
    if (iMapping >= cMappings)
      return false;
    // The decoder fails on a block narrower than the range of a floor 1 that
    // draws it, or than a residue that codes it.
    const unsigned uExponent = uLong != 0 ? uBlockExponents >> 4 : uBlockExponents & 0x0f;
    for (unsigned f = 0; f < floors.c; ++f) {
      if ((aufFloorsOfMapping[iMapping] >> f & 1) != 0 && floors.acRangeBits[f] > uExponent)
        return false;
    }
    for (unsigned r = 0; r < cResidues; ++r) {
      if ((aufResiduesOfMapping[iMapping] >> r & 1) != 0 &&
          !isResidueWithin(aResidues[r], uExponent, cChannels))
        return false;
    }
    modes.ufLongModes |= uint64_t{uLong} << m;
  }
  if (take(p, 1) != 1 || p->fPast)
    return false;
  modes.cModes = static_cast<uint8_t>(cModes);
  modes.cModeBits = static_cast<uint8_t>(bitsFor(cModes - 1));
  *pModes = modes;
  return true;
}
