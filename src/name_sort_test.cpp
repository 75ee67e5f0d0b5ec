#include "name_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"

namespace {

struct Entry {
  size_t ichName;
  size_t cchName;
  uint64_t uChunk;
};

// Names packed as the POSIX listing packs them, with no separator between them,
// so that a chunk read past a name's end sees the next name's bytes.
struct Packed {
  std::string strNames;
  std::vector<Entry> vEntries;
};

Packed pack(const std::vector<std::string>& vstrNames) {
  Packed packed;
  for (const std::string& strName : vstrNames) {
    packed.vEntries.push_back({packed.strNames.size(), strName.size(), 0});
    packed.strNames += strName;
  }
  return packed;
}

std::vector<std::string> unpack(const Packed& packed) {
  std::vector<std::string> vstrNames;
  for (const Entry& entry : packed.vEntries)
    vstrNames.push_back(packed.strNames.substr(entry.ichName, entry.cchName));
  return vstrNames;
}

std::vector<std::string> sortedByName(const std::vector<std::string>& vstrNames) {
  Packed packed = pack(vstrNames);
  sortByName(packed.strNames, packed.vEntries.data(),
             packed.vEntries.data() + packed.vEntries.size());
  return unpack(packed);
}

std::vector<std::string> sortedBytewise(std::vector<std::string> vstrNames) {
  std::sort(vstrNames.begin(), vstrNames.end());
  return vstrNames;
}

struct Case {
  const char* szLabel;
  std::vector<std::string> vstrNames;
};

std::vector<Case> cases() {
  std::vector<std::string> vstrEqual(40, "same_name_longer_than_a_chunk.ogg");
  std::vector<std::string> vstrPrefixes;
  for (size_t cch = 0; cch <= 40; ++cch)
    vstrPrefixes.push_back(std::string(40 - cch, 'p'));
  std::vector<std::string> vstrAtChunkEnds;
  for (const char* sz :
       {"abcdefg", "abcdefgh", "abcdefghi", "abcdefgh\x01", "abcdefgh\xff", "abcdefg\xff"})
    for (int iCopy = 0; iCopy < 5; ++iCopy)
      vstrAtChunkEnds.push_back(sz);
  return {
      {"none", {}},
      {"one", {"a.ogg"}},
      {"a small range", {"b", "B", "a", "_x", "\xc3\xa9", "ab", "~"}},
      {"all equal", vstrEqual},
      {"each a prefix of the next", vstrPrefixes},
      {"names ending at and around a chunk's end", vstrAtChunkEnds},
  };
}

// The cases that matter, each shuffled, against byte order.
class SortByNameOf : public ::testing::TestWithParam<Case> {};

TEST_P(SortByNameOf, AgreesWithByteOrder) {
  std::vector<std::string> vstrShuffled = GetParam().vstrNames;
  std::shuffle(vstrShuffled.begin(), vstrShuffled.end(), std::mt19937(7));
  EXPECT_EQ(sortedByName(vstrShuffled), sortedBytewise(GetParam().vstrNames));
}

INSTANTIATE_TEST_SUITE_P(Cases, SortByNameOf, ::testing::ValuesIn(cases()), ByLabel());

// Folders of names that share long prefixes, differ in a few bytes anywhere, and
// hold bytes above 0x7f, which must sort after all others.
TEST(SortByName, AgreesWithByteOrderOnRandomFolders) {
  std::mt19937 rng(2026);
  const std::string strAlphabet = "ab_.\x01\x7f\x80\xff";
  const std::vector<std::string> vstrPrefixes = {"", "ambient_cave_drip_", "ambient_cave_", "a"};
  for (int iFolder = 0; iFolder < 300; ++iFolder) {
    std::vector<std::string> vstrNames(rng() % 400);
    for (std::string& strName : vstrNames) {
      strName = vstrPrefixes[rng() % vstrPrefixes.size()];
      for (size_t cch = rng() % 20; cch > 0; --cch)
        strName += strAlphabet[rng() % strAlphabet.size()];
    }
    SCOPED_TRACE("folder " + std::to_string(iFolder));
    ASSERT_EQ(sortedByName(vstrNames), sortedBytewise(vstrNames));
  }
}

// A range that keeps partitioning badly is handed to std::sort, at whatever depth
// the multikey sort has reached.
TEST(SortByName, FallbackSortsFromTheDepthReached) {
  std::vector<std::string> vstrNames;
  for (int i = 99; i >= 0; --i)
    vstrNames.push_back("shared__" + std::to_string(i % 7) + "_" + std::to_string(i));
  Packed packed = pack(vstrNames);
  for (Entry& entry : packed.vEntries)
    entry.uChunk = name_sort_detail::chunkAt(packed.strNames, entry, 8);
  name_sort_detail::sortFrom(std::string_view(packed.strNames), packed.vEntries.data(),
                             packed.vEntries.data() + packed.vEntries.size(), 8, 0);
  EXPECT_EQ(unpack(packed), sortedBytewise(vstrNames));
}

}  // namespace
