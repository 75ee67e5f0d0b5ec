#include "sound_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ogg_pages.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// cFrames of a sine of the amplitude, one cycle every 100 frames.
std::vector<float> sine(float fAmplitude, size_t cFrames) {
  std::vector<float> vf(cFrames);
  for (size_t i = 0; i < cFrames; ++i)
    vf[i] = fAmplitude * static_cast<float>(std::sin(2 * kPi * static_cast<double>(i) / 100));
  return vf;
}

SoundLevels levelsOfChannels(const std::vector<std::vector<float>>& vvf, uint32_t uRate = 44100) {
  LevelsSum sum;
  sum.cChannels = static_cast<unsigned>(vvf.size());
  std::vector<const float*> vpf;
  for (const std::vector<float>& vf : vvf)
    vpf.push_back(vf.data());
  addSamples(&sum, vpf.data(), sum.cChannels, vvf.empty() ? 0 : vvf[0].size());
  return levelsOf(sum, uRate);
}

TEST(SoundLevels, ASineHasItsAmplitudeAsPeakAndItOverTheRootOfTwoAsRms) {
  const SoundLevels levels = levelsOfChannels({sine(0.01f, 44100)});
  EXPECT_NEAR(levels.fPeak, 0.01f, 1e-6);
  EXPECT_NEAR(levels.fRms, 0.01 / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(decibelsOf(levels.fPeak), -40, 0.01);
  EXPECT_EQ(levels.cAtFullScale, 0u);
  EXPECT_EQ(levels.cFrames, 44100u);
  EXPECT_EQ(levels.cSamples, 44100u);
  EXPECT_EQ(levels.uRate, 44100u);
  EXPECT_FALSE(isDigitalSilence(levels));
}

TEST(SoundLevels, StereoCountsBothChannelsAndTheLouderOnesPeak) {
  const SoundLevels levels = levelsOfChannels({sine(0.5f, 1000), std::vector<float>(1000, 0.0f)});
  EXPECT_NEAR(levels.fPeak, 0.5f, 1e-6);
  EXPECT_NEAR(levels.fRms, 0.5 / std::sqrt(2.0) / std::sqrt(2.0), 1e-4);
  EXPECT_EQ(levels.cFrames, 1000u);
  EXPECT_EQ(levels.cSamples, 2000u);
}

TEST(SoundLevels, FramesAddedInPiecesGiveWhatTheyGiveAtOnce) {
  const std::vector<float> vfLeft = sine(0.8f, 10007);
  const std::vector<float> vfRight = sine(-0.3f, 10007);
  const SoundLevels levelsWhole = levelsOfChannels({vfLeft, vfRight});
  LevelsSum sum;
  sum.cChannels = 2;
  for (size_t i = 0; i < vfLeft.size(); i += 1024) {
    const float* const apf[] = {vfLeft.data() + i, vfRight.data() + i};
    addSamples(&sum, apf, 2, std::min<size_t>(1024, vfLeft.size() - i));
  }
  const SoundLevels levels = levelsOf(sum, 44100);
  EXPECT_EQ(levels.fPeak, levelsWhole.fPeak);
  EXPECT_NEAR(levels.fRms, levelsWhole.fRms, 1e-6);
  EXPECT_EQ(levels.cFrames, levelsWhole.cFrames);
  EXPECT_EQ(levels.cSamples, levelsWhole.cSamples);
}

TEST(SoundLevels, CountsSamplesAtFullScaleEitherWayAndPastIt) {
  // Past full scale is where an encoder overshot a wave cut flat.
  const SoundLevels levels =
      levelsOfChannels({{0.999f, 0.9989f, -0.999f, 1.0f, -1.0f, 1.3f, -2.0f, 0.5f, 0.0f}});
  EXPECT_EQ(levels.cAtFullScale, 6u);
  EXPECT_EQ(levels.fPeak, 2.0f);
}

TEST(SoundLevels, SilenceIsNothingAboveTheEncodersOwnNoise) {
  EXPECT_TRUE(isDigitalSilence(levelsOfChannels({std::vector<float>(4410, 0.0f)})));
  // What a lossy encoder makes of digital silence: a step or two of 16 bits.
  EXPECT_TRUE(isDigitalSilence(levelsOfChannels({sine(2.0f / 32768, 4410)})));
  EXPECT_TRUE(isDigitalSilence(levelsOfChannels({})));
  EXPECT_FALSE(isDigitalSilence(levelsOfChannels({sine(0.001f, 4410)})));  // -60 dB
}

// A frame of cFrames samples with one sample at full scale, at each place in
// turn, among quiet ones: wherever it falls, among the samples taken side by
// side or in the few after them, it is the peak and the one sample counted, and
// every square is in the sum. The frame comes after one of quiet samples alone
// and before one of louder samples that do not reach full scale.
class SoundLevelsOfAFrame : public ::testing::TestWithParam<size_t> {};

TEST_P(SoundLevelsOfAFrame, TakeEverySampleWhereverItFalls) {
  const size_t cFrames = GetParam();
  for (size_t iLoud = 0; iLoud < cFrames; ++iLoud) {
    SCOPED_TRACE("full scale at " + std::to_string(iLoud));
    std::vector<float> vfQuiet(cFrames);
    std::vector<float> vf(cFrames);
    std::vector<float> vfAfter(cFrames);
    double dSumOfSquares = 0;
    for (size_t i = 0; i < cFrames; ++i) {
      vfQuiet[i] = 0.01f * static_cast<float>(i % 7) - 0.03f;
      vf[i] = i == iLoud ? -1.0f : 0.1f * static_cast<float>(i % 5) - 0.2f;
      vfAfter[i] = 0.9f - 0.001f * static_cast<float>(i % 3);
      for (const float f : {vfQuiet[i], vf[i], vfAfter[i]})
        dSumOfSquares += static_cast<double>(f) * f;
    }
    LevelsSum sum;
    sum.cChannels = 1;
    for (const std::vector<float>* pvf : {&vfQuiet, &vf, &vfAfter}) {
      const float* const pf = pvf->data();
      addSamples(&sum, &pf, 1, cFrames);
    }
    EXPECT_EQ(sum.fPeak, 1.0f);
    EXPECT_EQ(sum.cAtFullScale, 1u);
    EXPECT_NEAR(sum.dSumOfSquares, dSumOfSquares, dSumOfSquares * 1e-12);
    EXPECT_EQ(sum.cFrames, 3 * cFrames);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, SoundLevelsOfAFrame, ::testing::Values(1, 7, 8, 9, 23, 1031),
                         [](const ::testing::TestParamInfo<size_t>& row) {
                           return std::to_string(row.param) + "Frames";
                         });

TEST(SoundLevels, DecibelsBelowFullScale) {
  EXPECT_DOUBLE_EQ(decibelsOf(1.0f), 0);
  EXPECT_NEAR(decibelsOf(0.5f), -6.02, 0.01);
  EXPECT_EQ(decibelsOf(0.0f), -1000);
  EXPECT_EQ(decibelsOf(std::nanf("")), -1000);
}

TEST(SoundMeter, WhatTheDecoderCannotOpenIsNotMeasured) {
  SoundMeter meter;
  SoundLevels levels;
  for (const std::string& strFile : {std::string(), std::string("OggS"), std::string(70000, 'x'),
                                     std::string("OggS\0\x02", 6) + std::string(200, '\0')}) {
    startSoundMeter(&meter);
    for (size_t ich = 0; ich < strFile.size(); ich += 4096)
      feedSoundMeter(&meter, std::string_view(strFile).substr(ich, 4096));
    EXPECT_FALSE(endSoundMeter(&meter, &levels)) << strFile.size();
  }
}

// The decoder trusts the comment header's lengths and writes outside its
// memory for one that runs past the header (AddressSanitizer would stop this
// test); such a file is given to it no further than its headers.
TEST(SoundMeter, AFileWhoseCommentsRunPastTheirHeaderIsNotMeasured) {
  for (const uint32_t uLength : {0xffffffffu, 0x7ffffff9u, 0x80000000u, 1000u}) {
    std::vector<std::string> vstrPages = oggPagesOf(vorbisFile());
    std::string& strPage = vstrPages.at(1);
    const size_t ichLength = 27 + static_cast<unsigned char>(strPage[26]) + 7;
    for (size_t i = 0; i < 4; ++i)
      strPage[ichLength + i] = static_cast<char>(uLength >> (8 * i) & 0xff);
    strPage = withChecksum(strPage);
    std::string strFile;
    for (const std::string& str : vstrPages)
      strFile += str;
    for (const size_t cbPiece : {strFile.size(), size_t{30}, size_t{1}}) {
      SoundMeter meter;
      startSoundMeter(&meter);
      for (size_t ich = 0; ich < strFile.size(); ich += cbPiece)
        feedSoundMeter(&meter, std::string_view(strFile).substr(ich, cbPiece));
      SoundLevels levels;
      EXPECT_FALSE(endSoundMeter(&meter, &levels)) << uLength << " in pieces of " << cbPiece;
    }
  }
}

}  // namespace
