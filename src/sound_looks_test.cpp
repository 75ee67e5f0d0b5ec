#include "sound_looks.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

#include "entry_names.h"
#include "find.h"
#include "folder.h"
#include "ogg_pages.h"

namespace {

const std::string kstrMp3("\xff\xfb\x90\x64\0\0", 6);

class LookIntoSoundFiles : public InTempFolder {};

// Every listed file but what the system made is opened, in the folder that
// the typed path lists: up to its last separator.
TEST_F(LookIntoSoundFiles, ReadsTheFilesTheGameLooksForInTheListedFolder) {
  const fs::path path = pathFolder_ / "Sounds";
  fs::create_directory(path);
  writeFile(path / "door.ogg", kstrMp3);
  writeFile(path / "Door.ogg", kstrMp3);
  writeFile(path / "song.ogg", vorbisFile(2));
  writeFile(path / "step.ogg", vorbisFile(1));
  writeFile(path / "notes.txt", kstrMp3);
  writeFile(path / "Thumbs.db", kstrMp3);
  const std::string strSep(1, kszPathSeparators[0]);
  const PackedNames mszNames = packEntryNames(
      {"door.ogg", "Door.ogg", "song.ogg", "step.ogg", "notes.txt", "gone.ogg", "Thumbs.db"});

  for (const std::string& strTyped :
       {path.string() + strSep, path.string() + strSep + "s", std::string("Sounds") + strSep}) {
    SCOPED_TRACE(strTyped);
    const SoundLooks looks = lookIntoSoundFiles(strTyped, mszNames);
    ASSERT_EQ(looks.vLooks.size(), 7u);
    EXPECT_EQ(looks.vLooks[0].outcome, SoundLookOutcome::kRead);
    EXPECT_EQ(looks.vLooks[0].facts.kind, SoundKind::kMp3);
    // A name to be renamed is judged by its content all the same; what the
    // system made is not looked into.
    EXPECT_EQ(looks.vLooks[1].outcome, SoundLookOutcome::kRead);
    EXPECT_EQ(looks.vLooks[1].facts.kind, SoundKind::kMp3);
    EXPECT_EQ(looks.vLooks[2].facts.cChannels, 2);
    EXPECT_EQ(looks.vLooks[3].facts.kind, SoundKind::kVorbis);
    EXPECT_EQ(looks.vLooks[4].facts.kind, SoundKind::kMp3);
    EXPECT_EQ(looks.vLooks[5].outcome, SoundLookOutcome::kFailed);
    EXPECT_EQ(looks.vLooks[6].outcome, SoundLookOutcome::kNotLooked);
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
                i % 5 == 0 ? kstrMp3 : vorbisFile(static_cast<uint8_t>(1 + i % 3)));
  }
  // The MP3s' size is the one wanted: the places of those that were read, in
  // order, whichever thread read them.
  const SoundLooks looks = lookIntoSoundFiles("", packEntryNames(vstrNames), {kstrMp3.size()});
  ASSERT_EQ(looks.vLooks.size(), vstrNames.size());
  std::vector<uint32_t> viFailed;
  std::vector<uint32_t> viMp3;
  for (uint32_t i = 0; i < vstrNames.size(); ++i) {
    const SoundLook& look = looks.vLooks[i];
    if (i % 7 == 3) {
      EXPECT_EQ(look.outcome, SoundLookOutcome::kFailed) << i;
      viFailed.push_back(i);
    } else if (i % 5 == 0) {
      EXPECT_EQ(look.facts.kind, SoundKind::kMp3) << i;
      viMp3.push_back(i);
    } else {
      EXPECT_EQ(look.facts.cChannels, 1 + i % 3) << i;
    }
  }
  ASSERT_EQ(looks.vErrors.size(), viFailed.size());
  for (size_t i = 0; i < viFailed.size(); ++i)
    EXPECT_EQ(looks.vErrors[i].first, viFailed[i]);
  EXPECT_EQ(looks.viWantedSize, viMp3);
}

// The work given to do meanwhile runs once, on the calling thread, and leaves
// the looks as they are without it; what it throws comes after every thread
// has ended, in a small folder read on one thread as in a large one.
TEST_F(LookIntoSoundFiles, WorkMeanwhileRunsOnceOnTheCallingThread) {
  for (const int cNames : {4, 200}) {
    SCOPED_TRACE(cNames);
    std::vector<std::string> vstrNames;
    for (int i = 0; i < cNames; ++i) {
      vstrNames.push_back("m" + std::to_string(i) + ".ogg");
      writeFile(pathFolder_ / vstrNames.back(), i % 2 == 0 ? kstrMp3 : vorbisFile(1));
    }
    const PackedNames mszNames = packEntryNames(vstrNames);
    const SoundLooks alone = lookIntoSoundFiles("", mszNames);
    int cCalls = 0;
    std::thread::id idCalled;
    const SoundLooks looks = lookIntoSoundFiles("", mszNames, {}, [&] {
      ++cCalls;
      idCalled = std::this_thread::get_id();
    });
    EXPECT_EQ(cCalls, 1);
    EXPECT_EQ(idCalled, std::this_thread::get_id());
    ASSERT_EQ(looks.vLooks.size(), alone.vLooks.size());
    for (size_t i = 0; i < looks.vLooks.size(); ++i) {
      EXPECT_EQ(looks.vLooks[i].outcome, alone.vLooks[i].outcome) << i;
      EXPECT_EQ(looks.vLooks[i].facts.kind, alone.vLooks[i].facts.kind) << i;
    }
    EXPECT_THROW(lookIntoSoundFiles("", mszNames, {}, [] { throw std::bad_alloc(); }),
                 std::bad_alloc);
  }
}

// Where a file read whole is damaged is kept beside the looks, by its place in
// the list, for the damaged files alone.
// A long Ogg Vorbis file that plays: the headers, then pages of 255 audio
// packets each, cPages of them.
std::string longVorbisFile(uint32_t cPages) {
  const std::vector<std::string> vstrPages = oggPagesOf(vorbisFile(1));
  std::string str = vstrPages.at(0) + vstrPages.at(1);
  const std::vector<std::string> vstrPackets(255, std::string(1, '\0'));
  for (uint32_t i = 0; i < cPages; ++i)
    str += oggPageOf(vstrPackets, i + 1 == cPages ? 4 : 0, 2 + i);
  return str;
}

// Long sounds side by side at the start of a list large enough to be handed
// out in blocks, all four in the first block, and names of files that are not
// there after them: the threads done with those help with the long sounds, and
// every file is still looked into once, at its place.
TEST_F(LookIntoSoundFiles, LongSoundsInOneBlockAreSharedOutAndEachLookedIntoOnce) {
  const std::string strLong = longVorbisFile(400);
  std::vector<std::string> vstrNames;
  for (int i = 0; i < 8192; ++i) {
    vstrNames.push_back("s" + std::to_string(10000 + i) + ".ogg");
    if (i < 4)
      writeFile(pathFolder_ / vstrNames.back(), strLong);
  }
  const SoundLooks looks = lookIntoSoundFiles("", packEntryNames(vstrNames));
  ASSERT_EQ(looks.vLooks.size(), vstrNames.size());
  std::vector<uint32_t> viFailed;
  for (uint32_t i = 0; i < vstrNames.size(); ++i) {
    if (i < 4) {
      EXPECT_EQ(looks.vLooks[i].outcome, SoundLookOutcome::kRead) << i;
      EXPECT_EQ(looks.vLooks[i].facts.kind, SoundKind::kVorbis) << i;
    } else {
      EXPECT_EQ(looks.vLooks[i].outcome, SoundLookOutcome::kFailed) << i;
      viFailed.push_back(i);
    }
  }
  std::vector<uint32_t> viErrors;
  for (const auto& [iName, e] : looks.vErrors)
    viErrors.push_back(iName);
  EXPECT_EQ(viErrors, viFailed);
  // The long ones are decoded and measured, each once.
  std::vector<uint32_t> viMeasured;
  for (const auto& [iName, levels] : looks.vLevels)
    viMeasured.push_back(iName);
  EXPECT_EQ(viMeasured, (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST_F(LookIntoSoundFiles, KeepsWhereEachDamagedFileIsDamaged) {
  const std::string strWhole = vorbisFile(1);
  const std::vector<std::string> vstrPages = oggPagesOf(strWhole);
  ASSERT_GE(vstrPages.size(), 2u);
  std::string strDamaged = strWhole;
  const size_t ichSecondPage = vstrPages[0].size();
  strDamaged[ichSecondPage + 30] = static_cast<char>(strDamaged[ichSecondPage + 30] ^ 1);
  writeFile(pathFolder_ / "a.ogg", strWhole);
  writeFile(pathFolder_ / "b.ogg", strDamaged);
  const SoundLooks looks = lookIntoSoundFiles("", packEntryNames({"a.ogg", "b.ogg"}));
  EXPECT_EQ(looks.vLooks.at(0).facts.kind, SoundKind::kVorbis);
  EXPECT_EQ(looks.vLooks.at(1).facts.kind, SoundKind::kDamaged);
  const std::vector<std::pair<uint32_t, uint64_t>> vExpected = {{1, ichSecondPage}};
  EXPECT_EQ(looks.vDamagedAt, vExpected);
}

}  // namespace
