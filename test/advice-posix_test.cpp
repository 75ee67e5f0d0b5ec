// The pack whose advice settles, made by the encoders that Debian packages: sox
// records, oggenc encodes, and the conversions are oggenc's, as a map maker
// would run it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "advice.h"
#include "dialogue.h"
#include "folder.h"
#include "run_program-posix.h"

namespace {

bool haveEncoders() {
  return std::system("command -v sox >/dev/null 2>&1 && command -v oggenc >/dev/null 2>&1") == 0;
}

void runOrFail(const std::string& strCommand) {
  ASSERT_EQ(std::system((strCommand + " >/dev/null 2>&1").c_str()), 0) << strCommand;
}

// A tenth of a second of a tone of its own for each i, as a WAV at the path.
void recordTone(const fs::path& path, int i) {
  runOrFail("sox -n -r 44100 -b 16 -e signed-integer -c 1 '" + path.string() + "' synth 0.1 sine " +
            std::to_string(220 + 10 * i));
}

std::string madeInTempFolder(int i, bool fEncode) {
  const TempFolder folder;
  const fs::path& path = folder.path();
  recordTone(path / "in.wav", i);
  if (fEncode)
    runOrFail("oggenc -Q -o '" + (path / "out.ogg").string() + "' '" + (path / "in.wav").string() +
              "'");
  const std::string strBytes = readFile(path / (fEncode ? "out.ogg" : "in.wav"));
  return strBytes;
}

PackMaker encoded() {
  return {"by the encoders", haveEncoders, [](int i) { return madeInTempFolder(i, true); },
          [](int i) { return madeInTempFolder(100 + i, false); },
          [](const fs::path& pathFrom, const fs::path& pathTo) {
            runOrFail("oggenc -Q -o '" + pathTo.string() + "' '" + pathFrom.string() + "'");
          }};
}

// A download folder of real files, each wrong but its name or with it: the
// first run tells all of it, so that once its advice is followed the second
// run has no warning left. What is no sound goes, the zip is unpacked, the MP3
// under a sound's name is exported under its new name, the 6 channels are
// mixed down, each recording is converted and then deleted, and one of
// another length than the .ogg of its name keeps a name of its own.
TEST(AdviceOfTheFirstRun, FollowedOnceLeavesNoWarning) {
  for (const char* szTool : {"sox", "oggenc", "lame", "zip", "unzip", "ffmpeg"}) {
    if (std::system(("command -v " + std::string(szTool) + " >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << "no " << szTool << " to make or convert the files";
  }
  const TempFolder folder;
  const fs::path pathSounds = folder.path() / "Sounds";
  fs::create_directory(pathSounds);
  const std::string strIn = "cd '" + pathSounds.string() + "' && ";
  const auto tone = [](int cChannels, const char* szSeconds) {
    return "sox -n -r 44100 -b 16 -e signed-integer -c " + std::to_string(cChannels) +
           " in.wav synth " + szSeconds + " sine 330 && ";
  };
  runOrFail(strIn + tone(2, "0.5") + "oggenc -Q -o 'Stereo Wind.ogg' in.wav && " + tone(6, "0.5") +
            "oggenc -Q -o 'Surround Rain.ogg' in.wav && " + tone(1, "0.5") +
            "lame --quiet in.wav 'Broken Door.ogg' && printf 'Free to use.\\n' > LICENSE.txt && " +
            "oggenc -Q -o hail.ogg in.wav && " + tone(1, "0.7") +
            "oggenc -Q -o gust.ogg in.wav && zip -q Sounds.zip hail.ogg gust.ogg && " +
            "rm hail.ogg gust.ogg && " + tone(1, "1.5") +
            "mv in.wav Splash.wav && oggenc -Q -o splash.ogg Splash.wav && " + tone(1, "3") +
            "mv in.wav Thunder.wav && " + tone(1, "1") +
            "oggenc -Q -o thunder.ogg in.wav && rm in.wav");
  const FnConvert fnConvert = [](const fs::path& pathFrom, const fs::path& pathTo) {
    runOrFail("ffmpeg -loglevel error -y -i '" + pathFrom.string() + "' -c:a libvorbis '" +
              pathTo.string() + "'");
  };
  const FnConvert fnMono = [](const fs::path& pathFrom, const fs::path& pathTo) {
    runOrFail("ffmpeg -loglevel error -y -i '" + pathFrom.string() + "' -ac 1 -c:a libvorbis '" +
              pathTo.string() + "'");
  };
  const FnUnpack fnUnpack = [](const fs::path& pathZip, const fs::path& pathFolder) {
    runOrFail("unzip -q -j -o '" + pathZip.string() + "' -d '" + pathFolder.string() + "'");
  };
  for (int iRun = 1; iRun <= 2; ++iRun) {
    // The Windows program too, through the emulator (kestrimo-wine-decoder_test.sh).
    const ProgramRun run = runAsTheUserDoes(g_strProgram, pathSounds, folder.path());
    ASSERT_EQ(run.strError, "");
    ASSERT_EQ(run.iExitStatus, 0);
    const std::string strErrors = run.strErrorOutput;
    SCOPED_TRACE("run " + std::to_string(iRun) + ":\n" + strErrors);
    if (iRun == 2) {
      EXPECT_FALSE(hasLineStarting(strErrors, "Warning: "));
      break;
    }
    // The recording beside its own sound converted is told to go; the one
    // beside another sound gets a free name.
    EXPECT_NE(strErrors.find("  Splash.wav   (splash.ogg is there: delete it if converted)\n"),
              std::string::npos);
    EXPECT_NE(strErrors.find("  Thunder.wav -> thunder_2.ogg   (thunder.ogg is another sound)\n"),
              std::string::npos);
    const AdviceFollowed followed =
        followAdvice(strErrors, pathSounds, fnConvert, fnMono, fnUnpack);
    EXPECT_EQ(followed.vstrUnknown, std::vector<std::string>());
  }
  const std::set<std::string> setExpected = {
      "broken_door.ogg", "gust.ogg",          "hail.ogg",    "splash.ogg",
      "stereo_wind.ogg", "surround_rain.ogg", "thunder.ogg", "thunder_2.ogg"};
  std::set<std::string> setNames;
  for (const fs::directory_entry& entry : fs::directory_iterator(pathSounds))
    setNames.insert(entry.path().filename().string());
  EXPECT_EQ(setNames, setExpected);
}

INSTANTIATE_TEST_SUITE_P(Encoded, AdviceSettles, ::testing::Values(encoded()),
                         [](const auto&) { return std::string("files_made_by_the_encoders"); });

}  // namespace
