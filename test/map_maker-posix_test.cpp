// The map maker's pack: a download folder of about thirty messy real files in
// a real pack, made by Debian's encoders and tools, the program run from the
// pack's assets/minecraft as the README says. The advice of the first run is
// followed once, doing only what its lines say, and the second run has no
// warning left. With KESTRIMO_TEST_EMULATOR set (to "wine"), the program is
// the Windows one (kestrimo-wine-decoder_test.sh).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "advice.h"
#include "case_name.h"
#include "dialogue.h"
#include "folder.h"
#include "gson_verdict.h"
#include "lines.h"
#include "run_program-posix.h"
#include "sound_tools-posix.h"

namespace {

struct MapMakersPackCase {
  const char* szLabel;
  const char* szMetaName;   // the pack's file that should be pack.mcmeta
  std::string strMeta;      // its bytes
  std::string strFirstRun;  // a piece of the first run's standard error, {file} for the file's path
};

// The shell command that makes in.wav: a tone of its own pitch, 6 dB below full
// scale, as an effect downloaded from another game would be.
std::string tone(int cChannels, const char* szSeconds, int iPitch) {
  return "sox -n -r 44100 -b 16 -e signed-integer -c " + std::to_string(cChannels) +
         " in.wav synth " + szSeconds + " sine " + std::to_string(iPitch) + " gain -6 && ";
}

std::string vorbis(int cChannels, const char* szSeconds, int iPitch, const std::string& strName) {
  return tone(cChannels, szSeconds, iPitch) + "oggenc -Q -o '" + strName + "' in.wav && ";
}

// The download folder: copies, capitals and spaces, other formats under .ogg,
// a recording beside an .ogg of another length, what is no sound, a zip, a
// name of no Latin letter, extras in subfolders, stereo effects and music.
const std::string kstrDownloads =
    vorbis(1, "0.6", 300, "explosion.ogg") +
    "cp explosion.ogg 'Explosion (1).ogg' && cp explosion.ogg 'Explosion (2).ogg' && " +
    vorbis(1, "0.4", 320, "Door Creak.ogg") + tone(1, "0.5", 340) + "cp in.wav Footstep.ogg && " +
    tone(1, "0.5", 360) + "opusenc --quiet in.wav Bell.ogg && " + tone(1, "0.5", 380) +
    "lame --quiet in.wav 'Broken Door.ogg' && " + vorbis(6, "0.5", 400, "Surround Rain.ogg") +
    vorbis(2, "0.5", 420, "Stereo Wind.ogg") + vorbis(2, "0.3", 440, "sword_clash.ogg") +
    vorbis(2, "31", 200, "Castle Theme.ogg") + "printf 'thumbs' > Thumbs.db && " +
    "printf 'Free to use in any map.\\n' > LICENSE.txt && " + vorbis(1, "0.3", 460, "hail.ogg") +
    vorbis(1, "0.3", 480, "gust.ogg") +
    "zip -q 'Weather Pack.zip' hail.ogg gust.ogg && rm hail.ogg gust.ogg && " +
    "mkdir -p extras/old && " + vorbis(1, "0.4", 500, "extras/chime.ogg") +
    vorbis(1, "0.4", 520, "extras/old/gong.ogg") + vorbis(1, "0.4", 540, "\xe9\x9b\xa8.ogg") +
    tone(1, "1.5", 560) + "mv in.wav Splash.wav && " + vorbis(1, "0.8", 580, "splash.ogg") +
    tone(1, "0.5", 600) + "flac -s -o Waterfall.flac in.wav && " +
    vorbis(1, "0.4", 620, "Robot Voice - Victory.ogg") +
    vorbis(1, "0.4", 640, "Freezing Point Music (1).ogg") + tone(1, "0.4", 660) +
    "lame --quiet in.wav Coin.mp3 && " + vorbis(1, "0.4", 680, "coin_pickup.ogg") +
    vorbis(1, "0.4", 700, "arrow.ogg") + vorbis(1, "0.4", 720, "Arrow Hit.ogg") +
    tone(1, "0.4", 740) + "ffmpeg -loglevel error -i in.wav -c:a aac Portal.m4a && " +
    vorbis(1, "0.4", 760, "my.oggfile.ogg") + tone(1, "0.4", 780) + "mv in.wav 'Lever Click.wav'";

const std::string kstrMeta = "{\n  \"pack\": {\n    \"pack_format\": 15,\n";

const MapMakersPackCase kCases[] = {
    {"pack_mcmeta with a trailing comma", "pack.mcmeta",
     kstrMeta + "    \"description\": \"Castle sounds\",\n  }\n}\n",
     "pack.mcmeta is no JSON the game reads, at line 5, column 3:\n"
     "a comma just before } or ]. Remove that comma:\n  {file}\n"},
    // UTF-8 with a byte-order mark and CRLF line ends, as Notepad saves it.
    {"only pack_mcmeta_txt as Notepad saves it", "pack.mcmeta.txt",
     "\xef\xbb\xbf{\r\n  \"pack\": {\r\n    \"pack_format\": 15,\r\n"
     "    \"description\": \"Castle sounds\"\r\n  }\r\n}\r\n",
     "  {file} -> pack.mcmeta\n"},
};

// The sound events that the document holds, by their keys, whichever line
// ends the platform wrote.
std::set<std::string> keysOf(const std::string& strDocument) {
  std::set<std::string> setKeys;
  const std::regex reKey("^ *\"([^\"]*)\": \\{$");
  for (std::string strLine : linesOf(strDocument)) {
    if (!strLine.empty() && strLine.back() == '\r')
      strLine.pop_back();
    std::smatch match;
    if (std::regex_match(strLine, match, reKey))
      setKeys.insert(match[1]);
  }
  return setKeys;
}

class MapMakersPack : public ::testing::TestWithParam<MapMakersPackCase> {};

TEST_P(MapMakersPack, FollowedOnceLeavesNoWarning) {
  const MapMakersPackCase& c = GetParam();
  for (const char* szTool :
       {"sox", "oggenc", "opusenc", "lame", "flac", "zip", "unzip", "ffmpeg"}) {
    if (!haveProgram(szTool))
      GTEST_SKIP() << "no " << szTool
                   << " to make or convert the files (see tools/debian-packages)";
  }
  const TempFolder folder;
  const fs::path pathPack = folder.path() / "Castle Pack";
  const fs::path pathHere = pathPack / "assets" / "minecraft";
  fs::create_directories(pathHere / "Sounds" / "Custom");
  writeFile(pathPack / c.szMetaName, c.strMeta);
  ASSERT_TRUE(runIn(pathHere / "Sounds" / "Custom", kstrDownloads + " && rm -f in.wav"));

  // The Windows program names the host's files on drive Z:, with its own
  // separator.
  const char* const szEmulator = std::getenv("KESTRIMO_TEST_EMULATOR");
  const bool fWindows = szEmulator != nullptr && *szEmulator != '\0';
  const auto onPlatform = [&](std::string str) {
    if (fWindows) {
      std::replace(str.begin(), str.end(), '/', '\\');
      str = "Z:" + str;
    }
    return str;
  };
  const FnConvert fnConvert = [](const fs::path& pathFrom, const fs::path& pathTo) {
    ASSERT_TRUE(runIn(pathTo.parent_path(), "ffmpeg -loglevel error -y -i '" + pathFrom.string() +
                                                "' -c:a libvorbis '" + pathTo.string() + "'"));
  };
  // Mixed down by sox, which takes the channels' average, then encoded again.
  const FnConvert fnMono = [](const fs::path& pathFrom, const fs::path& pathTo) {
    ASSERT_TRUE(runIn(pathTo.parent_path(), "sox '" + pathFrom.string() +
                                                "' -c 1 mono.wav && oggenc -Q -o '" +
                                                pathTo.string() + "' mono.wav && rm mono.wav"));
  };
  const FnUnpack fnUnpack = [](const fs::path& pathZip, const fs::path& pathFolder) {
    ASSERT_TRUE(runIn(pathFolder, "unzip -q -j -o '" + pathZip.string() + "'"));
  };

  const ProgramRun runFirst =
      runAsTheUserDoes(g_strProgram, pathHere / "Sounds" / "Custom", pathHere);
  ASSERT_EQ(runFirst.strError, "");
  ASSERT_EQ(runFirst.iExitStatus, 0);
  const std::string& strFirst = runFirst.strErrorOutput;
  {
    SCOPED_TRACE("the first run:\n" + strFirst);
    std::string strExpected = c.strFirstRun;
    strExpected.replace(strExpected.find("{file}"), 6,
                        onPlatform((pathPack / c.szMetaName).string()));
    EXPECT_NE(strFirst.find(strExpected), std::string::npos) << strExpected;
    // The music stays stereo: a note with nothing to do.
    EXPECT_NE(strFirst.find("only a sound placed in the world wants mono:\n"
                            "  Castle Theme.ogg\n"),
              std::string::npos);
    EXPECT_NE(strFirst.find("  " + onPlatform(pathHere.string() + "/Sounds/Custom") +
                            " -> custom\n"
                            "  " +
                            onPlatform(pathHere.string() + "/Sounds") + " -> sounds\n"),
              std::string::npos);
    EXPECT_EQ(strFirst.find("Move it into"), std::string::npos);
    // The pack first, as the game stops there, in view as the run ends.
    const std::string strSummary =
        "Summary: the game will not load the pack, for its pack.mcmeta.\n"
        "Besides, it would drop the whole sounds.json, for 21 names.\n"
        "The details are above.\n";
    EXPECT_EQ(strFirst.substr(strFirst.size() - std::min(strFirst.size(), strSummary.size())),
              strSummary);
    const AdviceFollowed followed =
        followAdvice(strFirst, pathHere / "Sounds" / "Custom", fnConvert, fnMono, fnUnpack);
    EXPECT_EQ(followed.vstrUnknown, std::vector<std::string>());
  }
  if (HasFatalFailure())
    return;

  const fs::path pathSounds = pathHere / "sounds" / "custom";
  ASSERT_TRUE(fs::is_directory(pathSounds)) << "the folders were not renamed";
  const ProgramRun runSecond = runAsTheUserDoes(g_strProgram, pathSounds, pathHere);
  ASSERT_EQ(runSecond.strError, "");
  ASSERT_EQ(runSecond.iExitStatus, 0);
  const std::string& strSecond = runSecond.strErrorOutput;
  SCOPED_TRACE("the first run:\n" + strFirst + "\nthe second run:\n" + strSecond);
  EXPECT_FALSE(hasLineStarting(strSecond, "Warning:"));
  // A summary follows only a warning: the notes left are for music and the
  // backup, with nothing to do.
  EXPECT_FALSE(hasLineStarting(strSecond, "Summary:"));
  EXPECT_NE(strSecond.find("only a sound placed in the world wants mono:\n"
                           "  castle_theme.ogg\n"),
            std::string::npos);
  EXPECT_EQ(strSecond.find("Make a sound mono"), std::string::npos);
  const std::set<std::string> setExpected = {"arrow",
                                             "arrow_hit",
                                             "bell",
                                             "broken_door",
                                             "castle_theme",
                                             "chime",
                                             "coin",
                                             "coin_pickup",
                                             "door_creak",
                                             "explosion",
                                             "footstep",
                                             "freezing_point_music_1",
                                             "gong",
                                             "gust",
                                             "hail",
                                             "lever_click",
                                             "my_oggfile",
                                             "portal",
                                             "robot_voice-victory",
                                             "sound_1",
                                             "splash",
                                             "splash_2",
                                             "stereo_wind",
                                             "surround_rain",
                                             "sword_clash",
                                             "waterfall"};
  EXPECT_EQ(keysOf(readFile(pathHere / "sounds.json")), setExpected);
  // The game's own reader takes the pack.mcmeta as the advice left it.
  if (haveGson()) {
    EXPECT_EQ(gsonVerdict(pathPack / "pack.mcmeta"), "loads 15");
  }
}

INSTANTIATE_TEST_SUITE_P(Packs, MapMakersPack, ::testing::ValuesIn(kCases), ByLabel());

}  // namespace
