#include "vorbis_audio.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "vorbis_bits.h"

namespace {

// The decoder's arithmetic is on 32-bit numbers that wrap where they overflow.
int32_t wrapped(int64_t i) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(i)));
}

// An entry decoded: kiEnded where the packet ended first, kiFails where the
// decoder fails (the book has no code tree).
constexpr int32_t kiEnded = -1;
constexpr int32_t kiFails = -2;

// How reading a part of the packet came out.
enum class Read : uint8_t { kOn, kEnded, kFails };

// A field of cBits, or -1 where the packet ends first, as the decoder reads it.
int32_t field(Bits* p, unsigned cBits) {
  const uint32_t u = take(p, cBits);
  return p->fPast ? -1 : static_cast<int32_t>(u);
}

// The book's code tree, built as the decoder builds it: each entry's code
// followed from the root, a node made for each branch not yet there, the
// entry put where its last bit leads.
const std::vector<int32_t>& treeOf(const VorbisSetup& setup, size_t iBook, VorbisAudio* pAudio) {
  std::vector<int32_t>& viTree = pAudio->vviTrees[iBook];
  if (!viTree.empty())
    return viTree;
  const VorbisCodebook& book = setup.vBooks[iBook];
  vorbisCodesOf(book, &pAudio->vuCodes);
  viTree.assign(2, 0);
  uint32_t iEntry = 0;
  for (const auto& [cLength, cRun] : book.vRuns) {
    for (uint32_t iRun = 0; iRun < cRun; ++iRun, ++iEntry) {
      if (cLength == 0)
        continue;
      const uint32_t uCode = pAudio->vuCodes[iEntry];
      size_t iNode = 0;
      for (unsigned j = 0; j + 1 < cLength; ++j) {
        const size_t iBranch = 2 * iNode + (uCode >> (cLength - 1 - j) & 1);
        if (viTree[iBranch] <= 0) {
          viTree[iBranch] = static_cast<int32_t>(viTree.size() / 2);
          viTree.resize(viTree.size() + 2, 0);
        }
        iNode = static_cast<size_t>(viTree[iBranch]);
      }
      viTree[2 * iNode + (uCode & 1)] = -static_cast<int32_t>(iEntry);
    }
  }
  return viTree;
}

// Follows the book's codes bit by bit. A branch the codes do not reach holds
// 0, which the decoder reads as entry 0.
int32_t decodeEntry(Bits* p, const VorbisSetup& setup, size_t iBook, VorbisAudio* pAudio) {
  if (!setup.vBooks[iBook].fCodes)
    return kiFails;
  const std::vector<int32_t>& viTree = treeOf(setup, iBook, pAudio);
  int32_t iNode = 0;
  do {
    const uint32_t uBit = take(p, 1);
    if (p->fPast)
      return kiEnded;
    iNode = viTree[2 * static_cast<size_t>(iNode) + uBit];
  } while (iNode > 0);
  return -iNode;
}

Read readOf(int32_t iEntry) {
  return iEntry == kiFails ? Read::kFails : iEntry == kiEnded ? Read::kEnded : Read::kOn;
}

// Floor 0: an amplitude, a book, and the book's entries up to the order. Only
// a used floor 0 comes back kOn.
Read readFloor0(Bits* p, const VorbisSetup& setup, const VorbisFloor& floor, VorbisAudio* pAudio) {
  if (field(p, floor.cAmplitudeBits) <= 0)
    return Read::kEnded;
  const int32_t iBook = field(p, bitsFor(static_cast<uint32_t>(floor.viBooks.size())));
  if (iBook < 0 || static_cast<size_t>(iBook) >= floor.viBooks.size())
    return Read::kEnded;
  const size_t iCodebook = floor.viBooks[static_cast<size_t>(iBook)];
  const VorbisCodebook& book = setup.vBooks[iCodebook];
  // The decoder never ends on a book of no dimensions: it hangs.
  if (book.cDimensions == 0)
    return Read::kFails;
  for (uint32_t j = 0; j < floor.cOrder; j += book.cDimensions) {
    const Read read = readOf(decodeEntry(p, setup, iCodebook, pAudio));
    if (read != Read::kOn)
      return read;
    // The values go to the order's coefficients and one more.
    if (!book.fValues || uint64_t{j} + book.cDimensions > uint64_t{floor.cOrder} + 1)
      return Read::kFails;
  }
  return Read::kOn;
}

// A post's height predicted from its neighbours', on the line between them.
// The neighbours' x always differ: one lies below the post, one above.
int32_t predicted(int32_t iX0, int32_t iX1, int32_t iY0, int32_t iY1, int32_t iX) {
  iY0 &= 0x7fff;
  iY1 &= 0x7fff;
  const int32_t iDy = iY1 - iY0;
  const int32_t iOff = wrapped(int64_t{std::abs(iDy)} * (iX - iX0)) / std::max(iX1 - iX0, 1);
  return wrapped(iDy < 0 ? int64_t{iY0} - iOff : int64_t{iY0} + iOff);
}

// Whether the decoder draws the line from (iX0, iY0) up to iX1 without
// failing: each height is one of its table's 256, each x within the room, and
// the line has a width.
bool isLineDrawn(int32_t iX0, int32_t iX1, int32_t iY0, int32_t iY1, uint32_t cRoom) {
  const int32_t iDx = iX1 - iX0;
  if (iDx == 0)
    return false;
  const int32_t iDy = wrapped(int64_t{iY1} - iY0);
  const int64_t iBase = iDy / iDx;
  const int64_t iStep = iDy < 0 ? iBase - 1 : iBase + 1;
  const int64_t iAdy = std::abs(int64_t{iDy}) - std::abs(iBase * iDx);
  int64_t iErr = 0;
  int64_t iY = iY0;
  for (int32_t iX = iX0;;) {
    if (iY < 0 || iY > 255 || static_cast<uint32_t>(iX) >= cRoom)
      return false;
    if (++iX >= iX1)
      return true;
    iErr += iAdy;
    if (iErr >= iDx) {
      iErr -= iDx;
      iY = wrapped(iY + iStep);
    } else {
      iY = wrapped(iY + iBase);
    }
  }
}

// Floor 1: the two end heights, each partition's heights through its class's
// books, the heights unwrapped against the neighbours' line, and the lines
// drawn between the posts in use. Only a used floor 1 comes back kOn.
Read readFloor1(Bits* p, const VorbisSetup& setup, const VorbisFloor& floor, VorbisAudio* pAudio) {
  if (field(p, 1) != 1)
    return Read::kEnded;
  const int32_t iRange = kaiVorbisFloor1Range[floor.uMultiplier - 1];
  const unsigned cBits = bitsFor(static_cast<uint32_t>(iRange - 1));
  std::vector<int32_t>& viY = pAudio->viHeights;
  viY.assign(floor.vuX.size(), 0);
  viY[0] = field(p, cBits);
  viY[1] = field(p, cBits);
  size_t j = 2;
  for (const uint8_t iClass : floor.viClassOf) {
    const unsigned cSubclassBits = floor.acSubclassBits[iClass];
    int32_t iCascade = 0;
    if (cSubclassBits != 0) {
      iCascade = decodeEntry(p, setup, floor.aiMasterBook[iClass], pAudio);
      if (iCascade < 0)
        return readOf(iCascade);
    }
    for (unsigned k = 0; k < floor.acDimensions[iClass]; ++k, ++j) {
      const int iBook = floor.aaiSubclassBooks[iClass][static_cast<uint32_t>(iCascade) &
                                                       ((1u << cSubclassBits) - 1)];
      iCascade = static_cast<int32_t>(static_cast<uint32_t>(iCascade) >> cSubclassBits);
      if (iBook >= 0) {
        viY[j] = decodeEntry(p, setup, static_cast<size_t>(iBook), pAudio);
        if (viY[j] < 0)
          return readOf(viY[j]);
      }
    }
  }
  const auto iX = [&](size_t i) { return static_cast<int32_t>(floor.vuX[i]); };
  for (size_t i = 2; i < viY.size(); ++i) {
    const size_t iLow = floor.viLow[i - 2];
    const size_t iHigh = floor.viHigh[i - 2];
    const int32_t iPredicted = predicted(iX(iLow), iX(iHigh), viY[iLow], viY[iHigh], iX(i));
    const int32_t iHiRoom = wrapped(int64_t{iRange} - iPredicted);
    const int32_t iLoRoom = iPredicted;
    const int32_t iRoom = wrapped(int64_t{std::min(iHiRoom, iLoRoom)} * 2);
    int32_t iValue = viY[i];
    if (iValue == 0) {
      viY[i] = iPredicted | 0x8000;
      continue;
    }
    if (iValue >= iRoom)
      iValue =
          wrapped(iHiRoom > iLoRoom ? int64_t{iValue} - iLoRoom : -1 - (int64_t{iValue} - iHiRoom));
    else if ((iValue & 1) != 0)
      iValue = -static_cast<int32_t>((static_cast<uint32_t>(iValue) + 1) >> 1);
    else
      iValue >>= 1;
    viY[i] = wrapped(int64_t{iValue} + iPredicted);
    viY[iLow] &= 0x7fff;
    viY[iHigh] &= 0x7fff;
  }
  // The lines between the posts in use, in order of x; the rest of the
  // block then takes the last height, from the sample before on.
  int32_t iLowX = 0;
  int32_t iHighX = 0;
  int32_t iLowY = wrapped(int64_t{viY[0]} * floor.uMultiplier);
  for (size_t i = 1; i < floor.viByX.size(); ++i) {
    const size_t iPost = floor.viByX[i];
    if ((viY[iPost] & 0x7fff) != viY[iPost])
      continue;
    const int32_t iHighY = wrapped(int64_t{viY[iPost]} * floor.uMultiplier);
    iHighX = iX(iPost);
    if (!isLineDrawn(iLowX, iHighX, iLowY, iHighY, pAudio->cRoom))
      return Read::kFails;
    iLowX = iHighX;
    iLowY = iHighY;
  }
  return iHighX == 0 ? Read::kFails : Read::kOn;
}

// The values of one partition from a book, added to the samples as the
// residue's type lays them out: type 0 interleaved, each entry a value in
// every dimension's stretch; type 1 in order; type 2 across the channels in
// turn (cChannels), the partition at iOffset of all of them together.
Read readPartition(Bits* p, const VorbisSetup& setup, const VorbisResidue& residue, size_t iBook,
                   uint32_t iOffset, unsigned cChannels, VorbisAudio* pAudio) {
  const VorbisCodebook& book = setup.vBooks[iBook];
  const uint64_t cDimensions = book.cDimensions;
  const uint64_t cValues = residue.cPartition;
  if (residue.uType == 0) {
    // The decoder divides the partition by the dimensions.
    if (cDimensions == 0)
      return Read::kFails;
    const uint64_t cSteps = cValues / cDimensions;
    for (uint64_t i = 0; i < cSteps; ++i) {
      const Read read = readOf(decodeEntry(p, setup, iBook, pAudio));
      if (read != Read::kOn)
        return read;
    }
    if (cSteps != 0 && (!book.fValues || iOffset + cSteps * cDimensions > pAudio->cRoom))
      return Read::kFails;
    return Read::kOn;
  }
  // An entry of no dimensions adds nothing and moves on nowhere: the decoder
  // reads entries until the packet ends.
  const uint64_t uEnd = residue.uType == 1 ? cValues : (iOffset + cValues) / cChannels;
  uint64_t u = residue.uType == 1 ? 0 : iOffset / cChannels * cChannels;
  const uint64_t uStride = residue.uType == 1 ? 1 : cChannels;
  const uint64_t uStart = residue.uType == 1 ? iOffset : 0;
  while (u / uStride < uEnd) {
    const Read read = readOf(decodeEntry(p, setup, iBook, pAudio));
    if (read != Read::kOn)
      return read;
    if (cDimensions == 0)
      continue;
    // The last value of the entry goes to sample (u + dimensions - 1) / stride.
    if (!book.fValues || uStart + (u + cDimensions - 1) / uStride >= pAudio->cRoom)
      return Read::kFails;
    u += cDimensions;
  }
  return Read::kOn;
}

// A residue of the channels in cChannels, each with values (types 0 and 1),
// or of cChannels together (type 2): each partition's classification, in
// words of as many partitions as the classification book has dimensions, then
// stage by stage the partitions' values from the classification's book.
// kEnded where the packet ends within: the decoder then leaves the residue.
Read readResidue(Bits* p, const VorbisSetup& setup, const VorbisResidue& residue,
                 unsigned cChannels, VorbisAudio* pAudio) {
  const VorbisCodebook& classbook = setup.vBooks[residue.iClassbook];
  const int64_t cPerWord = classbook.cDimensions;
  // A residue that reaches past the block's values is read to its end all
  // the same; its values go into the room the channels have (VorbisAudio).
  // One that ends before it begins has no partitions.
  const int64_t cPartitions =
      (int64_t{residue.uEnd} - int64_t{residue.uBegin}) / int64_t{residue.cPartition};
  // The decoder divides by the dimensions.
  if (cPerWord == 0)
    return Read::kFails;
  const uint64_t cWords = residue.cWords;
  unsigned cStages = 0;
  for (unsigned i = 0; i < residue.cClassifications; ++i)
    cStages = std::max(cStages, bitsFor(residue.auCascade[i]));
  const unsigned cCoded = residue.uType == 2 ? 1 : cChannels;
  std::vector<uint8_t>& viClasses = pAudio->viClasses;
  viClasses.clear();
  for (unsigned s = 0; s < cStages; ++s) {
    for (int64_t i = 0, iWord = 0; i < cPartitions; ++iWord) {
      // Once the packet ended, every read ends the residue, and partitions
      // without a book read nothing: nothing further can fail.
      if (p->fPast)
        return Read::kEnded;
      if (s == 0) {
        for (unsigned j = 0; j < cCoded; ++j) {
          const int32_t iEntry = decodeEntry(p, setup, residue.iClassbook, pAudio);
          if (iEntry < 0)
            return readOf(iEntry);
          if (static_cast<uint64_t>(iEntry) >= cWords)
            return Read::kFails;
          // The word's digits in base classifications, the first partition's
          // the highest.
          uint64_t uLeft = static_cast<uint64_t>(iEntry);
          uint64_t uPlace = cWords / residue.cClassifications;
          for (int64_t k = 0; k < cPerWord; ++k, uPlace /= residue.cClassifications) {
            viClasses.push_back(static_cast<uint8_t>(uLeft / uPlace));
            uLeft %= uPlace;
          }
        }
      }
      for (int64_t k = 0; k < cPerWord && i < cPartitions; ++k, ++i) {
        for (unsigned j = 0; j < cCoded; ++j) {
          const uint8_t iClass =
              viClasses[static_cast<size_t>((iWord * cCoded + j) * cPerWord + k)];
          if ((residue.auCascade[iClass] >> s & 1) == 0)
            continue;
          const uint32_t iOffset = residue.uBegin + static_cast<uint32_t>(i) * residue.cPartition;
          const Read read = readPartition(p, setup, residue, residue.aaiBooks[iClass][s], iOffset,
                                          cChannels, pAudio);
          if (read != Read::kOn)
            return read;
        }
      }
    }
  }
  return Read::kOn;
}

}  // namespace

void startVorbisAudio(VorbisAudio* p) {
  p->cRoom = 0;
  for (std::vector<int32_t>& vi : p->vviTrees)
    vi.clear();
}

bool isAudioPacketDecoded(const VorbisSetup& setup, std::string_view sv, VorbisAudio* p) {
  Bits bits{reinterpret_cast<const uint8_t*>(sv.data()), sv.size()};
  Bits* const pBits = &bits;
  if (field(pBits, 1) != 0)
    return false;
  const int32_t iMode = field(pBits, setup.modes.cModeBits);
  if (iMode < 0 || static_cast<size_t>(iMode) >= setup.vModes.size())
    return false;
  const auto [fLong, iMapping] = setup.vModes[static_cast<size_t>(iMode)];
  if (fLong && (field(pBits, 1) < 0 || field(pBits, 1) < 0))
    return false;
  const unsigned uExponent = fLong ? setup.uBlockExponents >> 4 : setup.uBlockExponents & 0x0f;
  const uint32_t cBlock = uint32_t{1} << uExponent;
  p->cRoom = std::max(p->cRoom, cBlock);
  p->vviTrees.resize(setup.vBooks.size());
  const VorbisMapping& mapping = setup.vMappings[iMapping];
  const size_t cChannels = mapping.viSubmapOf.size();
  std::vector<bool> vfUsed(cChannels);
  for (size_t i = 0; i < cChannels; ++i) {
    const VorbisFloor& floor = setup.vFloors[mapping.aiFloor[mapping.viSubmapOf[i]]];
    const Read read =
        floor.uType == 0 ? readFloor0(pBits, setup, floor, p) : readFloor1(pBits, setup, floor, p);
    if (read == Read::kFails)
      return false;
    vfUsed[i] = read == Read::kOn;
  }
  // Coupled channels have values where either has a floor.
  for (const auto& [iMagnitude, iAngle] : mapping.vCoupling) {
    if (vfUsed[iMagnitude] || vfUsed[iAngle]) {
      vfUsed[iMagnitude] = true;
      vfUsed[iAngle] = true;
    }
  }
  for (unsigned iSubmap = 0; iSubmap < mapping.cSubmaps; ++iSubmap) {
    const VorbisResidue& residue = setup.vResidues[mapping.aiResidue[iSubmap]];
    unsigned cInSubmap = 0;
    unsigned cUsed = 0;
    for (size_t i = 0; i < cChannels; ++i) {
      if (mapping.viSubmapOf[i] == iSubmap) {
        ++cInSubmap;
        cUsed += vfUsed[i] ? 1 : 0;
      }
    }
    // Types 0 and 1 code the channels in use; type 2 all of the submap's
    // together, where any is in use.
    const unsigned cCoded = residue.uType == 2 ? cInSubmap : cUsed;
    if (cUsed != 0 && readResidue(pBits, setup, residue, cCoded, p) == Read::kFails)
      return false;
  }
  return true;
}
