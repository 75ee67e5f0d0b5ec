#include "vorbis_audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "ogg_pages.h"

namespace {

// A mono stream of blocks of 256 and 2048 samples, with one floor 1 of no
// partitions (its two end heights only) and one residue of type 1, whose
// partitions of 16 values are classified by book 0 (codes of one bit: 0 for
// classification 0, which has no book, 1 for classification 1), and book 1
// codes the values of classification 1, one a bit.
VorbisSetup setupOf(bool fBookHasCodes, uint32_t uResidueEnd, uint8_t uMultiplier) {
  VorbisSetup setup;
  setup.cChannels = 1;
  setup.uBlockExponents = 0xb8;
  setup.fFailsInAudio = true;
  setup.modes = {2, 1, 2};
  VorbisCodebook book;
  book.cDimensions = 1;
  book.cEntries = 2;
  book.fValues = true;
  book.vRuns = {{1, 2}};
  setup.vBooks = {book, book};
  setup.vBooks[1].fCodes = fBookHasCodes;
  VorbisFloor floor;
  floor.uMultiplier = uMultiplier;
  floor.vuX = {0, 128};
  floor.viByX = {0, 1};
  setup.vFloors = {floor};
  VorbisResidue residue;
  residue.uType = 1;
  residue.uEnd = uResidueEnd;
  residue.cPartition = 16;
  residue.cClassifications = 2;
  residue.cWords = 2;
  residue.auCascade[1] = 1;
  residue.aaiBooks[1][0] = 1;
  setup.vResidues = {residue};
  VorbisMapping mapping;
  mapping.viSubmapOf = {0};
  setup.vMappings = {mapping};
  setup.vModes = {{false, 0}, {true, 0}};
  return setup;
}

// An audio packet: its mode (0 short, 1 long), the floor in use or not with
// its two heights, then each partition's classification, with the 16 value
// bits of each of classification 1.
std::string packetOf(bool fLong, bool fFloor, uint32_t uHeight,
                     const std::vector<bool>& vfClasses) {
  BitWriter b;
  b.put(0, 1);
  b.put(fLong ? 1 : 0, 1);
  if (fLong)
    b.put(3, 2);
  b.put(fFloor ? 1 : 0, 1);
  b.put(uHeight, 7);
  b.put(uHeight, 7);
  for (const bool fClass : vfClasses) {
    b.put(fClass ? 1 : 0, 1);
    if (fClass)
      b.put(0x5a5a, 16);
  }
  return b.str;
}

struct AudioCase {
  const char* szLabel;
  VorbisSetup setup;
  std::vector<std::string> vstrPackets;  // the file's audio packets, in order
  bool fDecoded;                         // the last one's verdict
};

std::vector<AudioCase> audioCases() {
  const std::vector<bool> vfQuiet(8, false);
  const std::vector<bool> vfThird = {false, false, true};
  // Partition 16 begins at the short block's end.
  std::vector<bool> vfPast(17, false);
  vfPast[16] = true;
  return {
      {"a book without codes that no partition uses",
       setupOf(false, 128, 2),
       {packetOf(false, true, 10, vfQuiet)},
       true},
      {"a book without codes that a partition uses",
       setupOf(false, 128, 2),
       {packetOf(false, true, 10, vfThird)},
       false},
      {"a book without codes, the floor not in use",
       setupOf(false, 128, 2),
       {packetOf(false, false, 10, vfThird)},
       true},
      {"a book without codes, the packet ending before it",
       setupOf(false, 128, 2),
       {packetOf(false, true, 10, {false, false})},
       true},
      {"values past the short block, in a short block first",
       setupOf(true, 512, 2),
       {packetOf(false, true, 10, vfPast)},
       false},
      {"values past the short block, after a long block",
       setupOf(true, 512, 2),
       {packetOf(true, true, 10, {}), packetOf(false, true, 10, vfPast)},
       true},
      {"heights of a multiplier of 2 up to 254",
       setupOf(true, 128, 2),
       {packetOf(false, true, 127, vfQuiet)},
       true},
      {"heights of a multiplier of 3 past 255",
       setupOf(true, 128, 3),
       {packetOf(false, true, 86, vfQuiet)},
       false},
  };
}

class VorbisAudioPackets : public ::testing::TestWithParam<AudioCase> {};

TEST_P(VorbisAudioPackets, AreDecodedAsTheDecoderDecodesThem) {
  const AudioCase& c = GetParam();
  VorbisAudio audio;
  for (size_t i = 0; i + 1 < c.vstrPackets.size(); ++i)
    ASSERT_TRUE(isAudioPacketDecoded(c.setup, c.vstrPackets[i], &audio)) << i;
  EXPECT_EQ(isAudioPacketDecoded(c.setup, c.vstrPackets.back(), &audio), c.fDecoded);
  // A new file starts with the room of its own blocks only: where the room
  // came from the packets before, the last one alone fails.
  if (c.vstrPackets.size() > 1) {
    startVorbisAudio(&audio);
    EXPECT_FALSE(isAudioPacketDecoded(c.setup, c.vstrPackets.back(), &audio));
  }
}

INSTANTIATE_TEST_SUITE_P(Packets, VorbisAudioPackets, ::testing::ValuesIn(audioCases()), ByLabel());

}  // namespace
