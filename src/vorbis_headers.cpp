#include "vorbis_headers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bytes.h"
#include "vorbis_bits.h"

namespace {

constexpr size_t kcbVorbisId = 30;
constexpr uint32_t kuCodebookSync = 0x564342;

// The parts of the comment header, in their order.
enum CommentPart : uint8_t { kVendorLength, kCount, kCommentLength, kFraming, kRead };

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
// leaves: every distinct beginning of a code, the empty one too. Meant for
// codes that leave part of the code space free (a full code space's tree has
// one node fewer than its codes).
uint64_t treeNodesOf(const VorbisCodebook& book) {
  std::vector<uint32_t> vuCodes;
  if (!vorbisCodesOf(book, &vuCodes))
    return UINT64_MAX;
  std::vector<uint64_t> vuAligned;
  uint32_t iEntry = 0;
  for (const auto& [cLength, cRun] : book.vRuns) {
    for (uint32_t i = 0; i < cRun; ++i, ++iEntry) {
      if (cLength != 0)
        vuAligned.push_back(uint64_t{vuCodes[iEntry]} << (32 - cLength) << 6 | cLength);
    }
  }
  // In the codes' order, each adds the beginnings that the one before lacks.
  std::sort(vuAligned.begin(), vuAligned.end());
  uint64_t cNodes = 0;
  uint32_t uBefore = 0;
  for (size_t i = 0; i < vuAligned.size(); ++i) {
    const uint32_t u = static_cast<uint32_t>(vuAligned[i] >> 6);
    const unsigned cLength = static_cast<unsigned>(vuAligned[i] & 63);
    cNodes += i == 0 ? cLength : cLength - 1 - commonBits(u, uBefore);
    uBefore = u;
  }
  return cNodes;
}

void addRun(VorbisCodebook* pBook, uint8_t cLength, uint32_t c) {
  if (!pBook->vRuns.empty() && pBook->vRuns.back().first == cLength)
    pBook->vRuns.back().second += c;
  else
    pBook->vRuns.emplace_back(cLength, c);
}

bool readCodebook(Bits* p, VorbisCodebook* pBook) {
  if (take(p, 24) != kuCodebookSync)
    return false;
  VorbisCodebook& book = *pBook;
  book.cDimensions = take(p, 16);
  book.cEntries = take(p, 24);
  book.vRuns.clear();
  const uint32_t cEntries = book.cEntries;
  // The entries' code lengths, summed as the space of codes they take.
  uint64_t uSpace = 0;
  bool fTooLong = false;
  const bool fOrdered = take(p, 1) != 0;
  if (!fOrdered) {
    // Each entry's length in 5 bits, or, sparse, a flag first and the length
    // only where it is set.
    const bool fSparse = take(p, 1) != 0;
    if (bitsLeft(*p) < uint64_t{cEntries} * (fSparse ? 1 : 5))
      return false;
    // Lengths of 5 bits are 1 to 32: each takes 2^(31 - its bits) of the space.
    for (uint32_t i = 0; i < cEntries && !p->fPast; ++i) {
      uint8_t cLength = 0;
      if (!fSparse || take(p, 1) != 0) {
        const uint32_t u = take(p, 5);
        cLength = static_cast<uint8_t>(u + 1);
        uSpace += uint64_t{1} << (31 - u);
      }
      addRun(&book, cLength, 1);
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
      if (c != 0 && !fTooLong)
        addRun(&book, static_cast<uint8_t>(cLength), c);
    }
  }
  if (fTooLong || p->fPast)
    return false;
  // Codes that ask for more than the code space get no tree: the decoder
  // fails on the book's first use.
  book.fCodes = uSpace <= uint64_t{1} << 32;
  // The decoder builds the tree of the codes in room for twice as many nodes
  // as entries, and fails on a tree that needs more: codes that leave part of
  // the code space free, some long (a full code space's tree fits). An
  // ordered codebook's tree has at most 31 nodes more than its codes, which
  // passes that room only for fewer than 32 entries.
  if (uSpace < uint64_t{1} << 32 && (!fOrdered || cEntries < 32) &&
      treeNodesOf(book) > uint64_t{2} * cEntries)
    return false;
  const uint32_t uLookup = take(p, 4);
  if (uLookup > 2)
    return false;
  book.fValues = uLookup != 0;
  if (uLookup != 0) {
    take(p, 32);  // the least value
    take(p, 32);  // the step between values
    const uint32_t cValueBits = take(p, 4) + 1;
    take(p, 1);  // whether the values add up along the dimensions
    if (uLookup == 1 && book.cDimensions == 0)
      return false;
    const uint64_t cValues = uLookup == 1 ? latticeValues(cEntries, book.cDimensions)
                                          : uint64_t{cEntries} * book.cDimensions;
    pass(p, cValues * cValueBits);
  }
  return !p->fPast;
}

// A floor 0; *pfFailsInAudio is set where one of its books fails in the
// decoder once an audio packet uses it: a book without values, one of no
// dimensions (the decoder never ends on it), or one whose last entry passes
// the floor's order by more than one value.
bool readFloor0(Bits* p, const std::vector<VorbisCodebook>& vBooks, VorbisFloor* pFloor,
                bool* pfFailsInAudio) {
  const unsigned cCodebooks = static_cast<unsigned>(vBooks.size());
  pFloor->cOrder = static_cast<uint8_t>(take(p, 8));
  take(p, 16);  // rate
  take(p, 16);  // bark map size
  pFloor->cAmplitudeBits = static_cast<uint8_t>(take(p, 6));
  take(p, 8);  // amplitude offset
  const unsigned cBooks = take(p, 4) + 1;
  pFloor->viBooks.clear();
  for (unsigned i = 0; i < cBooks; ++i) {
    const uint32_t iBook = take(p, 8);
    if (iBook >= cCodebooks)
      return false;
    pFloor->viBooks.push_back(static_cast<uint8_t>(iBook));
    const VorbisCodebook& book = vBooks[iBook];
    const uint64_t cDimensions = book.cDimensions;
    *pfFailsInAudio =
        *pfFailsInAudio || !book.fValues || cDimensions == 0 ||
        (pFloor->cOrder + cDimensions - 1) / cDimensions * cDimensions > pFloor->cOrder + 1u;
  }
  return !p->fPast;
}

// The posts of a floor 1 put in order of their x, and each listed post's
// neighbours: the posts before it in the list nearest below and above it.
// The order is the decoder's own: it swaps two posts only where the first has
// the greater x, so that of posts at one x the first listed stays first.
void orderPosts(VorbisFloor* pFloor) {
  const std::vector<uint32_t>& vuX = pFloor->vuX;
  const size_t c = vuX.size();
  std::vector<uint8_t>& vi = pFloor->viByX;
  vi.resize(c);
  for (size_t i = 0; i < c; ++i)
    vi[i] = static_cast<uint8_t>(i);
  for (size_t i = 0; i + 1 < c; ++i) {
    for (size_t j = i; j < c; ++j) {
      if (vuX[vi[i]] > vuX[vi[j]])
        std::swap(vi[i], vi[j]);
    }
  }
  pFloor->viLow.assign(c - 2, 0);
  pFloor->viHigh.assign(c - 2, 1);
  for (size_t i = 2; i < c; ++i) {
    uint32_t uLow = 0;
    uint32_t uHigh = vuX[1];
    for (size_t j = 0; j < i; ++j) {
      if (vuX[j] > uLow && vuX[j] < vuX[i]) {
        pFloor->viLow[i - 2] = static_cast<uint8_t>(j);
        uLow = vuX[j];
      }
      if (vuX[j] < uHigh && vuX[j] > vuX[i]) {
        pFloor->viHigh[i - 2] = static_cast<uint8_t>(j);
        uHigh = vuX[j];
      }
    }
  }
}

// A floor 1; *pfFailsInAudio is set where its heights may pass what the
// decoder draws (a multiplier of 3, or a book of more values than the range)
// or two of its posts have one x: the decoder fails on such a floor only in
// the audio packets that use it.
bool readFloor1(Bits* p, const std::vector<VorbisCodebook>& vBooks, VorbisFloor* pFloor,
                uint8_t* pcRangeBits, bool* pfFailsInAudio) {
  VorbisFloor& floor = *pFloor;
  const unsigned cCodebooks = static_cast<unsigned>(vBooks.size());
  const unsigned cPartitions = take(p, 5);
  floor.viClassOf.clear();
  int iMostClass = -1;
  for (unsigned i = 0; i < cPartitions; ++i) {
    floor.viClassOf.push_back(static_cast<uint8_t>(take(p, 4)));
    iMostClass = std::max<int>(iMostClass, floor.viClassOf.back());
  }
  std::vector<int> viSubclassBooks;
  for (int iClass = 0; iClass <= iMostClass; ++iClass) {
    floor.acDimensions[iClass] = static_cast<uint8_t>(take(p, 3) + 1);
    const unsigned cSubclassBits = take(p, 2);
    floor.acSubclassBits[iClass] = static_cast<uint8_t>(cSubclassBits);
    if (cSubclassBits != 0) {
      const uint32_t iBook = take(p, 8);
      if (iBook >= cCodebooks)
        return false;
      floor.aiMasterBook[iClass] = static_cast<uint8_t>(iBook);
    }
    for (unsigned j = 0; j < 1u << cSubclassBits; ++j) {
      // A book number one too high, 0 meaning none.
      const uint32_t u = take(p, 8);
      if (u > cCodebooks)
        return false;
      floor.aaiSubclassBooks[iClass][j] = static_cast<int16_t>(static_cast<int>(u) - 1);
      if (u != 0)
        viSubclassBooks.push_back(static_cast<int>(u) - 1);
    }
  }
  floor.uMultiplier = static_cast<uint8_t>(take(p, 2) + 1);
  *pcRangeBits = static_cast<uint8_t>(take(p, 4));
  floor.vuX.assign({0, uint32_t{1} << *pcRangeBits});
  for (unsigned i = 0; i < cPartitions; ++i) {
    for (unsigned j = 0; j < floor.acDimensions[floor.viClassOf[i]]; ++j)
      floor.vuX.push_back(take(p, *pcRangeBits));
  }
  if (p->fPast)
    return false;
  orderPosts(&floor);
  const int32_t iRange = kaiVorbisFloor1Range[floor.uMultiplier - 1];
  bool fFails = floor.uMultiplier == 3;
  for (const int iBook : viSubclassBooks)
    fFails = fFails || vBooks[static_cast<size_t>(iBook)].cEntries > static_cast<uint32_t>(iRange);
  for (size_t i = 1; i < floor.viByX.size(); ++i)
    fFails = fFails || floor.vuX[floor.viByX[i]] == floor.vuX[floor.viByX[i - 1]];
  *pfFailsInAudio = *pfFailsInAudio || fFails;
  return true;
}

// A residue; *pfFailsInAudio is set where one of its books fails in the
// decoder only once an audio packet uses it: a book without values, a
// classification book of no dimensions or of more entries than the
// classifications make, a book of no dimensions in a residue of type 0.
bool readResidue(Bits* p, const std::vector<VorbisCodebook>& vBooks, VorbisResidue* pResidue,
                 bool* pfFailsInAudio) {
  VorbisResidue& r = *pResidue;
  const unsigned cCodebooks = static_cast<unsigned>(vBooks.size());
  r.uType = static_cast<uint16_t>(take(p, 16));
  if (r.uType > 2)
    return false;
  r.uBegin = take(p, 24);
  r.uEnd = take(p, 24);
  r.cPartition = take(p, 24) + 1;
  r.cClassifications = static_cast<uint8_t>(take(p, 6) + 1);
  const uint32_t iClassbook = take(p, 8);
  if (iClassbook >= cCodebooks)
    return false;
  r.iClassbook = static_cast<uint8_t>(iClassbook);
  for (unsigned i = 0; i < r.cClassifications; ++i) {
    unsigned uCascade = take(p, 3);
    if (take(p, 1) != 0)
      uCascade |= take(p, 5) << 3;
    r.auCascade[i] = static_cast<uint8_t>(uCascade);
  }
  bool fFails = false;
  for (unsigned i = 0; i < r.cClassifications; ++i) {
    for (unsigned s = 0; s < 8; ++s) {
      if ((r.auCascade[i] >> s & 1) == 0)
        continue;
      const uint32_t iBook = take(p, 8);
      if (iBook >= cCodebooks)
        return false;
      r.aaiBooks[i][s] = static_cast<uint8_t>(iBook);
      const VorbisCodebook& book = vBooks[iBook];
      fFails = fFails || !book.fValues || (r.uType == 0 && book.cDimensions == 0);
    }
  }
  // The decoder makes a table of every classification word when it starts:
  // classifications to the power of the book's dimensions, each an array of
  // as many classifications. Past 2^31 - 1 words, or past a gibibyte, it runs
  // out of memory there, on the headers.
  const VorbisCodebook& classbook = vBooks[iClassbook];
  const uint64_t cWords = powerCapped(r.cClassifications, classbook.cDimensions, INT32_MAX);
  const uint64_t cbWord = 4 + 16 + (uint64_t{4} * classbook.cDimensions + 7) / 8 * 8;
  if (cWords > INT32_MAX || cWords * cbWord > uint64_t{1} << 30)
    return false;
  r.cWords = static_cast<uint32_t>(cWords);
  fFails = fFails || classbook.cDimensions == 0 || classbook.cEntries > cWords;
  *pfFailsInAudio = *pfFailsInAudio || fFails;
  return !p->fPast;
}

// Whether the residue's values stay within a block of 2^uExponent samples:
// its partitions, from its beginning on, end within the block's samples (in
// each channel; all channels' together for type 2), with the values that a
// partition's last entry writes past its end (types 1 and 2: up to one fewer
// than its book's dimensions).
bool isResidueWithin(const VorbisResidue& r, const std::vector<VorbisCodebook>& vBooks,
                     unsigned uExponent, uint8_t cChannels) {
  if (r.uEnd <= r.uBegin)
    return true;
  const uint64_t cValues = (uint64_t{1} << uExponent) * (r.uType == 2 ? cChannels : 1);
  uint64_t cOver = 0;
  for (unsigned i = 0; i < r.cClassifications && r.uType != 0; ++i) {
    for (unsigned s = 0; s < 8; ++s) {
      if ((r.auCascade[i] >> s & 1) == 0)
        continue;
      const uint32_t cDimensions = vBooks[r.aaiBooks[i][s]].cDimensions;
      cOver = std::max<uint64_t>(cOver, cDimensions == 0 ? 0 : cDimensions - 1);
    }
  }
  const uint64_t uReach = r.uBegin + uint64_t{(r.uEnd - r.uBegin) / r.cPartition} * r.cPartition;
  return uReach + cOver <= cValues;
}

bool readMapping(Bits* p, uint8_t cChannels, unsigned cTimes, unsigned cFloors, unsigned cResidues,
                 VorbisMapping* pMapping) {
  VorbisMapping& m = *pMapping;
  if (take(p, 16) != 0)
    return false;
  m.cSubmaps = static_cast<uint8_t>(take(p, 1) != 0 ? take(p, 4) + 1 : 1);
  m.vCoupling.clear();
  if (take(p, 1) != 0) {
    const unsigned cSteps = take(p, 8) + 1;
    const unsigned cChannelBits = bitsFor(cChannels - 1u);
    for (unsigned i = 0; i < cSteps; ++i) {
      const uint32_t iMagnitude = take(p, cChannelBits);
      const uint32_t iAngle = take(p, cChannelBits);
      if (iMagnitude == iAngle || iMagnitude >= cChannels || iAngle >= cChannels)
        return false;
      m.vCoupling.emplace_back(static_cast<uint8_t>(iMagnitude), static_cast<uint8_t>(iAngle));
    }
  }
  if (take(p, 2) != 0)
    return false;
  m.viSubmapOf.assign(cChannels, 0);
  if (m.cSubmaps > 1) {
    for (unsigned i = 0; i < cChannels; ++i) {
      const uint32_t iSubmap = take(p, 4);
      if (iSubmap >= m.cSubmaps)
        return false;
      m.viSubmapOf[i] = static_cast<uint8_t>(iSubmap);
    }
  }
  for (unsigned i = 0; i < m.cSubmaps; ++i) {
    // A time placeholder's number, unused by the format, yet one of them for
    // the decoder.
    if (take(p, 8) >= cTimes)
      return false;
    const uint32_t iFloor = take(p, 8);
    const uint32_t iResidue = take(p, 8);
    if (iFloor >= cFloors || iResidue >= cResidues)
      return false;
    m.aiFloor[i] = static_cast<uint8_t>(iFloor);
    m.aiResidue[i] = static_cast<uint8_t>(iResidue);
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

bool vorbisCodesOf(const VorbisCodebook& book, std::vector<uint32_t>* pvuCodes) {
  uint32_t auNext[33] = {};  // the lowest free code of each length
  std::vector<uint32_t>& vuCodes = *pvuCodes;
  vuCodes.assign(book.cEntries, 0);
  uint32_t iEntry = 0;
  for (const auto& [cLength, cRun] : book.vRuns) {
    for (uint32_t iRun = 0; iRun < cRun; ++iRun, ++iEntry) {
      if (cLength == 0)
        continue;
      uint32_t uCode = auNext[cLength];
      if (cLength < 32 && uCode >> cLength != 0)
        return false;  // no code of that length left
      vuCodes[iEntry] = uCode;
      // The codes that began with this one, or that it begins, are taken.
      for (unsigned j = cLength; j > 0; --j) {
        if ((auNext[j] & 1) != 0) {
          auNext[j] = j == 1 ? auNext[1] + 1 : auNext[j - 1] << 1;
          break;
        }
        ++auNext[j];
      }
      for (unsigned j = cLength + 1u; j <= 32 && auNext[j] >> 1 == uCode; ++j) {
        uCode = auNext[j];
        auNext[j] = auNext[j - 1] << 1;
      }
    }
  }
  return true;
}

bool readVorbisSetup(std::string_view sv, uint8_t cChannels, uint8_t uBlockExponents,
                     VorbisSetup* pSetup) {
  if (sv.substr(0, 7) != std::string_view("\x05vorbis", 7))
    return false;
  VorbisSetup& setup = *pSetup;
  setup.cChannels = cChannels;
  setup.uBlockExponents = uBlockExponents;
  setup.fFailsInAudio = false;
  Bits bits{reinterpret_cast<const uint8_t*>(sv.data()) + 7, sv.size() - 7};
  Bits* const p = &bits;
  setup.vBooks.resize(take(p, 8) + 1);
  for (VorbisCodebook& book : setup.vBooks) {
    if (!readCodebook(p, &book))
      return false;
    setup.fFailsInAudio = setup.fFailsInAudio || !book.fCodes;
  }
  // Placeholders of a time domain transform that Vorbis I does not have: 0.
  const unsigned cTimes = take(p, 6) + 1;
  for (unsigned i = 0; i < cTimes; ++i) {
    if (take(p, 16) != 0)
      return false;
  }
  setup.vFloors.resize(take(p, 6) + 1);
  uint8_t acRangeBits[64] = {};  // 0 for floor 0
  for (size_t i = 0; i < setup.vFloors.size(); ++i) {
    VorbisFloor& floor = setup.vFloors[i];
    const uint32_t uType = take(p, 16);
    floor.uType = static_cast<uint8_t>(uType);
    if (uType > 1 ||
        !(uType == 0 ? readFloor0(p, setup.vBooks, &floor, &setup.fFailsInAudio)
                     : readFloor1(p, setup.vBooks, &floor, &acRangeBits[i], &setup.fFailsInAudio)))
      return false;
  }
  setup.vResidues.resize(take(p, 6) + 1);
  for (VorbisResidue& residue : setup.vResidues) {
    if (!readResidue(p, setup.vBooks, &residue, &setup.fFailsInAudio))
      return false;
  }
  setup.vMappings.resize(take(p, 6) + 1);
  for (VorbisMapping& mapping : setup.vMappings) {
    if (!readMapping(p, cChannels, cTimes, static_cast<unsigned>(setup.vFloors.size()),
                     static_cast<unsigned>(setup.vResidues.size()), &mapping))
      return false;
  }
  VorbisModes modes;
  setup.vModes.resize(take(p, 6) + 1);
  for (size_t m = 0; m < setup.vModes.size(); ++m) {
    const uint32_t uLong = take(p, 1);
    if (take(p, 16) != 0 || take(p, 16) != 0)
      return false;
    const uint32_t iMapping = take(p, 8);
    if (iMapping >= setup.vMappings.size())
      return false;
    setup.vModes[m] = {uLong != 0, static_cast<uint8_t>(iMapping)};
    // The decoder fails where a floor 1 draws, or a residue writes, past the
    // room of its channels, which may be no longer than the block: a floor
    // whose range is wider than the block, a residue that reaches past it.
    const unsigned uExponent = uLong != 0 ? uBlockExponents >> 4 : uBlockExponents & 0x0f;
    const VorbisMapping& mapping = setup.vMappings[iMapping];
    for (unsigned i = 0; i < mapping.cSubmaps; ++i) {
      if (acRangeBits[mapping.aiFloor[i]] > uExponent ||
          !isResidueWithin(setup.vResidues[mapping.aiResidue[i]], setup.vBooks, uExponent,
                           cChannels))
        setup.fFailsInAudio = true;
    }
    modes.ufLongModes |= uint64_t{uLong} << m;
  }
  if (take(p, 1) != 1 || p->fPast)
    return false;
  modes.cModes = static_cast<uint8_t>(setup.vModes.size());
  modes.cModeBits = static_cast<uint8_t>(bitsFor(modes.cModes - 1u));
  setup.modes = modes;
  return true;
}
