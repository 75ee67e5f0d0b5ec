/*
 * Checks which faults a sound's levels give and how the notes put them into words. levelsOf makes
 * the levels up, so no sound file is decoded here. A table of them goes through hearingFaultsOf,
 * with cases on both sides of the thresholds. The later tests pack a list of names, tie levels to
 * them by place in the list, and compare or search the text that warnAboutHearing returns.
 */
#include "warn_hearing.h"
#include "warn_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "entry_names.h"
#include "lines.h"

namespace {

// A sound of so many seconds at 44.1 kHz, mono, of the peak; its RMS 3 dB lower.
SoundLevels levelsOf(float fPeak, double dSeconds = 1, uint64_t cAtFullScale = 0) {
  SoundLevels levels;
  levels.fPeak = fPeak;
  levels.fRms = fPeak * 0.7071f;
  levels.uRate = 44100;
  // The cast drops the fraction of a frame: 0.0001 s is 4.41 frames and gives 4.
  levels.cFrames = static_cast<uint64_t>(dSeconds * 44100);
  // Mono has one sample a frame. The clipped share is taken of cSamples and the length of cFrames,
  // so a stereo case must double cSamples alone.
  levels.cSamples = levels.cFrames;
  levels.cAtFullScale = cAtFullScale;
  return levels;
}

// ufExpected is the whole set of HearingFault bits, joined with | where a sound has two. The test
// compares for equality, so a fault too many fails it as much as one missing.
struct FaultCase {
  const char* szLabel;
  SoundLevels levels;
  unsigned ufExpected;
};

class HearingFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HearingFaults, AreFoundAtTheirThresholds) {
  EXPECT_EQ(hearingFaultsOf(GetParam().levels), GetParam().ufExpected);
}

// 20 * log10(0.0355) is about -29 and 20 * log10(0.0282) about -31. A whole decibel on either side
// of the limit keeps float rounding from deciding the result.
const float kfMinus29dB = 0.0355f;
const float kfMinus31dB = 0.0282f;

// The clipping cases follow two rules. In 10 s, 300 samples at full scale are still fine and 301
// are not. In 0.02 s (882 samples), 10 are over 1%, since 10 * 100 >= 882; in 0.05 s (2205
// samples) they are under it. Four of four samples are fine, as the share needs at least 10.
// Silent, quiet and clipped exclude one another, while long joins any of them. With a rate of 0
// the length is not judged; otherwise 100 frames would exceed 60 * 0 and count as long.
INSTANTIATE_TEST_SUITE_P(
    Levels, HearingFaults,
    ::testing::Values(FaultCase{"a normal sound", levelsOf(0.7f), kHeardFine},
                      FaultCase{"a peak just above -30 dB", levelsOf(kfMinus29dB), kHeardFine},
                      FaultCase{"a peak just below -30 dB", levelsOf(kfMinus31dB), kTooQuiet},
                      FaultCase{"a whisper", levelsOf(0.0056f), kTooQuiet},
                      FaultCase{"the encoder's noise alone", levelsOf(0.00006f), kSilent},
                      FaultCase{"no sample at all", levelsOf(0, 0), kSilent},
                      FaultCase{"a few overshoots", levelsOf(1, 10, 300), kHeardFine},
                      FaultCase{"a few hundred at full scale", levelsOf(1, 10, 301), kClipped},
                      FaultCase{"a share of a short sound", levelsOf(1, 0.02, 10), kClipped},
                      FaultCase{"under the share of a short sound", levelsOf(1, 0.05, 10),
                                kHeardFine},
                      FaultCase{"too few for a share", levelsOf(1, 0.0001, 4), kHeardFine},
                      FaultCase{"a minute exactly", levelsOf(0.7f, 60), kHeardFine},
                      FaultCase{"a frame over a minute", levelsOf(0.7f, 60 + 1.0 / 44100), kLong},
                      FaultCase{"long and quiet", levelsOf(0.001f, 600), kTooQuiet | kLong},
                      FaultCase{"long and silent", levelsOf(0, 70), kSilent | kLong},
                      FaultCase{"long and clipped", levelsOf(1, 70, 50000), kClipped | kLong},
                      FaultCase{"no rate", SoundLevels{0.7f, 0.5f, 0, 100, 100, 0}, kHeardFine}),
    ByLabel());

TEST(WarnAboutHearing, NamesEachSoundUnderItsNoteInTheListingsOrder) {
  // "unmeasured.ogg" stands after "wind.ogg", has no levels below, and must appear under no note.
  const PackedNames mszNames = packEntryNames({"blank.ogg", "door.ogg", "music.ogg", "roar.ogg",
                                               "whisper.ogg", "wind.ogg", "unmeasured.ogg"});
  SoundLooks looks;
  looks.vLooks.resize(7);
  SoundLevels levelsMusic = levelsOf(0.9f, 70);
  levelsMusic.cSamples *= 2;  // stereo
  // The first member is the place of the name in the list, counted from 0, and the places rise as
  // the names are walked. Place 6 is left out.
  looks.vLevels = {{0, levelsOf(0)},
                   {1, levelsOf(0.7f)},
                   {2, levelsMusic},
                   {3, levelsOf(1, 1.5, 13000)},
                   {4, levelsOf(0.0056f)},  // -45 dB
                   {5, levelsOf(0.0056f, 3725)}};
  // The notes come in a fixed order: silent, quiet, clipped, long. "wind.ogg" is both quiet and
  // long, so it is named twice. A peak of 0.0056 is about -45 dB, and -1 - (-45) asks for 44 dB
  // more. "roar.ogg" has 66150 samples, and 13000 * 100 / 66150 is cut to 19.
  const std::vector<std::string> vstrExpected = {
      "Note: the game plays these sounds as silence: they hold no sound.",
      "They are silence from start to end, as a failed export leaves a file.",
      "Export each again from the original:",
      "  blank.ogg",
      "Note: the game plays these sounds too quietly to be heard over others.",
      "Their loudest part is far below full scale (-30 dB or less), and",
      "\"volume\" in sounds.json cannot make a sound louder than its file.",
      "Export each again louder, normalised to a peak of -1 dB:",
      "  whisper.ogg   (peak -45 dB, RMS -48 dB: raise it by 44 dB)",
      "  wind.ogg   (peak -45 dB, RMS -48 dB: raise it by 44 dB)",
      "Note: the game plays these sounds with a crackle: they are clipped.",
      "Many of their samples are at full scale, where the wave was cut flat,",
      "and raising or lowering them does not mend it. Export each again from",
      "the original, quieter, normalised to a peak of -1 dB:",
      "  roar.ogg   (13000 samples at full scale, 19% of the sound)",
      "Note: the game decodes these sounds whole into memory before they play.",
      "Each is longer than a minute, which takes megabytes and a pause each",
      "time it starts. To stream one instead, after the last run of Kestrimo",
      "write its \"custom/<name>\" in sounds.json by hand as",
      "{\"name\": \"custom/<name>\", \"stream\": true}:",
      "  music.ogg   (1 min 10 s)",
      "  wind.ogg   (1 h 2 min 5 s)",
  };
  const std::string strText = warnAboutHearing(mszNames, looks);
  EXPECT_EQ(linesOf(strText), vstrExpected);
  // The expected lines hold no line feed, so the one that ends the text is checked by itself.
  EXPECT_EQ(strText.back(), '\n');
  for (const std::string& str : linesOf(strText)) {
    // Lines that start with two spaces hold a sound's name, which may be of any length; the fixed
    // text must fit in 79 columns.
    if (str.rfind("  ", 0) != 0) {
      EXPECT_LE(str.size(), 79u) << str;
    }
  }
}

TEST(WarnAboutHearing, SaysNothingOfFineOrUnmeasuredSounds) {
  const PackedNames mszNames = packEntryNames({"door.ogg", "step.ogg", "rain.ogg"});
  SoundLooks looks;
  looks.vLooks.resize(3);
  // No sound has levels yet, as when none could be measured.
  EXPECT_EQ(warnAboutHearing(mszNames, looks), "");
  // Place 1 has no levels, so the walk must pass over it and still give place 2 its own. 59 s
  // stays under the minute.
  looks.vLevels = {{0, levelsOf(0.7f)}, {2, levelsOf(0.5f, 59)}};
  EXPECT_EQ(warnAboutHearing(mszNames, looks), "");
}

TEST(WarnAboutHearing, ShowsAsManyNamesAsAnyListAndCountsTheRest) {
  std::vector<std::string> vstrNames;
  SoundLooks looks;
  // Two names more than a list shows, so that the count of the rest is a known 2.
  const uint32_t cNames = static_cast<uint32_t>(kcShownPerWarning) + 2;
  for (uint32_t i = 0; i < cNames; ++i) {
    vstrNames.push_back("s" + std::to_string(i) + ".ogg");
    looks.vLevels.push_back({i, levelsOf(0)});
  }
  looks.vLooks.resize(cNames);
  const std::string strText = warnAboutHearing(packEntryNames(vstrNames), looks);
  // Names count from 0, so the last one shown is kcShownPerWarning - 1. The two leading spaces tie
  // the match to the start of a list line.
  const std::string strLast = "  s" + std::to_string(kcShownPerWarning - 1) + ".ogg\n";
  const std::string strFirstUnshown = "  s" + std::to_string(kcShownPerWarning) + ".ogg";
  EXPECT_NE(strText.find(strLast), std::string::npos) << strText;
  EXPECT_EQ(strText.find(strFirstUnshown), std::string::npos) << strText;
  EXPECT_NE(strText.find("and 2 more"), std::string::npos) << strText;
}

}  // namespace
