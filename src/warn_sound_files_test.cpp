/*
 * Checks how warnAboutSoundFiles turns a listing and the looks into its files into warning text
 * and two counts. A test packs the names, puts each name's look at the same position in vLooks,
 * and enters errors and damage offsets in side lists under that position, since position is what
 * ties them to a name. The text is then split into lines and compared, with its blocks in a fixed
 * order: files not played, files not read, short stereo, long stereo, sounds cut short. A name
 * that is not game-safe, such as Surround.ogg, takes the path that can give notes but no warning.
 */
#include "warn_sound_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "entry_names.h"
#include "error_code.h"
#include "lines.h"
#include "reasons.h"

namespace {

// The seconds are not set here and keep their default, which the unknown.ogg case below expects to
// count as short. Zero channels will do for a kind other than Vorbis, as the channel count is then
// not looked at.
SoundLook readAs(SoundKind kind, uint8_t cChannels = 0, bool fEnded = true) {
  return {SoundLookOutcome::kRead, {kind, cChannels, fEnded}};
}

// Checks the final line feed before splitting, since the split lines no longer show whether it was
// there. A fatal ASSERT would need a function that returns void, so the lines are returned even
// when the check fails.
std::vector<std::string> endedLinesOf(const std::string& str) {
  EXPECT_TRUE(str.empty() || str.back() == '\n') << "the last line is not ended";
  return linesOf(str);
}

// One listing feeds three blocks, so this also fixes their order. Within the first, door.ogg,
// step.ogg and fifo.ogg keep the listing's order though song.ogg and gone.ogg, which go to other
// blocks, stand between them.
TEST(WarnAboutSoundFiles, NamesEachFileWithWhatItHoldsInTheListingsOrder) {
  const PackedNames mszNames =
      packEntryNames({"door.ogg", "Loud.ogg", "song.ogg", "step.ogg", "gone.ogg", "fifo.ogg"});
  SoundLooks looks;
  // The empty look at position 1 belongs to Loud.ogg, whose name is not game-safe, so it appears
  // in no block.
  looks.vLooks = {readAs(SoundKind::kMp3),         {},
                  readAs(SoundKind::kVorbis, 2),   readAs(SoundKind::kEmpty),
                  {SoundLookOutcome::kFailed, {}}, {SoundLookOutcome::kNotRegular, {}}};
  // The 4 is the position of gone.ogg, counted from 0. Without an entry for it the line would say
  // "could not be read" instead of the system's message.
  looks.vErrors = {{4, systemError(2)}};  // ENOENT and ERROR_FILE_NOT_FOUND alike
  const SoundFileWarnings warnings = warnAboutSoundFiles(mszNames, looks);
  // door.ogg, step.ogg and fifo.ogg count; gone.ogg goes to cNotRead, and song.ogg, which plays,
  // to neither.
  EXPECT_EQ(warnings.cNotPlayed, 3u);
  const std::vector<std::string> vstrLines = endedLinesOf(warnings.strText);
  // The MP3 and the empty file share the format fault, so its advice comes once, and fifo.ogg adds
  // a sentence of its own. The full stop that ends the whole advice becomes the colon before the
  // names.
  const std::vector<std::string> vstrExpected = {
      "Warning: the game will not play these .ogg files:",
      "their content is not a sound it plays.",
      "The game plays only Ogg Vorbis, and renaming a file to .ogg does not",
      "convert it. Export each as Ogg Vorbis again.",
      "Put the sound file itself in place of what is not a file:",
      "  door.ogg   (MP3)",
      "  step.ogg   (empty)",
      "  fifo.ogg   (not a file)",
      "Warning: the game may not play these files: they could not be read.",
      "Check that each is there and may be opened, then run Kestrimo again:",
      "  gone.ogg   (" + systemMessage(systemError(2)) + ")",
      "Note: the game plays these sounds at the listener, at the same loudness",
      "wherever the player stands. Make a sound mono to place it in the world:",
      "  song.ogg",
  };
  EXPECT_EQ(vstrLines, vstrExpected);
  // The expected line above is built from the same call, so an empty message would match itself;
  // this rules that out.
  EXPECT_NE(systemMessage(systemError(2)), "");
}

// A file whose name is warned about is told what else to do on its rename
// line; the notes name it all the same, under the name it has.
TEST(WarnAboutSoundFiles, LeavesFilesToRenameToTheirLinesButNotesThem) {
  // None of these names may pass as game-safe, not even notes.txt, which has no capital.
  const PackedNames mszNames = packEntryNames({"Stereo Wind.ogg", "Broken Door.ogg", "Gone.ogg",
                                               "Surround.ogg", "Cut Short.ogg", "notes.txt"});
  SoundLooks looks;
  // Two looks get as far as the notes, being Vorbis of at most two channels: the stereo one, and
  // the mono one whose fEnded is false.
  looks.vLooks = {readAs(SoundKind::kVorbis, 2),        readAs(SoundKind::kMp3),
                  {SoundLookOutcome::kFailed, {}},      readAs(SoundKind::kVorbis, 6),
                  readAs(SoundKind::kVorbis, 1, false), readAs(SoundKind::kNotAudio)};
  const SoundFileWarnings warnings = warnAboutSoundFiles(mszNames, looks);
  // Under game-safe names the MP3, the six-channel sound and the look of notes.txt would make this
  // 3, and the failed read would make cNotRead 1.
  EXPECT_EQ(warnings.cNotPlayed, 0u);
  EXPECT_EQ(warnings.cNotRead, 0u);
  const std::vector<std::string> vstrExpected = {
      "Note: the game plays these sounds at the listener, at the same loudness",
      "wherever the player stands. Make a sound mono to place it in the world:",
      "  Stereo Wind.ogg",
      "Note: the game plays these sounds only up to where they are cut.",
      "Their end is missing: a copy that stopped short, or a file still being",
      "written. Copy or export each again whole:",
      "  Cut Short.ogg",
  };
  EXPECT_EQ(endedLinesOf(warnings.strText), vstrExpected);
}

// A stereo sound of 30 s or more is music or ambience, which rightly plays at
// the listener: a note of its own, apart from the short ones to make mono.
TEST(WarnAboutSoundFiles, TellsStereoMusicApartFromStereoEffects) {
  const PackedNames mszNames = packEntryNames(
      {"theme.ogg", "step.ogg", "wind_loop.ogg", "voice.ogg", "drone.ogg", "unknown.ogg"});
  SoundLooks looks;
  // The limit itself counts as music: 30 goes to the long list and 29 to the short one. The mono
  // sound of 200 s gets no note, as length matters for two channels alone.
  looks.vLooks = {{SoundLookOutcome::kRead, {SoundKind::kVorbis, 2, true, 30}},
                  {SoundLookOutcome::kRead, {SoundKind::kVorbis, 2, true, 1}},
                  {SoundLookOutcome::kRead, {SoundKind::kVorbis, 2, true, 255}},
                  {SoundLookOutcome::kRead, {SoundKind::kVorbis, 2, true, 29}},
                  {SoundLookOutcome::kRead, {SoundKind::kVorbis, 1, true, 200}},
                  readAs(SoundKind::kVorbis, 2)};
  const SoundFileWarnings warnings = warnAboutSoundFiles(mszNames, looks);
  EXPECT_EQ(warnings.cNotPlayed, 0u);
  const std::vector<std::string> vstrExpected = {
      "Note: the game plays these sounds at the listener, at the same loudness",
      "wherever the player stands. Make a sound mono to place it in the world:",
      "  step.ogg",
      "  voice.ogg",
      "  unknown.ogg",
      "Note: these stereo sounds (30 s or more) play at the listener, as music should.",
      "Keep music and ambience stereo; only a sound placed in the world wants mono:",
      "  theme.ogg",
      "  wind_loop.ogg",
  };
  const std::vector<std::string> vstrLines = endedLinesOf(warnings.strText);
  EXPECT_EQ(vstrLines, vstrExpected);
  for (const std::string& strLine : vstrLines)
    EXPECT_LE(strLine.size(), 79u) << strLine;
}

// The three lists overflow by different amounts, 15, 2 and 3, so a rest counted for the wrong list
// would show.
TEST(WarnAboutSoundFiles, ShowsAThousandNamesOfEachAndCountsTheRest) {
  std::vector<std::string> vstrNames;
  SoundLooks looks;
  for (uint32_t i = 0; i < 1015; ++i) {
    vstrNames.push_back("s" + std::to_string(i) + ".ogg");
    // Even positions get six channels and odd ones Opus, so both faults occur and the advice has
    // both sentences.
    looks.vLooks.push_back(i % 2 ? readAs(SoundKind::kOpus) : readAs(SoundKind::kVorbis, 6));
  }
  for (uint32_t i = 0; i < 1002; ++i) {
    vstrNames.push_back("u" + std::to_string(i) + ".ogg");
    looks.vLooks.push_back({SoundLookOutcome::kFailed, {}});
    // Errors go by position in the whole listing, where the u names follow the 1015 s names:
    // u0.ogg is at 1015.
    looks.vErrors.emplace_back(1015 + i, systemError(13));
  }
  for (uint32_t i = 0; i < 1003; ++i) {
    vstrNames.push_back("m" + std::to_string(i) + ".ogg");
    looks.vLooks.push_back(readAs(SoundKind::kVorbis, 2));
  }
  const SoundFileWarnings warnings = warnAboutSoundFiles(packEntryNames(vstrNames), looks);
  // Every file that will not play is counted, the shown and the rest.
  EXPECT_EQ(warnings.cNotPlayed, 1015u);
  const std::vector<std::string> vstrLines = endedLinesOf(warnings.strText);
  // Each: its first line, its advice (the silent files' in two sentences of
  // two lines, one line for the unreadable, one for stereo), a thousand names
  // and "and N more".
  ASSERT_EQ(vstrLines.size(), (1 + 5 + 1000 + 1) + (1 + 1 + 1000 + 1) + (1 + 1 + 1000 + 1));
  // Index 0 is the headline and 1 to 5 the advice, so the names start at 6 and the thousandth is
  // at 6 + 999 = 1005. The second block starts at 1007, with names from 1009 to 2008, and the
  // third at 2010, with names from 2012 to 3011.
  EXPECT_EQ(vstrLines[6], "  s0.ogg   (6 channels: the game plays only mono or stereo)");
  EXPECT_EQ(vstrLines[7], "  s1.ogg   (Opus)");
  EXPECT_EQ(vstrLines[1005], "  s999.ogg   (Opus)");
  EXPECT_EQ(vstrLines[1006], "  and 15 more");
  // Compares no further than the spaces after the name, as the system's message that follows
  // differs between platforms.
  EXPECT_EQ(vstrLines[2008].substr(0, 12), "  u999.ogg  ");
  EXPECT_EQ(vstrLines[2009], "  and 2 more");
  EXPECT_EQ(vstrLines[2012], "  m0.ogg");
  EXPECT_EQ(vstrLines[3011], "  m999.ogg");
  EXPECT_EQ(vstrLines[3012], "  and 3 more");
  for (const std::string& strLine : vstrLines)
    EXPECT_LE(strLine.size(), 79u) << strLine;
}

// Each cause of a file that will not play, in a few words, with the advice for
// it; a sound that plays but was cut short gets a note of its own.
struct CauseCase {
  const char* szLabel;
  SoundLook look;
  const char* szLine;    // the file's line
  const char* szAdvice;  // the last line of the advice before the names
  bool fPlays = false;   // a note, not a warning
  uint64_t cbDamagedAt = 0;
};

class WarnAboutSoundFileCauses : public ::testing::TestWithParam<CauseCase> {};

// With a single file listed, its line is the last and the line before it ends the advice, so both
// are found from the back, however long the advice is.
TEST_P(WarnAboutSoundFileCauses, NamesTheCauseAndWhatToDo) {
  const CauseCase& c = GetParam();
  SoundLooks looks;
  looks.vLooks = {c.look};
  // At 0 no entry is made, so the first-page case covers the fallback: damage without a recorded
  // offset is told as at byte 0.
  if (c.cbDamagedAt > 0)
    looks.vDamagedAt = {{0, c.cbDamagedAt}};
  const SoundFileWarnings warnings = warnAboutSoundFiles(packEntryNames({"door.ogg"}), looks);
  EXPECT_EQ(warnings.cNotPlayed, c.fPlays ? 0u : 1u);
  const std::vector<std::string> vstrLines = endedLinesOf(warnings.strText);
  // Fatal, because back() and the index below are undefined on an empty vector.
  ASSERT_GE(vstrLines.size(), 3u);
  EXPECT_EQ(vstrLines.back(), c.szLine);
  EXPECT_EQ(vstrLines[vstrLines.size() - 2], c.szAdvice);
  for (const std::string& strLine : vstrLines)
    EXPECT_LE(strLine.size(), 79u) << strLine;
}

// The damage offsets lie on both sides of 1024: 58 is told in bytes, while 41 * 1024 + 1000 =
// 42984 is divided by 1024 and rounded down to 41 KB.
INSTANTIATE_TEST_SUITE_P(
    Causes, WarnAboutSoundFileCauses,
    ::testing::Values(
        CauseCase{"six channels", readAs(SoundKind::kVorbis, 6),
                  "  door.ogg   (6 channels: the game plays only mono or stereo)",
                  "export it again:"},
        CauseCase{"damaged in its first KB", readAs(SoundKind::kDamaged),
                  "  door.ogg   (damaged at byte 58)",
                  "Export each damaged, cut or joined file again, the sound alone:", false, 58},
        CauseCase{"damaged further in", readAs(SoundKind::kDamaged),
                  "  door.ogg   (damaged at 41 KB)",
                  "Export each damaged, cut or joined file again, the sound alone:", false,
                  41 * 1024 + 1000},
        CauseCase{"damaged at its first page", readAs(SoundKind::kDamaged),
                  "  door.ogg   (damaged at byte 0)",
                  "Export each damaged, cut or joined file again, the sound alone:"},
        CauseCase{"joined", readAs(SoundKind::kJoined),
                  "  door.ogg   (two sounds joined: the game plays neither)",
                  "Export each damaged, cut or joined file again, the sound alone:"},
        CauseCase{"video", readAs(SoundKind::kVideoInside), "  door.ogg   (a video stream inside)",
                  "Export each damaged, cut or joined file again, the sound alone:"},
        CauseCase{"page missing", readAs(SoundKind::kPageMissing), "  door.ogg   (a page missing)",
                  "Export each damaged, cut or joined file again, the sound alone:"},
        CauseCase{"cut in the headers", readAs(SoundKind::kCutInHeaders),
                  "  door.ogg   (cut inside its headers)",
                  "Export each damaged, cut or joined file again, the sound alone:"},
        CauseCase{"tag after", readAs(SoundKind::kTagAfter), "  door.ogg   (a tag after the sound)",
                  "Remove the tag, or export the sound again:"},
        CauseCase{"tag before", readAs(SoundKind::kTagBefore),
                  "  door.ogg   (a tag before the sound)",
                  "Remove the tag, or export the sound again:"},
        CauseCase{"not a file",
                  {SoundLookOutcome::kNotRegular, {}},
                  "  door.ogg   (not a file)",
                  "Put the sound file itself in place of what is not a file:"},
        CauseCase{"cut short but plays", readAs(SoundKind::kVorbis, 1, false), "  door.ogg",
                  "written. Copy or export each again whole:", true}),
    ByLabel());

// B.ogg has an empty look and a name that is not game-safe, so it adds neither a line nor a count.
TEST(WarnAboutSoundFiles, NothingForMonoVorbisAndNamesNotLookedInto) {
  SoundLooks looks;
  looks.vLooks = {readAs(SoundKind::kVorbis, 1), {}};
  const SoundFileWarnings warnings = warnAboutSoundFiles(packEntryNames({"a.ogg", "B.ogg"}), looks);
  EXPECT_EQ(warnings.strText, "");
  EXPECT_EQ(warnings.cNotPlayed, 0u);
  EXPECT_EQ(warnAboutSoundFiles(PackedNames(), SoundLooks()).strText, "");
}

}  // namespace
