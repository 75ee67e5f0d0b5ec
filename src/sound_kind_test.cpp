/*
 * Builds small byte strings in memory and checks what soundFactsOf, soundKindText and factsOfWhole
 * make of them, so no sound files are needed. Rows from kindCases run through the SoundKindOf
 * tests, which compare kind and channel count. Ogg pages come from the helpers of ogg_pages.h: a
 * byte changed before oggPage is covered by the page's checksum, while one changed afterwards
 * breaks it. The remaining tests cut or change a Vorbis page, compare the words of the kinds, and
 * turn a filled-in OggVerdict into a length. No state is shared between tests.
 */
#include "sound_kind.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "case_name.h"
#include "ogg_pages.h"

namespace {

// The bytes in a heap block of exactly their size, so that AddressSanitizer
// catches a read one byte past what was read from the file.
SoundFacts factsOfExactly(const std::string& str) {
  const std::unique_ptr<char[]> pch(new char[str.size() + 1]);
  std::copy(str.begin(), str.end(), pch.get());
  // The length is passed along, so zero bytes inside count. SoundFacts holds plain values and no
  // view, so nothing returned points into the block freed here.
  return soundFactsOf(std::string_view(pch.get(), str.size()));
}

// Takes the string by value, so the caller's page or header stays as it was. ich must lie inside
// the string, and no checksum is worked out again.
std::string withByte(std::string str, size_t ich, char ch) {
  str[ich] = ch;
  return str;
}

// A Vorbis first page with one byte of its identification header changed and
// the checksum made right again: a header the checksum does not catch.
std::string withIdByte(size_t ichInHeader, char ch) {
  // ichInHeader counts from the packet's start, not the page's. The header is a stereo one, so a
  // row that still expects Vorbis must expect 2 channels.
  return oggPage(withByte(vorbisIdHeader(2), ichInHeader, ch));
}

struct KindCase {
  const char* szLabel;
  // A std::string, since many headers contain zero bytes; such rows give the length, because a
  // bare literal would end at its first zero.
  std::string strBytes;
  SoundKind kind;
  // Rows of other kinds leave this at 0: soundFactsOf reports a channel count for kVorbis alone.
  uint8_t cChannels = 0;
};

// The frame sync rows differ by single fields. In ff fb 90 the second byte gives version 3 and
// layer 1, the third bitrate 9 and rate 0: MP3. With eb the version becomes 1, and with f0 as
// third byte the bitrate becomes 15, both reserved. f1 has layer 0 and the twelfth sync bit, so it
// is AAC.
std::vector<KindCase> kindCases() {
  const std::string strMono = vorbisFirstPage(1);
  // Offsets into strMono count from the page's start: 4 is the version, 22 the checksum, 27 the
  // only segment's length, and the header follows at 28. Offset 41 is thus header byte 13, inside
  // the sample rate. Setting byte 27 to 0x40 claims a 64-byte body where 30 bytes follow.
  return {
      {"empty", "", SoundKind::kEmpty},
      {"mono Vorbis", strMono, SoundKind::kVorbis, 1},
      {"stereo Vorbis", vorbisFirstPage(2), SoundKind::kVorbis, 2},
      {"5.1 Vorbis", vorbisFirstPage(6), SoundKind::kVorbis, 6},
      {"Vorbis with the second page behind", strMono + oggPage("\x03vorbis", 0), SoundKind::kVorbis,
       1},
      {"last-page flag on the first page", oggPage(vorbisIdHeader(1), 6), SoundKind::kVorbis, 1},
      {"MP3 with an ID3 tag", std::string("ID3\x04\0\0\0\0\0\x10", 10), SoundKind::kMp3},
      {"MP3 frame sync", std::string("\xff\xfb\x90\x64\0\0", 6), SoundKind::kMp3},
      {"MPEG-2 layer III frame sync", std::string("\xff\xf3\x48\xc4", 4), SoundKind::kMp3},
      {"frame sync with the reserved bitrate", std::string("\xff\xfb\xf0\x64", 4),
       SoundKind::kNotAudio},
      {"frame sync with the reserved version", std::string("\xff\xeb\x90\x64", 4),
       SoundKind::kNotAudio},
      {"frame sync cut after two bytes", "\xff\xfb", SoundKind::kNotAudio},
      {"AAC ADTS", std::string("\xff\xf1\x50\x80\x02\x1f\xfc", 7), SoundKind::kAac},
      {"WAV", std::string("RIFF\x24\x08\0\0WAVEfmt ", 16), SoundKind::kWav},
      {"RIFF that is a video", std::string("RIFF\x24\x08\0\0AVI LIST", 16), SoundKind::kNotAudio},
      {"FLAC", std::string("fLaC\0\0\0\x22", 8), SoundKind::kFlac},
      {"Sun AU", std::string(".snd\0\0\0\x18\0\0\0\0", 12), SoundKind::kOtherAudio},
      {"Creative VOC", "Creative Voice File\x1a\x1a\0", SoundKind::kOtherAudio},
      {"Core Audio CAF", std::string("caff\0\x01\0\0", 8), SoundKind::kOtherAudio},
      {"Sony Wave64", std::string("riff\x2e\x91\xcf\x11\xa5\xd6", 10), SoundKind::kOtherAudio},
      {"Amiga 8SVX",
       std::string("FORM\0\0\x10\0"
                   "8SVXVHDR",
                   16),
       SoundKind::kOtherAudio},
      {"MIDI", std::string("MThd\0\0\0\x06", 8), SoundKind::kOtherAudio},
      {"WMA", std::string("\x30\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9", 10), SoundKind::kOtherAudio},
      {"M4A",
       std::string("\0\0\0\x20"
                   "ftypM4A \0\0\0\0",
                   16),
       SoundKind::kM4a},
      {"AIFF",
       std::string("FORM\0\0\x45\x38"
                   "AIFFCOMM",
                   16),
       SoundKind::kAiff},
      {"AIFF-C",
       std::string("FORM\0\0\x45\x38"
                   "AIFCFVER",
                   16),
       SoundKind::kAiff},
      {"WebM", std::string("\x1a\x45\xdf\xa3\x9f\x42\x86\x81", 8), SoundKind::kWebm},
      {"AppleDouble", std::string("\x00\x05\x16\x07\x00\x02\x00\x00", 8), SoundKind::kAppleDouble},
      {"text", "hello\n", SoundKind::kNotAudio},
      {"zip", std::string("PK\x03\x04\x14\0\0\0", 8), SoundKind::kZip},
      {"empty zip", std::string("PK\x05\x06\0\0\0\0", 8), SoundKind::kZip},
      {"PK and nothing of a zip", "PKZ fragment", SoundKind::kNotAudio},
      {"Opus", oggPage(std::string("OpusHead\x01\x01\x38\x01\x44\xac\0\0\0\0\0", 19)),
       SoundKind::kOpus},
      {"FLAC in Ogg",
       oggPage(std::string("\x7f"
                           "FLAC\x01\0\0\x01"
                           "fLaC",
                           13)),
       SoundKind::kFlacInOgg},
      {"Speex", oggPage("Speex   1.2.1" + std::string(67, '\0')), SoundKind::kSpeex},
      {"Theora", oggPage("\x80theora\x03\x02\x01" + std::string(32, '\0')), SoundKind::kTheora},
      {"Ogg of another codec", oggPage("fishead\0" + std::string(56, '\0')), SoundKind::kOtherOgg},
      {"a damaged checksum", withByte(strMono, 22, static_cast<char>(strMono[22] ^ 1)),
       SoundKind::kDamaged},
      {"a damaged sample rate, caught by the checksum", withByte(strMono, 41, '\x7f'),
       SoundKind::kDamaged},
      {"Ogg version 1", withByte(strMono, 4, '\x01'), SoundKind::kDamaged},
      {"first page without its first-page flag", oggPage(vorbisIdHeader(1), 0),
       SoundKind::kDamaged},
      {"first page flagged as a continuation", oggPage(vorbisIdHeader(1), 3), SoundKind::kDamaged},
      {"lower-case capture pattern", withByte(strMono, 0, 'o'), SoundKind::kNotAudio},
      {"Vorbis version 1", withIdByte(7, '\x01'), SoundKind::kDamaged},
      {"Vorbis of no channels", withIdByte(11, '\0'), SoundKind::kDamaged},
      {"Vorbis sample rate 0", oggPage(vorbisIdHeader(1, 0)), SoundKind::kDamaged},
      {"Vorbis block sizes the wrong way round", withIdByte(28, '\x8b'), SoundKind::kDamaged},
      {"Vorbis block size too small", withIdByte(28, '\xb2'), SoundKind::kDamaged},
      {"Vorbis short blocks of 8 samples", withIdByte(28, '\xb3'), SoundKind::kVorbis, 2},
      {"Vorbis long blocks of 32768 samples", withIdByte(28, '\xf8'), SoundKind::kVorbis, 2},
      {"Vorbis sample rate with its top bit set", oggPage(vorbisIdHeader(1, 0x80000000u)),
       SoundKind::kDamaged},
      {"Vorbis sample rate just below its top bit", oggPage(vorbisIdHeader(1, 0x7fffffffu)),
       SoundKind::kVorbis, 1},
      {"Vorbis without its framing bit", withIdByte(29, '\0'), SoundKind::kDamaged},
      {"Vorbis identification header too short", oggPage(vorbisIdHeader(1).substr(0, 29)),
       SoundKind::kDamaged},
      {"page that claims more than the file holds", withByte(strMono, 27, '\x40'),
       SoundKind::kDamaged},
      {"Opus cut inside its name", oggPage("OpusHead\x01\x01").substr(0, 32), SoundKind::kDamaged},
  };
}

class SoundKindOf : public ::testing::TestWithParam<KindCase> {};

TEST_P(SoundKindOf, IsToldFromTheFirstBytes) {
  const KindCase& c = GetParam();
  const SoundFacts facts = factsOfExactly(c.strBytes);
  // The text is printed on a mismatch, as the enum class has no readable form of its own.
  EXPECT_EQ(facts.kind, c.kind) << soundKindText(facts.kind);
  EXPECT_EQ(facts.cChannels, c.cChannels);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SoundKindOf, ::testing::ValuesIn(kindCases()), ByLabel());

// A file cut short at any length is told without a read past its end: empty,
// too short to be told from text, or a Vorbis file whose first page is cut.
TEST(SoundKind, EveryCutOfAVorbisFileIsToldWithoutReadingPastIt) {
  // The second page lets the cuts run on past the first: lengths from 58 to 64 hold a whole first
  // page and a piece of the next, which must still be Vorbis.
  const std::string strFile = vorbisFirstPage(1) + oggPage("\x03vorbis", 0);
  for (size_t cb = 0; cb <= 64; ++cb) {
    const SoundFacts facts = factsOfExactly(strFile.substr(0, cb));
    // Below 4 bytes "OggS" is incomplete and the frame sync check refuses it. Up to 27 bytes the
    // page header or its segment table is cut; from 28 to 34 the packet is too short for its name;
    // from 35 to 57 the name is there but the body is not whole. Each of these is kDamaged by a
    // different return in oggFacts.
    const SoundKind kindExpected = cb == 0                         ? SoundKind::kEmpty
                                   : cb < 4                        ? SoundKind::kNotAudio
                                   : cb < vorbisFirstPage().size() ? SoundKind::kDamaged
                                                                   : SoundKind::kVorbis;
    EXPECT_EQ(facts.kind, kindExpected) << cb << " bytes: " << soundKindText(facts.kind);
  }
}

TEST(SoundKind, ChecksumIsTheOggOne) {
  // The checksum of "OggS" and zeros alone, worked out by hand from the
  // polynomial, and the program's agreement with the bitwise one on a real page.
  EXPECT_EQ(oggChecksum(std::string(4, '\0')), 0u);
  // The register starts at 0, so zeros leave it at 0. The single set bit is shifted out at the top
  // on the eighth step, which leaves exactly the polynomial.
  EXPECT_EQ(oggChecksum(std::string("\x01", 1)), 0x04c11db7u);
  std::string strPage = vorbisFirstPage(1);
  for (size_t ich = 0; ich < strPage.size(); ++ich) {
    // These four bytes hold the stored checksum itself; the row "a damaged checksum" changes that.
    if (ich >= 22 && ich < 26)
      continue;
    std::string strChanged = strPage;
    // Flipping a bit changes the byte whatever its value. The kind that results varies, so only
    // kVorbis is ruled out: a changed byte 0 gives kNotAudio, a changed byte 28 spoils the codec's
    // name and gives kOtherOgg.
    strChanged[ich] = static_cast<char>(strChanged[ich] ^ 0x10);
    EXPECT_NE(factsOfExactly(strChanged).kind, SoundKind::kVorbis) << "byte " << ich;
  }
}

// Each kind is told by words of its own: two kinds that shared them would tell
// the user the same of files that are to be mended differently.
TEST(SoundKind, EveryKindHasWords) {
  std::map<std::string, int> mapKindOfText;
  // Relies on the enumerators running from 0 without gaps and on kNotAudio being the last; a kind
  // added after it would not be visited.
  for (int iKind = 0; iKind <= static_cast<int>(SoundKind::kNotAudio); ++iKind) {
    const std::string strText = soundKindText(static_cast<SoundKind>(iKind));
    EXPECT_NE(strText, "") << "kind " << iKind;
    // emplace keeps the earlier entry, so a clash can name both kinds. A kind without a case in
    // soundKindText gets the fallback "not audio" and clashes once the loop reaches kNotAudio.
    const auto inserted = mapKindOfText.emplace(strText, iKind);
    EXPECT_TRUE(inserted.second) << "kinds " << inserted.first->second << " and " << iKind
                                 << " are both \"" << strText << "\"";
  }
}

}  // namespace

namespace {

// The length of a whole Vorbis file in whole seconds, kept in a byte: a sound
// of more than 255 seconds counts as 255, long enough for any verdict on it.
TEST(SoundKind, AWholeFileTellsItsLengthInWholeSeconds) {
  // The finding keeps its default. With kNotOgg or kNotVorbis, factsOfWhole would hand back the
  // start's facts, whose cSeconds is 0.
  OggVerdict verdict;
  verdict.cChannels = 2;
  verdict.fEnded = true;
  verdict.uRate = 44100;
  // One sample short of 30 seconds, so the length must round down to 29.
  verdict.cSamples = 44100 * 30 - 1;
  EXPECT_EQ(factsOfWhole(SoundFacts(), verdict).cSeconds, 29);
  verdict.cSamples = 44100 * 30;
  EXPECT_EQ(factsOfWhole(SoundFacts(), verdict).cSeconds, 30);
  // A day is 3,810,240,000 samples, too many for a 32-bit int, hence the ull. Its 86400 seconds
  // must be capped before the cast to a byte, which alone would leave 128.
  verdict.cSamples = 44100ull * 3600 * 24;
  EXPECT_EQ(factsOfWhole(SoundFacts(), verdict).cSeconds, 255);
}

}  // namespace
