/*
 * Builds listings and looks by hand, without reading a sound file, and compares the resulting text
 * line by line. Looks and errors are tied to names by their place in the list, so each test fills
 * these in the same order.
 */
#include "warn_sound_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_names.h"
#include "error_code.h"
#include "lines.h"
#include "reasons.h"

namespace {

// The channel count matters for Vorbis alone; the other kinds can leave it at 0.
SoundLook readAs(SoundKind kind, uint8_t cChannels = 0) {
  return {SoundLookOutcome::kRead, {kind, cChannels}};
}

// Checks the final line feed on the whole text before splitting it, so that comparing lines does
// not miss its absence. Empty text passes.
std::vector<std::string> endedLinesOf(const std::string& str) {
  EXPECT_TRUE(str.empty() || str.back() == '\n') << "the last line is not ended";
  return linesOf(str);
}

TEST(WarnAboutSoundFiles, NamesEachFileWithWhatItHoldsInTheListingsOrder) {
  const PackedNames mszNames =
      packEntryNames({"door.ogg", "Loud.ogg", "song.ogg", "step.ogg", "gone.ogg", "fifo.ogg"});
  SoundLooks looks;
  // Loud.ogg has a default look and fifo.ogg is not a regular file: neither may appear in the
  // text.
  looks.vLooks = {readAs(SoundKind::kMp3),         {},
                  readAs(SoundKind::kVorbis, 2),   readAs(SoundKind::kEmpty),
                  {SoundLookOutcome::kFailed, {}}, {SoundLookOutcome::kNotRegular, {}}};
  // Place 4 is gone.ogg, the one failed look.
  looks.vErrors = {{4, systemError(2)}};  // ENOENT and ERROR_FILE_NOT_FOUND alike
  const SoundWarnings warnings = warnAboutSoundFiles(mszNames, looks);
  const std::vector<std::string> vstrLines = endedLinesOf(warnings.strText);
  const std::vector<std::string> vstrExpected = {
      "Warning: the game will not play these files: they stay silent.",
      "The game plays only Ogg Vorbis, and renaming a file to .ogg does not",
      "convert it. Export each as Ogg Vorbis again:",
      "  door.ogg   (MP3)",
      "  step.ogg   (empty)",
      "Warning: the game may not play these files: they could not be read.",
      "Check that each is there and may be opened, then run Kestrimo again:",
      "  gone.ogg   (" + systemMessage(std::error_code(2, std::system_category())) + ")",
      "Note: the game plays these sounds at the listener, at the same loudness",
      "wherever the player stands. Make a sound mono to place it in the world:",
      "  song.ogg   (2 channels)",
  };
  EXPECT_EQ(vstrLines, vstrExpected);
  // The MP3 and the empty file; the unreadable one may yet play.
  EXPECT_EQ(warnings.cNotPlayed, 2u);
  // With an empty message the expected line above would match a warning that gives no reason.
  EXPECT_NE(systemMessage(std::error_code(2, std::system_category())), "");
}

TEST(WarnAboutSoundFiles, ShowsTenNamesOfEachAndCountsTheRest) {
  std::vector<std::string> vstrNames;
  SoundLooks looks;
  for (uint32_t i = 0; i < 25; ++i) {
    vstrNames.push_back("s" + std::to_string(i) + ".ogg");
    // Odd places are Opus and even ones have six channels: of 25 files, 12 stay silent and 13 go
    // to the note.
    looks.vLooks.push_back(i % 2 ? readAs(SoundKind::kOpus) : readAs(SoundKind::kVorbis, 6));
  }
  for (uint32_t i = 0; i < 12; ++i) {
    vstrNames.push_back("u" + std::to_string(i) + ".ogg");
    looks.vLooks.push_back({SoundLookOutcome::kFailed, {}});
    // The first 25 places are taken, so the failed looks begin at 25.
    looks.vErrors.emplace_back(25 + i, systemError(13));
  }
  const SoundWarnings warnings = warnAboutSoundFiles(packEntryNames(vstrNames), looks);
  const std::vector<std::string> vstrLines = endedLinesOf(warnings.strText);
  // Each: its first line, its advice (two lines, one for the unreadable and one
  // for the stereo note), ten names and "and N more".
  ASSERT_EQ(vstrLines.size(), (1 + 2 + 10 + 1) + (1 + 1 + 10 + 1) + (1 + 1 + 10 + 1));
  EXPECT_EQ(warnings.cNotPlayed, 12u);
  EXPECT_EQ(vstrLines[3], "  s1.ogg   (Opus)");
  EXPECT_EQ(vstrLines[12], "  s19.ogg   (Opus)");
  EXPECT_EQ(vstrLines[13], "  and 2 more");
  EXPECT_EQ(vstrLines[26], "  and 2 more");
  EXPECT_EQ(vstrLines[29], "  s0.ogg   (6 channels)");
  EXPECT_EQ(vstrLines[39], "  and 3 more");
  // Keeps the fixed texts within 79 bytes a line; the names here are too short to matter.
  for (const std::string& strLine : vstrLines)
    EXPECT_LE(strLine.size(), 79u) << strLine;
}

TEST(WarnAboutSoundFiles, NothingForMonoVorbisAndNamesNotLookedInto) {
  SoundLooks looks;
  looks.vLooks = {readAs(SoundKind::kVorbis, 1), {}, {SoundLookOutcome::kNotRegular, {}}};
  // One look for each way to add no line: mono Vorbis, a default look and a file that is not
  // regular.
  EXPECT_EQ(warnAboutSoundFiles(packEntryNames({"a.ogg", "B.ogg", "c.ogg"}), looks).strText, "");
  EXPECT_EQ(warnAboutSoundFiles(PackedNames(), SoundLooks()).strText, "");
}

}  // namespace
