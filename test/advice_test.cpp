// The advice followed to the letter settles: a pack as a map maker brings it,
// run, put right as each line says (renamed, converted, deleted) and run again,
// gives a folder that nothing is said about in the second run; on the way, the
// summary counts what the game would do and every line fits an 80-column
// console. The files are made by hand here; the encoders make them in the POSIX
// tests. At the end the way back from the backup is typed as shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "advice.h"
#include "dialogue.h"
#include "folder.h"
#include "lines.h"
#include "ogg_pages.h"
#include "run_program.h"

namespace {

struct PackFile {
  std::string strName;  // UTF-8
  enum Kind { kSound, kWave, kCopy, kOther } kind;
  std::string strOriginal;  // for a copy: the name of the file it copies
};

const std::vector<PackFile> kvPack = {
    {"door_creak.ogg", PackFile::kSound, ""},
    {"Door Creak (1).ogg", PackFile::kCopy, "door_creak.ogg"},
    {"rain.ogg", PackFile::kSound, ""},
    {"rain - Copy.ogg", PackFile::kCopy, "rain.ogg"},
    {"guard_gr\xc3\xbc\xc3\x9f"
     "e.ogg",
     PackFile::kSound, ""},
    {"Caf\xc3\xa9.ogg", PackFile::kSound, ""},
    {"\xc3\x86r\xc3\xb8.ogg", PackFile::kSound, ""},
    {"\xc5\x82za.ogg", PackFile::kSound, ""},
    {"scream.ogg", PackFile::kSound, ""},
    {"scream.wav", PackFile::kWave, ""},
    {"Ambient Wind.wav", PackFile::kWave, ""},
    {"Thumbs.db", PackFile::kOther, ""},
    {"footstep.ogg.ogg", PackFile::kSound, ""},
    {"bell.ogg", PackFile::kSound, ""},
    {"wind.ogg", PackFile::kSound, ""},
    {"wind", PackFile::kCopy, "wind.ogg"},
    {"thunder.ogg.", PackFile::kSound, ""},
    {".sounds.json.0k9x2m4q7a.tmp", PackFile::kOther, ""},
};

const std::set<std::string> ksetSettled = {
    "ambient_wind.ogg", "aero.ogg", "bell.ogg", "cafe.ogg",   "door_creak.ogg", "footstep.ogg",
    "guard_grusse.ogg", "lza.ogg",  "rain.ogg", "scream.ogg", "thunder.ogg",    "wind.ogg"};

// The keys of Ambient Wind.wav and Thumbs.db drop the file as well, though
// neither is a sound the game plays: 10 names.
const std::string kstrFirstSummary =
    "Summary: the game will drop the whole sounds.json, for 10 names.\n"
    "Besides, it will not find 2 sounds and will not play 5 files.\n"
    "The details are above.\n";

const std::vector<std::string> kvstrFirstLines = {
    "  Door Creak (1).ogg   (a copy of door_creak.ogg: delete it)",
    "  rain - Copy.ogg   (a copy of rain.ogg: delete it)",
    "  guard_gr\xc3\xbc\xc3\x9f"
    "e.ogg -> guard_grusse.ogg",
    "  Caf\xc3\xa9.ogg -> cafe.ogg",
    "  \xc3\x86r\xc3\xb8.ogg -> aero.ogg",
    "  \xc5\x82za.ogg -> lza.ogg",
    "  scream.wav   (scream.ogg is there: delete it if converted)",
    "  Ambient Wind.wav -> ambient_wind.ogg",
    "  wind   (a copy of wind.ogg: delete it)",
    "  footstep.ogg.ogg -> footstep.ogg",
    "  .sounds.json.0k9x2m4q7a.tmp   (Kestrimo's, left by a stopped run: delete it)",
};

std::set<std::string> namesIn(const fs::path& path) {
  std::set<std::string> set;
  for (const fs::directory_entry& entry : fs::directory_iterator(path))
    set.insert(entry.path().filename().u8string());
  return set;
}

TEST_P(AdviceSettles, InTheSecondRunAndEachLineFits) {
  const PackMaker& maker = GetParam();
  if (!maker.fnCanMake())
    GTEST_SKIP() << "the encoders are not installed";
  // A resource pack, the program started from its assets/minecraft.
  const TempFolder folder;
  const fs::path pathHere = folder.path() / "pack" / "assets" / "minecraft";
  const fs::path pathSounds = pathHere / "sounds" / "custom";
  fs::create_directories(pathSounds);
  writeFile(folder.path() / "pack" / "pack.mcmeta",
            "{\"pack\": {\"pack_format\": 15, \"description\": \"Sounds\"}}\n");
  int iSound = 0;
  int iWave = 0;
  for (const PackFile& file : kvPack) {
    const fs::path path = exactPath(pathSounds / fs::u8path(file.strName));
    switch (file.kind) {
      case PackFile::kSound: writeFile(path, maker.fnSound(iSound++)); break;
      case PackFile::kWave: writeFile(path, maker.fnWave(iWave++)); break;
      case PackFile::kCopy: fs::copy_file(pathSounds / fs::u8path(file.strOriginal), path); break;
      case PackFile::kOther: writeFile(path, std::string("\0\0\0\x01thumbs", 10)); break;
    }
  }

  int cRuns = 0;
  std::string strLastErrors;
  for (;;) {
    const std::string strSep(1, static_cast<char>(fs::path::preferred_separator));
    const ProgramRun run =
        runProgram(g_strProgram, "sounds" + strSep + "custom" + strSep + "\n", pathHere);
    ++cRuns;
    ASSERT_EQ(run.strError, "");
    ASSERT_EQ(run.iExitStatus, 0);
    const std::string strErrors = unlines(run.strErrorOutput);
    SCOPED_TRACE("run " + std::to_string(cRuns) + ":\n" + strErrors);
    // Only a command that names a file by its full path (Windows' ren of a
    // name that ends in a dot) is as long as that path makes it.
    std::vector<std::string> vstrLong = linesPastColumn79(strErrors);
    vstrLong.erase(std::remove_if(vstrLong.begin(), vstrLong.end(),
                                  [&](const std::string& strLine) {
                                    return strLine.find(pathSounds.u8string()) != std::string::npos;
                                  }),
                   vstrLong.end());
    EXPECT_EQ(vstrLong, std::vector<std::string>());
    if (cRuns == 1) {
      ASSERT_GE(strErrors.size(), kstrFirstSummary.size());
      EXPECT_EQ(strErrors.substr(strErrors.size() - kstrFirstSummary.size()), kstrFirstSummary);
      const std::vector<std::string> vstrLines = linesOf(strErrors);
      std::vector<std::string> vstrExpected = kvstrFirstLines;
      // Windows' Explorer and cmd cannot name a file whose name ends in a dot:
      // cmd's ren takes its full path behind "\\?\".
      vstrExpected.push_back(std::string(kszLineEnd) == "\r\n"
                                 ? "  ren \"\\\\?\\" + (pathSounds / "thunder.ogg.").u8string() +
                                       "\" thunder.ogg"
                                 : "  \"thunder.ogg.\" -> thunder.ogg");
      for (const std::string& strLine : vstrExpected)
        EXPECT_NE(std::find(vstrLines.begin(), vstrLines.end(), strLine), vstrLines.end())
            << strLine;
    }
    // In a pack laid out right, a settled folder leaves nothing to say but
    // the writer's note that the run before's sounds.json was kept.
    strLastErrors = strErrors;
    if (!hasLineStarting(strErrors, "Warning: ")) {
      EXPECT_FALSE(hasLineStarting(strErrors, "Summary: "));
      for (const std::string& strLine : linesOf(strErrors)) {
        if (strLine.rfind("Note: ", 0) == 0) {
          EXPECT_EQ(strLine, "Note: the earlier sounds.json was kept as sounds.json.bak.");
        }
      }
      break;
    }
    ASSERT_LT(cRuns, 2) << "the advice followed once did not settle";
    const AdviceFollowed followed = followAdvice(strErrors, pathSounds, maker.fnConvert);
    EXPECT_EQ(followed.vstrUnknown, std::vector<std::string>());
    ASSERT_GT(followed.cSteps, 0u);
  }
  EXPECT_EQ(namesIn(pathSounds), ksetSettled);
  RecordProperty("runs", cRuns);
  // The way back from the backup, typed as the note shows it into the shell,
  // puts the earlier file back in sounds.json's place.
  const std::vector<std::string> vstrCommands = putBackCommands(strLastErrors);
  ASSERT_FALSE(vstrCommands.empty()) << strLastErrors;
  const std::string strBackup = readFile(pathHere / "sounds.json.bak");
  for (const std::string& strCommand : vstrCommands)
    EXPECT_EQ(runAsTyped(strCommand, pathHere), 0) << strCommand;
  EXPECT_EQ(readFile(pathHere / "sounds.json"), strBackup);
  EXPECT_FALSE(fs::exists(pathHere / "sounds.json.bak"));
}

// Each sound and each recording its own bytes, as the encoders would make them.
PackMaker handMade() {
  return {"by hand", [] { return true; },
          [](int i) { return vorbisFile(1, 22050 + static_cast<uint32_t>(i)); },
          [](int i) { return std::string("RIFF\x24\x08\0\0WAVEfmt ", 16) + std::to_string(i); },
          [](const fs::path&, const fs::path& pathTo) {
            static uint32_t uRate = 32000;
            writeFile(pathTo, vorbisFile(1, uRate++));
          }};
}

INSTANTIATE_TEST_SUITE_P(HandMade, AdviceSettles, ::testing::Values(handMade()),
                         [](const auto&) { return std::string("files_made_by_hand"); });

}  // namespace
