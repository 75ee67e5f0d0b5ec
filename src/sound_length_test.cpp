#include "sound_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "case_name.h"
#include "ogg_pages.h"
#include "wav_bytes.h"

namespace {

std::string bigEndian(uint64_t u, int cb) {
  std::string str;
  for (int i = cb - 1; i >= 0; --i)
    str.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
  return str;
}

std::string flacStart(uint32_t uRate, uint64_t cSamples) {
  std::string str = "fLaC" + std::string("\x80\0\0\x22", 4) + std::string(10, '\0');
  // Rate (20 bits), channels - 1 (3), bits - 1 (5), total samples (36).
  const uint64_t u = static_cast<uint64_t>(uRate) << 44 | static_cast<uint64_t>(1) << 41 |
                     static_cast<uint64_t>(15) << 36 | cSamples;
  return str + bigEndian(u, 8) + std::string(16, '\0');
}

// An MPEG-1 Layer III frame header at 128 kbit/s, 44.1 kHz, stereo, then
// what the first frame holds: nothing, a Xing or Info header, or VBRI.
std::string mp3Start(const std::string& strTag, uint32_t cFrames) {
  std::string str = std::string("\xff\xfb\x90\x00", 4);
  if (strTag == "Xing" || strTag == "Info")
    str += std::string(32, '\0') + strTag + bigEndian(1, 4) + bigEndian(cFrames, 4);
  else if (strTag == "VBRI")
    str += std::string(32, '\0') + "VBRI" + std::string(10, '\0') + bigEndian(cFrames, 4);
  return str + std::string(400, '\0');
}

struct LengthCase {
  const char* szLabel;
  std::string strFile;
  uint64_t cbFile;  // 0: the file's own size
  int64_t msExpected;
};

class MillisecondsOf : public ::testing::TestWithParam<LengthCase> {};

// The whole file is given as its start and its end, as a short file is read.
TEST_P(MillisecondsOf, TellsTheLengthFromTheHeadersAndTheEnd) {
  const LengthCase& c = GetParam();
  EXPECT_EQ(millisecondsOf(c.strFile, c.strFile, c.cbFile == 0 ? c.strFile.size() : c.cbFile),
            c.msExpected);
}

const LengthCase kLengthCases[] = {
    {"WAV mono", wavFile(22050, 1, 22050 * 3 / 2), 0, 1500},
    {"WAV stereo", wavFile(44100, 2, 4410), 0, 100},
    {"WAV whose data size was left unset", wavFile(8000, 1, 8000, UINT32_MAX - 1), 0, 1000},
    {"WAV cut before its data", wavFile(8000, 1, 8000).substr(0, 40), 0, -1},
    {"FLAC", flacStart(48000, 48000 * 7), 0, 7000},
    {"FLAC of unknown total samples", flacStart(48000, 0), 0, -1},
    {"MP3 with a Xing header", mp3Start("Xing", 100), 0, 100 * 1152 * 1000 / 44100},
    {"MP3 with an Info header behind an ID3v2 tag",
     std::string("ID3\x04\0\0\0\0\0\x10", 10) + std::string(16, '\0') + mp3Start("Info", 38), 0,
     38 * 1152 * 1000 / 44100},
    {"MP3 with a VBRI header", mp3Start("VBRI", 200), 0, 200 * 1152 * 1000 / 44100},
    {"MP3 of constant bitrate: the size over the bitrate", mp3Start("", 0), 160000, 10000},
    {"Ogg Vorbis: the last granule position over the rate", vorbisFile(1, 44100, 44100 * 2), 0,
     2000},
    {"Ogg Vorbis of another rate", vorbisFile(2, 22050, 22050 / 2), 0, 500},
    {"Opus", oggPage(std::string("OpusHead\x01\x01\x38\x01\x44\xac\0\0\0\0\0", 19)), 0, -1},
    {"text", "Free to use in any map.\n", 0, -1},
};
INSTANTIATE_TEST_SUITE_P(Files, MillisecondsOf, ::testing::ValuesIn(kLengthCases), ByLabel());

// Of a long Ogg file only the end is read for the last page: the start tells
// the rate, the end the granule position.
TEST(MillisecondsOfLongFile, TakesTheLastPageOfTheEnd) {
  const std::string strFile = vorbisFile(1, 48000, 48000 * 90);
  const std::string strEnd = strFile.substr(strFile.size() - 100);
  EXPECT_EQ(millisecondsOf(strFile.substr(0, 200), strEnd, 10000000), 90000);
  EXPECT_EQ(millisecondsOf(strFile.substr(0, 200), "no page here", 10000000), -1);
}

}  // namespace
