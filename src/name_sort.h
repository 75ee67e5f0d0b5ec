// Sorting listed names into byte order, for listings that the platform hands out
// in no particular order.
//
// Names in a sound folder share long prefixes ("ambient_cave_drip_0001.ogg", ...),
// which makes comparison sorting compare the same bytes over and over. This is a
// multikey quicksort (Bentley and Sedgewick) that takes eight bytes of every name
// at a time as one number, so that a shared prefix is looked at once per name and
// not once per comparison. Ranges that partition badly fall back to std::sort, so
// no folder, however its names are made, takes more than n log n comparisons.
#ifndef KESTRIMO_NAME_SORT_H_
#define KESTRIMO_NAME_SORT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace name_sort_detail {

constexpr size_t kcbChunk = 8;
constexpr ptrdiff_t kcSmallRange = 16;

// The name's bytes from ichDepth on, as far as it goes.
template <typename Entry>
std::string_view restOf(std::string_view svNames, const Entry& entry, size_t ichDepth) {
  return entry.cchName > ichDepth
             ? svNames.substr(entry.ichName + ichDepth, entry.cchName - ichDepth)
             : std::string_view();
}

// Eight bytes of the name from ichDepth on, the first the most significant, and
// zeros past its end. Names hold no NUL, so a name that ends sorts before every
// longer one that agrees with it so far, and a zero chunk means the name has ended.
template <typename Entry>
uint64_t chunkAt(std::string_view svNames, const Entry& entry, size_t ichDepth) {
  if (entry.cchName <= ichDepth)
    return 0;
  const size_t ichChunk = entry.ichName + ichDepth;
  const size_t cb = std::min(entry.cchName - ichDepth, kcbChunk);
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(svNames.data()) + ichChunk;
  uint64_t uChunk = 0;
  if (svNames.size() - ichChunk >= kcbChunk) {
    // Eight bytes at once where the storage holds them, even past the name's
    // end; what lies past it is masked off below.
    uChunk = uint64_t{pb[0]} << 56 | uint64_t{pb[1]} << 48 | uint64_t{pb[2]} << 40 |
             uint64_t{pb[3]} << 32 | uint64_t{pb[4]} << 24 | uint64_t{pb[5]} << 16 |
             uint64_t{pb[6]} << 8 | uint64_t{pb[7]};
  } else {
    for (size_t ib = 0; ib < cb; ++ib)
      uChunk |= uint64_t{pb[ib]} << (56 - 8 * ib);
  }
  return uChunk & ~uint64_t{0} << (64 - 8 * cb);
}

// Sorts a range whose chunks at ichDepth are in place in uChunk.
template <typename Entry>
void sortFrom(std::string_view svNames, Entry* pFirst, Entry* pLast, size_t ichDepth,
              int cBadSplitsLeft) {
  // Every name in [pFirst, pLast) agrees with the others on its first ichDepth bytes.
  const auto lessFromDepth = [svNames, &ichDepth](const Entry& a, const Entry& b) {
    return restOf(svNames, a, ichDepth) < restOf(svNames, b, ichDepth);
  };
  while (pLast - pFirst > kcSmallRange) {
    // Each split of a range into smaller ones spends one; taking the names'
    // next chunk for the equal middle spends none, as names are short.
    if (cBadSplitsLeft == 0) {
      std::sort(pFirst, pLast, lessFromDepth);
      return;
    }
    const uint64_t uFirst = pFirst->uChunk;
    const uint64_t uMiddle = pFirst[(pLast - pFirst) / 2].uChunk;
    const uint64_t uLast = pLast[-1].uChunk;
    const uint64_t uPivot =
        std::max(std::min(uFirst, uMiddle), std::min(std::max(uFirst, uMiddle), uLast));
    // Three ways: [pFirst, pLess) below the pivot, [pLess, pGreater) equal to it,
    // [pGreater, pLast) above it.
    Entry* pLess = pFirst;
    Entry* pGreater = pLast;
    for (Entry* p = pFirst; p < pGreater;) {
      const uint64_t u = p->uChunk;
      if (u < uPivot)
        std::swap(*pLess++, *p++);
      else if (u > uPivot)
        std::swap(*p, *--pGreater);
      else
        ++p;
    }
    sortFrom(svNames, pFirst, pLess, ichDepth, cBadSplitsLeft - 1);
    sortFrom(svNames, pGreater, pLast, ichDepth, cBadSplitsLeft - 1);
    if (uPivot == 0)
      return;  // the names in the middle have all ended: they are equal
    pFirst = pLess;
    pLast = pGreater;
    ichDepth += kcbChunk;
    for (Entry* p = pFirst; p < pLast; ++p)
      p->uChunk = chunkAt(svNames, *p, ichDepth);
  }
  // A small range: insertion sort, on the chunks in hand where they differ.
  const auto lessByChunk = [svNames, ichDepth](const Entry& a, const Entry& b) {
    if (a.uChunk != b.uChunk)
      return a.uChunk < b.uChunk;
    return a.uChunk != 0 &&
           restOf(svNames, a, ichDepth + kcbChunk) < restOf(svNames, b, ichDepth + kcbChunk);
  };
  for (Entry* p = pFirst; p < pLast; ++p)
    for (Entry* q = p; q > pFirst && lessByChunk(*q, q[-1]); --q)
      std::swap(*q, q[-1]);
}

}  // namespace name_sort_detail

// Sorts entries into the byte order of their names, each name being the bytes
// [ichName, ichName + cchName) of svNames. Names must not hold a NUL byte. Entry
// also has a uint64_t uChunk, which the sort uses as it likes.
template <typename Entry>
void sortByName(std::string_view svNames, Entry* pFirst, Entry* pLast) {
  for (Entry* p = pFirst; p < pLast; ++p)
    p->uChunk = name_sort_detail::chunkAt(svNames, *p, 0);
  int cBadSplits = 2;
  for (ptrdiff_t c = pLast - pFirst; c > 1; c /= 2)
    cBadSplits += 2;
  name_sort_detail::sortFrom(svNames, pFirst, pLast, 0, cBadSplits);
}

#endif  // KESTRIMO_NAME_SORT_H_
