/*
 * Checks which setup and comment headers the Vorbis readers take and which they refuse. A setup
 * row starts from a small header that is taken, changes a field or two through with(), and setupOf
 * packs the result bit by bit for readVorbisSetup. The verdict, the fFailsInAudio flag and the
 * modes are then compared with the row, and a header that was taken is read again cut short.
 * Comment packets are plain byte strings, fed to one CommentReader whole and to another byte by
 * byte, so state carried between calls is tested too.
 */
#include "vorbis_headers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "case_name.h"
#include "ogg_pages.h"

namespace {

// The fields of a small setup header, each one a test may set to another value:
// one codebook, one floor, one residue, one mapping, the modes.
struct SetupFields {
  uint32_t uSync = 0x564342;
  // Two entries match the residue's two classifications to the power of one dimension, 2^1 = 2
  // words, so by default no entry of the class book is left without a meaning.
  std::vector<uint32_t> vcLengths = {1, 1};  // the codebook's entries; 0: unused (sparse)
  uint32_t uLookup = 1;
  uint32_t cDimensions = 1;
  uint32_t uTime = 0;
  uint32_t uFloorType = 1;
  // The floor's second post lies at x = 2^cRangeBits, 128 by default. Four bits is the least that
  // setupOf can use, as it writes a listed post at x = 9.
  uint32_t cRangeBits = 7;
  uint32_t uFloorBook = 0;  // floor 0's book, floor 1's first subclass book
  uint32_t uResidueType = 2;
  uint32_t uClassbook = 0;
  uint32_t uResidueEnd = 0;
  uint32_t uMappingType = 0;
  bool fCoupling = false;
  uint32_t iMagnitude = 0;
  uint32_t iAngle = 1;
  uint32_t uReserved = 0;
  uint32_t iTime = 0;
  uint32_t iFloor = 0;
  uint32_t iResidue = 0;
  // Mode 0 uses the short block and mode 1 the long one, so limits set by the short block apply
  // unless a row replaces this list.
  std::vector<bool> vfLongModes = {false, true};
  uint32_t uWindow = 0;
  uint32_t iModeMapping = 0;
  bool fFraming = true;
  std::string strAfter;
};

// Writes the fields in the order the reader takes them, checking none, so a row can hold a value
// that must be refused. Counts of books, floors, residues, mappings and modes are stored less one:
// a 0 there means one. cChannels matters only to the width of the coupling's channel numbers.
std::string setupOf(const SetupFields& f, uint8_t cChannels = 2) {
  BitWriter b;
  b.put(0, 8);
  b.put(f.uSync, 24);
  b.put(f.cDimensions, 16);
  // Unused entries count here too, which lets a row add room to the code tree without adding
  // codes.
  b.put(static_cast<uint32_t>(f.vcLengths.size()), 24);
  b.put(0, 1);  // not ordered
  b.put(1, 1);  // sparse
  // A used entry is a 1 bit and its length less one in five bits, so lengths run from 1 to 32; an
  // unused one is a single 0 bit.
  for (const uint32_t cLength : f.vcLengths) {
    b.put(cLength != 0 ? 1 : 0, 1);
    if (cLength != 0)
      b.put(cLength - 1, 5);
  }
  b.put(f.uLookup, 4);
  // Only types 1 and 2 have value fields. For type 3 none are written, as the type itself is to be
  // refused.
  if (f.uLookup == 1 || f.uLookup == 2) {
    b.put(0, 32 + 32);
    b.put(3, 4);  // 4 bits a value
    b.put(0, 1);
    // Of one dimension, a lattice has a value for each entry.
    const size_t cValues = f.vcLengths.size() * (f.uLookup == 1 ? 1 : f.cDimensions);
    b.put(0, static_cast<unsigned>(cValues * 4));
  }
  b.put(0, 6);
  b.put(f.uTime, 16);
  b.put(0, 6);
  b.put(f.uFloorType, 16);
  if (f.uFloorType == 0) {
    b.put(8, 8);
    b.put(44100, 16);
    b.put(256, 16);
    b.put(10, 6);
    b.put(100, 8);
    b.put(0, 4);
    b.put(f.uFloorBook, 8);
  } else {
    b.put(1, 5);  // one partition of class 0
    b.put(0, 4);
    b.put(1, 3);  // two dimensions, one subclass, its book
    b.put(0, 2);
    // Floor 1 stores a subclass book plus one, 0 standing for no book, while floor 0 above stores
    // the plain number.
    b.put(f.uFloorBook + 1, 8);
    b.put(0, 2);
    b.put(f.cRangeBits, 4);
    b.put(5, f.cRangeBits);
    b.put(9, f.cRangeBits);
  }
  b.put(0, 6);
  b.put(f.uResidueType, 16);
  b.put(0, 24);
  b.put(f.uResidueEnd, 24);
  // The partition size less one: 32 values. Only whole partitions count from the begin at 0, so an
  // end of 543 gives 16 of them, 512 values, just 2 channels of 256; an end of 544 gives a 17th
  // and passes the short block.
  b.put(31, 24);
  b.put(1, 6);  // two classifications, the second coded in passes 0 and 4
  b.put(f.uClassbook, 8);
  b.put(0, 3 + 1);
  b.put(1, 3);
  // The second classification's cascade is three low bits, a flag, then five high bits: 2 * 8 + 1
  // = 17, bits 0 and 4 set. Two stages therefore need the two book numbers that follow.
  b.put(1, 1);
  b.put(2, 5);
  b.put(0, 8 * 2);
  b.put(0, 6);
  b.put(f.uMappingType, 16);
  b.put(0, 1);
  b.put(f.fCoupling ? 1 : 0, 1);
  if (f.fCoupling) {
    b.put(0, 8);
    // Channel numbers take the bits of the highest one: 1 bit for two channels, 2 bits for three
    // or four. More channels would need a wider field.
    const unsigned cChannelBits = cChannels > 2 ? 2 : 1;
    b.put(f.iMagnitude, cChannelBits);
    b.put(f.iAngle, cChannelBits);
  }
  b.put(f.uReserved, 2);
  b.put(f.iTime, 8);
  b.put(f.iFloor, 8);
  b.put(f.iResidue, 8);
  // Six bits hold the count less one, so a row needs from 1 to 64 modes.
  b.put(static_cast<uint32_t>(f.vfLongModes.size() - 1), 6);
  for (const bool fLong : f.vfLongModes) {
    b.put(fLong ? 1 : 0, 1);
    b.put(f.uWindow, 16);
    b.put(0, 16);
    b.put(f.iModeMapping, 8);
  }
  b.put(f.fFraming ? 1 : 0, 1);
  return "\x05vorbis" + b.str + f.strAfter;
}

// Rows are filled by position, so one that sets fFailsInAudio must spell out the block exponents
// before it. In 0xb8 the low four bits, 8, give 2^8 = 256 and the high four, 11, give 2^11 = 2048.
struct SetupCase {
  const char* szLabel;
  SetupFields fields;
  bool fTaken;
  uint8_t uBlockExponents = 0xb8;  // 256 and 2048 samples
  // Taken, yet the decoder may fail on an audio packet that uses what the
  // row changed (vorbis_audio_test.cpp reads such packets).
  bool fFailsInAudio = false;
};

// Takes a plain function pointer, so the lambdas in the rows can't capture anything. What a lambda
// leaves alone keeps its default.
SetupFields with(void (*change)(SetupFields*)) {
  SetupFields f;
  change(&f);
  return f;
}

std::vector<SetupCase> setupCases() {
  return {
      {"all fields in range", {}, true},
      {"bytes after the framing bit",
       with([](SetupFields* p) { p->strAfter = std::string("\xff\0\x01", 3); }), true},
      {"no framing bit", with([](SetupFields* p) { p->fFraming = false; }), false},
      {"a codebook's sync pattern off by one", with([](SetupFields* p) { p->uSync = 0x564343; }),
       false},
      // The residue classifies with the same book: its entries past the
      // residue's two classifications fail in the audio, as in the decoder.
      {"codes that fill less than the code space", with([](SetupFields* p) {
         // 1/2 + 1/4 + 1/8 fills 7/8 of the code space.
         p->vcLengths = {1, 2, 0, 3};
       }),
       true, 0xb8, true},
      {"codes that fill more than the code space", with([](SetupFields* p) {
         // 1/2 + 1/2 + 1/4 asks for 5/4 of the code space, so the last entry gets no code. The
         // header still passes, and the failure waits for the audio.
         p->vcLengths = {1, 1, 2};
       }),
       true, 0xb8, true},
      // The decoder's tree of the codes has room for twice as many nodes as
      // entries: codes of 32 bits beside one of 1 bit need 32 nodes.
      {"codes of 32 bits, room in the tree for them", with([](SetupFields* p) {
         p->vcLengths = {1, 32, 32};
         // 16 entries give room for 32 nodes, exactly what the codes need.
         p->vcLengths.resize(16, 0);
       }),
       true, 0xb8, true},
      {"codes of 32 bits, no room in the tree for them", with([](SetupFields* p) {
         p->vcLengths = {1, 32, 32};
         // 15 entries give room for 30 nodes, two too few.
         p->vcLengths.resize(15, 0);
       }),
       false},
      {"codes out of order, room in the tree for them", with([](SetupFields* p) {
         // Four entries give room for 8 nodes, and the path to the 8-bit code has 8 nodes above
         // its end, the root included.
         p->vcLengths = {3, 1, 8, 2};
       }),
       true, 0xb8, true},
      {"codes out of order, no room in the tree for them", with([](SetupFields* p) {
         // The 9-bit code needs a ninth node where four entries leave room for 8.
         p->vcLengths = {3, 1, 9, 2};
       }),
       false},
      {"lookup type 0 in a residue's book", with([](SetupFields* p) { p->uLookup = 0; }), true,
       0xb8, true},
      {"lookup type 2", with([](SetupFields* p) { p->uLookup = 2; }), true},
      {"lookup type 3", with([](SetupFields* p) { p->uLookup = 3; }), false},
      {"lookup type 1 of no dimensions", with([](SetupFields* p) {
         p->uLookup = 1;
         // A type 1 lookup has as many values as the largest number whose power to the dimensions
         // stays within the entries. With no dimensions each power is 1, so there is no largest.
         p->cDimensions = 0;
       }),
       false},
      {"a time placeholder not 0", with([](SetupFields* p) { p->uTime = 1; }), false},
      {"floor type 0", with([](SetupFields* p) { p->uFloorType = 0; }), true},
      {"floor type 2", with([](SetupFields* p) { p->uFloorType = 2; }), false},
      {"floor 0 of a book past the codebooks", with([](SetupFields* p) {
         p->uFloorType = 0;
         p->uFloorBook = 1;
       }),
       false},
      {"floor 1 of a book past the codebooks", with([](SetupFields* p) { p->uFloorBook = 1; }),
       false},
      {"a floor range as wide as the short block", with([](SetupFields* p) { p->cRangeBits = 8; }),
       true},
      {"a floor range wider than the short block", with([](SetupFields* p) { p->cRangeBits = 9; }),
       true, 0xb8, true},
      {"a floor range wider than the short block, long blocks alone", with([](SetupFields* p) {
         p->cRangeBits = 9;
         // 2^9 = 512 is wider than the short block but within the long block's 2048, and here no
         // mode uses the short one.
         p->vfLongModes = {true};
       }),
       true},
      {"residue type 0", with([](SetupFields* p) { p->uResidueType = 0; }), true},
      {"residue type 3", with([](SetupFields* p) { p->uResidueType = 3; }), false},
      {"a residue's class book past the codebooks", with([](SetupFields* p) { p->uClassbook = 1; }),
       false},
      {"a residue that reaches to the short block's end",
       with([](SetupFields* p) { p->uResidueEnd = 2 * 256 + 31; }), true},
      {"a residue that reaches past the short block's end",
       with([](SetupFields* p) { p->uResidueEnd = 2 * 256 + 32; }), true, 0xb8, true},
      {"a residue of type 1 that reaches past the short block's end", with([](SetupFields* p) {
         p->uResidueType = 1;
         // Type 1 codes each channel apart, so the limit is 256 rather than 512: 288 / 32 = 9
         // partitions reach 288.
         p->uResidueEnd = 256 + 32;
       }),
       true, 0xb8, true},
      {"a residue that ends before it begins", with([](SetupFields* p) { p->uResidueEnd = 0; }),
       true},
      {"a submap's time number past the placeholders", with([](SetupFields* p) { p->iTime = 1; }),
       false},
      {"mapping type 1", with([](SetupFields* p) { p->uMappingType = 1; }), false},
      {"coupling of two channels", with([](SetupFields* p) { p->fCoupling = true; }), true},
      {"coupling a channel with itself", with([](SetupFields* p) {
         p->fCoupling = true;
         p->iAngle = 0;
       }),
       false},
      {"the mapping's reserved bits set", with([](SetupFields* p) { p->uReserved = 2; }), false},
      {"a submap's floor past the floors", with([](SetupFields* p) { p->iFloor = 1; }), false},
      {"a submap's residue past the residues", with([](SetupFields* p) { p->iResidue = 1; }),
       false},
      {"64 modes", with([](SetupFields* p) { p->vfLongModes.assign(64, true); }), true},
      {"a mode's window type 1", with([](SetupFields* p) { p->uWindow = 1; }), false},
      {"a mode's mapping past the mappings", with([](SetupFields* p) { p->iModeMapping = 1; }),
       false},
  };
}

class VorbisSetups : public ::testing::TestWithParam<SetupCase> {};

// Each field at the edge of what the decoder takes, and past it; the header cut
// anywhere before its framing bit is refused.
TEST_P(VorbisSetups, AreTakenAsTheDecoderTakesThem) {
  const SetupCase& c = GetParam();
  const std::string strSetup = setupOf(c.fields);
  VorbisSetup setup;
  const VorbisModes& modes = setup.modes;
  EXPECT_EQ(readVorbisSetup(strSetup, 2, c.uBlockExponents, &setup), c.fTaken);
  if (c.fTaken) {
    EXPECT_EQ(setup.fFailsInAudio, c.fFailsInAudio);
    EXPECT_EQ(modes.cModes, c.fields.vfLongModes.size());
    EXPECT_EQ(modes.ufLongModes & 1, c.fields.vfLongModes[0] ? 1u : 0u);
    // The framing bit is the last one written, so it sits in the last byte before strAfter and
    // every shorter cut loses it. Cuts start at 7, after "\x05vorbis", and go in steps of three
    // bytes. They reuse setup, so the checks on its contents must come first.
    const size_t cbWhole = strSetup.size() - c.fields.strAfter.size();
    for (size_t cb = 7; cb < cbWhole - 1; cb += 3)
      EXPECT_FALSE(readVorbisSetup(strSetup.substr(0, cb), 2, c.uBlockExponents, &setup)) << cb;
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, VorbisSetups, ::testing::ValuesIn(setupCases()), ByLabel());

TEST(VorbisSetup, TellsTheModesOfTheSmallestHeaderTheTestsUse) {
  VorbisSetup setup;
  const VorbisModes& modes = setup.modes;
  ASSERT_TRUE(readVorbisSetup(vorbisSetupHeader({false, true, true}), 1, 0xb8, &setup));
  EXPECT_EQ(modes.cModes, 3);
  EXPECT_EQ(modes.cModeBits, 2);
  // Modes 1 and 2 are long: 2 + 4 = 6. The highest mode number, 2, needs the two bits checked
  // above.
  EXPECT_EQ(modes.ufLongModes, 6u);
}

// The lowest byte comes first. The list of four chars keeps zero bytes, so le32(0) is four bytes
// long and not an empty string.
std::string le32(uint32_t u) {
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
          static_cast<char>(u >> 24)};
}

struct CommentCase {
  const char* szLabel;
  std::string strPacket;
  bool fTaken;
};

// Lengths that run over do so narrowly. A vendor length of 9 meets only 3 + 4 + 1 = 8 bytes, and a
// comment length of 4 swallows "A=b" and the framing byte, leaving none to end the packet.
std::vector<CommentCase> commentCases() {
  const std::string strVendor = le32(3) + "Kes";
  return {
      {"no comments", "\x03vorbis" + strVendor + le32(0) + "\x01", true},
      {"two comments", "\x03vorbis" + strVendor + le32(2) + le32(3) + "A=b" + le32(0) + "\x01",
       true},
      {"bytes after the framing bit", "\x03vorbis" + strVendor + le32(0) + "\x01\x00\xff", true},
      {"no framing bit", "\x03vorbis" + strVendor + le32(0), false},
      {"the framing bit clear", "\x03vorbis" + strVendor + le32(0) + "\xfe", false},
      {"the vendor running past the packet", "\x03vorbis" + le32(9) + "Kes" + le32(0) + "\x01",
       false},
      {"a vendor length of 2^31", "\x03vorbis" + le32(0x80000000u) + "Kes" + le32(0) + "\x01",
       false},
      {"more comments than the packet holds",
       "\x03vorbis" + strVendor + le32(2) + le32(3) + "A=b" + "\x01", false},
      {"a comment count of 2^32 - 1", "\x03vorbis" + strVendor + le32(0xffffffffu) + "\x01", false},
      {"a comment running past the packet",
       "\x03vorbis" + strVendor + le32(1) + le32(4) + "A=b" + "\x01", false},
      {"cut inside the vendor length", std::string("\x03vorbis\x03\x00", 9), false},
  };
}

class VorbisComments : public ::testing::TestWithParam<CommentCase> {};

// Whole and a byte at a time: the same verdict.
TEST_P(VorbisComments, AreTakenAsTheDecoderTakesThem) {
  const CommentCase& c = GetParam();
  CommentReader whole;
  feedComment(&whole, c.strPacket);
  EXPECT_EQ(isCommentTaken(whole), c.fTaken);
  CommentReader byBytes;
  // Each length field now spans four calls, so its bytes must be gathered in the reader. The view
  // points at the loop's own copy of the byte and holds only for that call.
  for (const char ch : c.strPacket)
    feedComment(&byBytes, std::string_view(&ch, 1));
  EXPECT_EQ(isCommentTaken(byBytes), c.fTaken);
}

INSTANTIATE_TEST_SUITE_P(Packets, VorbisComments, ::testing::ValuesIn(commentCases()), ByLabel());

}  // namespace
