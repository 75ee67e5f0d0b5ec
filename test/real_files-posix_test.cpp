// A map maker's download folder of real files, made by Debian's encoders and
// tools (sox, oggenc, lame, flac, zip): what the first run tells of each. With
// KESTRIMO_TEST_EMULATOR set (to "wine"), the program is the Windows one, as
// the Windows suite runs these (kestrimo-wine-decoder_test.sh), since only the
// host has the encoders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "case_name.h"
#include "dialogue.h"
#include "folder.h"
#include "run_program-posix.h"
#include "sound_tools-posix.h"

namespace {

struct RealFilesCase {
  const char* szLabel;
  std::vector<std::string> vstrPrograms;  // what the commands need
  std::string strCommand;                 // makes the files in Sounds/, in the shell
  std::vector<std::string> vstrExpected;  // pieces of standard error, each there
  std::vector<std::string> vstrAbsent;    // pieces that must not be there
};

// A tone of so many channels and seconds encoded as Ogg Vorbis under the name.
std::string vorbisTone(int cChannels, const char* szSeconds, const std::string& strName) {
  return makeTone(cChannels, 44100, szSeconds) + " && oggenc -Q -o '" + strName + "' in.wav";
}

std::vector<RealFilesCase> realFilesCases() {
  return {
      {"files to rename are judged by their content",
       {"sox", "oggenc", "lame", "zip"},
       vorbisTone(2, "0.5", "Stereo Wind.ogg") + " && " +
           vorbisTone(6, "0.5", "Surround Rain.ogg") + " && " + makeTone(1) +
           " && lame --quiet in.wav 'Broken Door.ogg'" +
           " && printf 'Free to use in any map.\\n' > LICENSE.txt" +
           " && cp in.wav 'Door Creak.wav' && oggenc -Q -o rain.ogg in.wav" +
           " && zip -q Sounds.zip rain.ogg 'Door Creak.wav' && rm rain.ogg 'Door Creak.wav'",
       {"  Stereo Wind.ogg -> stereo_wind.ogg\n",
        "  Broken Door.ogg   (MP3: export it as Ogg Vorbis under broken_door.ogg, then delete "
        "it)\n",
        "  Surround Rain.ogg -> surround_rain.ogg   (6 channels: mix it down to mono, or stereo "
        "for music)\n",
        "  LICENSE.txt   (not a sound: take it out of the folder)\n",
        "  Sounds.zip   (a zip: unpack its sounds into the folder, then take it out: rain.ogg, "
        "Door Creak.wav)\n",
        "Make a sound mono to place it in the world:\n  Stereo Wind.ogg\n",
        "Besides, it will not play 4 files.\n"},
       {"-> license.ogg", "-> sounds.ogg", "the game will not play these .ogg files"}},
      // A link that leads back up is no loop: each folder is named once.
      {"subfolders at every depth, a link back up among them",
       {"sox", "oggenc"},
       "mkdir -p extras/old/older && " + vorbisTone(1, "0.2", "rain.ogg") +
           " && cp rain.ogg extras/wind.ogg && cp in.wav extras/old/older/Door.wav" +
           " && ln -s ../.. extras/old/back",
       {"Note: the game will find no sound in these subfolders.\n",
        "  extras/   (1 sound file)\n  extras/old/   (no sound file)\n"
        "  extras/old/older/   (1 sound file)\n"},
       {"back"}},
      // The lengths of WAV, FLAC and MP3 from their headers, of Ogg Vorbis from
      // its last page: the same sound converted goes, another keeps its own.
      {"a file to convert beside its .ogg goes only if they are the same sound",
       {"sox", "oggenc", "lame", "flac"},
       makeTone(1, 44100, "1.5") +
           " && mv in.wav Splash.wav && oggenc -Q -o splash.ogg Splash.wav" + " && " +
           makeTone(2, 48000, "2") + " && flac -s -o Rain.flac in.wav" +
           " && oggenc -Q -o rain.ogg in.wav && lame --quiet in.wav Wind.mp3" +
           " && oggenc -Q -o wind.ogg in.wav && lame --quiet -t in.wav Drip.mp3" +
           " && cp rain.ogg drip.ogg && lame --quiet -V 2 in.wav Step.mp3 && cp rain.ogg step.ogg" +
           " && " + makeTone(1, 22050, "4") +
           " && mv in.wav Thunder.wav && lame --quiet Thunder.wav Bell.mp3 && " +
           vorbisTone(1, "1", "thunder.ogg") + " && cp thunder.ogg bell.ogg",
       {"  Splash.wav   (splash.ogg is there: delete it if converted)\n",
        "  Rain.flac   (rain.ogg is there: delete it if converted)\n",
        "  Wind.mp3   (wind.ogg is there: delete it if converted)\n",
        // Without a Xing header, the bitrate and the size; VBR, its Xing header.
        "  Drip.mp3   (drip.ogg is there: delete it if converted)\n",
        "  Step.mp3   (step.ogg is there: delete it if converted)\n",
        "  Thunder.wav -> thunder_2.ogg   (thunder.ogg is another sound)\n",
        "  Bell.mp3 -> bell_2.ogg   (bell.ogg is another sound)\n"},
       {}},
  };
}

class RealFiles : public ::testing::TestWithParam<RealFilesCase> {};

TEST_P(RealFiles, TellEverythingInTheFirstRun) {
  const RealFilesCase& c = GetParam();
  for (const std::string& strProgram : c.vstrPrograms) {
    if (!haveProgram(strProgram))
      GTEST_SKIP() << "no " << strProgram << " to make the files (see tools/debian-packages)";
  }
  const TempFolder folder;
  const fs::path& pathHere = folder.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  ASSERT_TRUE(runIn(pathSounds, c.strCommand + " && rm -f in.wav")) << c.strCommand;

  const ProgramRun run = runAsTheUserDoes(g_strProgram, pathSounds, pathHere);
  // The Windows program names a folder with its own separator.
  const char* const szEmulator = std::getenv("KESTRIMO_TEST_EMULATOR");
  const bool fWindows = szEmulator != nullptr && *szEmulator != '\0';
  const auto onPlatform = [&](std::string str) {
    if (fWindows)
      std::replace(str.begin(), str.end(), '/', '\\');
    return str;
  };
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  for (const std::string& strExpected : c.vstrExpected)
    EXPECT_NE(run.strErrorOutput.find(onPlatform(strExpected)), std::string::npos)
        << strExpected << "\n---\n"
        << run.strErrorOutput;
  for (const std::string& strAbsent : c.vstrAbsent)
    EXPECT_EQ(run.strErrorOutput.find(strAbsent), std::string::npos) << strAbsent << "\n---\n"
                                                                     << run.strErrorOutput;
}

INSTANTIATE_TEST_SUITE_P(Folders, RealFiles, ::testing::ValuesIn(realFilesCases()), ByLabel());

}  // namespace
