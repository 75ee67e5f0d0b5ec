#include "warn_sound_files.h"
#include "entry_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find.h"
#include "folder.h"
#include "lines.h"
#include "ogg_pages.h"
#include "reasons.h"
#include "soundfile.h"

namespace {

const std::string kstrMp3("\xff\xfb\x90\x64\0\0", 6);

SoundLook readAs(SoundKind kind, uint8_t cChannels = 0) {
  return {SoundLookOutcome::kRead, {kind, cChannels}};
}

std::vector<std::string> endedLinesOf(const std::string& str) {
  EXPECT_TRUE(str.empty() || str.back() == '\n') << "the last line is not ended";
  return linesOf(str);
}

TEST(WarnAboutSoundFiles, NamesEachFileWithWhatItHoldsInTheListingsOrder) {
  const PackedNames mszNames =
      packEntryNames({"door.ogg", "Loud.ogg", "song.ogg", "step.ogg", "gone.ogg", "fifo.ogg"});
  SoundLooks looks;
  looks.vLooks = {readAs(SoundKind::kMp3),         {},
                  readAs(SoundKind::kVorbis, 2),   readAs(SoundKind::kEmpty),
                  {SoundLookOutcome::kFailed, {}}, {SoundLookOutcome::kNotRegular, {}}};
  looks.vErrors = {{4, 2}};  // ENOENT and ERROR_FILE_NOT_FOUND alike
  const std::vector<std::string> vstrLines = endedLinesOf(warnAboutSoundFiles(mszNames, looks));
  const std::vector<std::string> vstrExpected = {
      "Warning: the game will not play these files: they stay silent.",
      "The game plays only Ogg Vorbis, and renaming a file to .ogg does not",
      "convert it. Export each as Ogg Vorbis again:",
      "  door.ogg   (MP3)",
      "  step.ogg   (empty)",
      "Warning: the game may not play these files: they could not be read.",
      "Check that each is there and may be opened, then run Kestrimo again:",
      "  gone.ogg   (" + systemMessage(std::error_code(2, std::system_category())) + ")",
      "Note: the game plays these sounds at the listener, as loud anywhere.",
      "They have two or more channels: right for music and ambience. Make them",
      "mono if they are meant to sound from a place in the world:",
      "  song.ogg   (2 channels)",
  };
  EXPECT_EQ(vstrLines, vstrExpected);
  EXPECT_NE(systemMessage(std::error_code(2, std::system_category())), "");
}

TEST(WarnAboutSoundFiles, ShowsTenNamesOfEachAndCountsTheRest) {
  std::vector<std::string> vstrNames;
  SoundLooks looks;
  for (uint32_t i = 0; i < 25; ++i) {
    vstrNames.push_back("s" + std::to_string(i) + ".ogg");
    looks.vLooks.push_back(i % 2 ? readAs(SoundKind::kOpus) : readAs(SoundKind::kVorbis, 6));
  }
  for (uint32_t i = 0; i < 12; ++i) {
    vstrNames.push_back("u" + std::to_string(i) + ".ogg");
    looks.vLooks.push_back({SoundLookOutcome::kFailed, {}});
    looks.vErrors.emplace_back(25 + i, 13);
  }
  const std::vector<std::string> vstrLines =
      endedLinesOf(warnAboutSoundFiles(packEntryNames(vstrNames), looks));
  // Each: its first line, its advice (two lines, one for the unreadable), ten
  // names and "and N more".
  ASSERT_EQ(vstrLines.size(), (1 + 2 + 10 + 1) + (1 + 1 + 10 + 1) + (1 + 2 + 10 + 1));
  EXPECT_EQ(vstrLines[3], "  s1.ogg   (Opus)");
  EXPECT_EQ(vstrLines[12], "  s19.ogg   (Opus)");
  EXPECT_EQ(vstrLines[13], "  and 2 more");
  EXPECT_EQ(vstrLines[26], "  and 2 more");
  EXPECT_EQ(vstrLines[30], "  s0.ogg   (6 channels)");
  EXPECT_EQ(vstrLines[40], "  and 3 more");
  for (const std::string& strLine : vstrLines)
    EXPECT_LE(strLine.size(), 79u) << strLine;
}

TEST(WarnAboutSoundFiles, NothingForMonoVorbisAndNamesNotLookedInto) {
  SoundLooks looks;
  looks.vLooks = {readAs(SoundKind::kVorbis, 1), {}, {SoundLookOutcome::kNotRegular, {}}};
  EXPECT_EQ(warnAboutSoundFiles(packEntryNames({"a.ogg", "B.ogg", "c.ogg"}), looks), "");
  EXPECT_EQ(warnAboutSoundFiles(PackedNames(), SoundLooks()), "");
}

class LookIntoSoundFiles : public InTempFolder {};

// Only the names that the game looks for are opened, in the folder that the
// typed path lists: up to its last separator.
TEST_F(LookIntoSoundFiles, ReadsTheFilesTheGameLooksForInTheListedFolder) {
  const fs::path path = pathFolder_ / "Sounds";
  fs::create_directory(path);
  writeFile(path / "door.ogg", kstrMp3);
  writeFile(path / "Door.ogg", kstrMp3);
  writeFile(path / "song.ogg", vorbisFirstPage(2));
  writeFile(path / "step.ogg", vorbisFirstPage(1));
  writeFile(path / "notes.txt", kstrMp3);
  const std::string strSep(1, kszPathSeparators[0]);
  const PackedNames mszNames =
      packEntryNames({"door.ogg", "Door.ogg", "song.ogg", "step.ogg", "notes.txt", "gone.ogg"});

  for (const std::string& strTyped :
       {path.string() + strSep, path.string() + strSep + "s", std::string("Sounds") + strSep}) {
    SCOPED_TRACE(strTyped);
    const SoundLooks looks = lookIntoSoundFiles(strTyped, mszNames);
    ASSERT_EQ(looks.vLooks.size(), 6u);
    EXPECT_EQ(looks.vLooks[0].outcome, SoundLookOutcome::kRead);
    EXPECT_EQ(looks.vLooks[0].facts.kind, SoundKind::kMp3);
    EXPECT_EQ(looks.vLooks[1].outcome, SoundLookOutcome::kNotLooked);
    EXPECT_EQ(looks.vLooks[2].facts.cChannels, 2);
    EXPECT_EQ(looks.vLooks[3].facts.kind, SoundKind::kVorbis);
    EXPECT_EQ(looks.vLooks[4].outcome, SoundLookOutcome::kNotLooked);
    EXPECT_EQ(looks.vLooks[5].outcome, SoundLookOutcome::kFailed);
    ASSERT_EQ(looks.vErrors.size(), 1u);
    EXPECT_EQ(looks.vErrors[0].first, 5u);
  }
  // An empty typed line lists the working directory.
  writeFile(pathFolder_ / "here.ogg", "");
  const SoundLooks looks = lookIntoSoundFiles("", packEntryNames({"here.ogg"}));
  EXPECT_EQ(looks.vLooks.at(0).facts.kind, SoundKind::kEmpty);
}

// A folder large enough to be read on several threads gives what one thread
// would: each file's own kind at its own place, the errors in order.
TEST_F(LookIntoSoundFiles, ManyFilesKeepTheirPlaces) {
  std::vector<std::string> vstrNames;
  for (int i = 0; i < 3000; ++i) {
    const std::string strName = "s" + std::to_string(i) + ".ogg";
    vstrNames.push_back(strName);
    if (i % 7 != 3)
      writeFile(pathFolder_ / strName,
                i % 5 == 0 ? kstrMp3 : vorbisFirstPage(static_cast<uint8_t>(1 + i % 3)));
  }
  const SoundLooks looks = lookIntoSoundFiles("", packEntryNames(vstrNames));
  ASSERT_EQ(looks.vLooks.size(), vstrNames.size());
  std::vector<uint32_t> viFailed;
  for (uint32_t i = 0; i < vstrNames.size(); ++i) {
    const SoundLook& look = looks.vLooks[i];
    if (i % 7 == 3) {
      EXPECT_EQ(look.outcome, SoundLookOutcome::kFailed) << i;
      viFailed.push_back(i);
    } else if (i % 5 == 0) {
      EXPECT_EQ(look.facts.kind, SoundKind::kMp3) << i;
    } else {
      EXPECT_EQ(look.facts.cChannels, 1 + i % 3) << i;
    }
  }
  ASSERT_EQ(looks.vErrors.size(), viFailed.size());
  for (size_t i = 0; i < viFailed.size(); ++i)
    EXPECT_EQ(looks.vErrors[i].first, viFailed[i]);
}

}  // namespace
