// The whole program on POSIX under the limits a user or a launcher may set: a
// small stack, little memory. Each run ends as the program means it to, and says
// what it could not do in the words and with the paths of every other run.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "child-posix.h"
#include "dialogue.h"
#include "folder.h"
#include "run_program-posix.h"

namespace {

// A stack of 64 KiB (prlimit --stack=65536, ulimit -s 64) is enough for the
// whole run: reading the line, listing, looking into the sounds on several
// threads (which get stacks of that size too), and keeping the earlier file.
TEST(KestrimoLimits, AStackOf64KiBIsEnoughForTheWholeRun) {
  if (kfSanitized)
    GTEST_SKIP() << "the sanitizer's own frames need more stack than the program's";
  if (std::system("prlimit --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no prlimit";
  const TempFolder folder;
  const fs::path& pathHere = folder.path();
  std::vector<std::string> vstrNames;
  // Enough sounds that they are looked into on more than one thread.
  for (int i = 0; i < 1200; ++i)
    vstrNames.push_back("sound_" + std::to_string(i) + ".ogg");
  const fs::path pathSounds = makeSoundsIn(pathHere / "Sounds", vstrNames);
  writeFile(pathHere / "sounds.json", kstrEarlierFile);
  const ProgramRun run = runProgramWith(g_strProgram, pathSounds.string() + "/\n", pathHere,
                                        {{"prlimit", "--stack=65536"}, {}});
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0) << run.strErrorOutput;
  EXPECT_NE(run.strOutput.find("\nFile created!\n"), std::string::npos) << run.strOutput;
  EXPECT_NE(readFile(pathHere / "sounds.json").find("\"sound_1199\""), std::string::npos);
  EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), kstrEarlierFile);
}

// Memory that runs out once the folder is listed, while the file's text is made:
// the reason names sounds.json by its full path, as every other reason does, so
// that the user knows which one was not written. The limit climbs in small steps
// from where not even the listing fits to where the whole run does; on the way,
// the text is what finds the memory short.
TEST(KestrimoLimits, MemoryThatRunsOutForTheTextNamesTheFullPathOfSoundsJson) {
  if (!kfCanLimitAddressSpace)
    GTEST_SKIP() << "the sanitizer's own reservations need more than any limit here";
  const TempFolder folder;
  const fs::path& pathHere = folder.path();
  std::vector<std::string> vstrNames;
  // Long names, and too few for the sounds to be looked into on threads, whose
  // stacks would take the memory in steps of their own.
  for (int i = 0; i < 500; ++i)
    vstrNames.push_back(std::string(240, 'x') + "_" + std::to_string(i) + ".ogg");
  const fs::path pathSounds = makeSoundsIn(pathHere / "Sounds", vstrNames);
  const std::string strTyped = pathSounds.string() + "/\n";
  const std::string strNote =
      "Note: " + fs::canonical(pathHere).string() + "/sounds.json: Cannot allocate memory\n";
  int cTextShort = 0;
  bool fWritten = false;
  for (long cKiB = 4096; cKiB <= 256 * 1024 && !fWritten; cKiB += 32) {
    SCOPED_TRACE(std::to_string(cKiB) + " KiB");
    writeFile(pathHere / "sounds.json", kstrEarlierFile);
    const ProgramStart start = {{}, [cKiB] {
                                  const rlim_t cb = static_cast<rlim_t>(cKiB) << 10;
                                  const rlimit limit = {cb, cb};
                                  setrlimit(RLIMIT_AS, &limit);
                                }};
    const ProgramRun run = runProgramWith(g_strProgram, strTyped, pathHere, start);
    fWritten = run.iExitStatus == 0;
    EXPECT_EQ(run.strErrorOutput.find("Note: sounds.json:"), std::string::npos)
        << run.strErrorOutput;
    if (run.strOutput.find("\nError writing file for output\n") != std::string::npos &&
        run.strErrorOutput.find("Cannot allocate memory") != std::string::npos) {
      ++cTextShort;
      EXPECT_NE(run.strErrorOutput.find(strNote), std::string::npos) << run.strErrorOutput;
      EXPECT_EQ(readFile(pathHere / "sounds.json"), kstrEarlierFile);
    }
  }
  EXPECT_TRUE(fWritten);
  EXPECT_GT(cTextShort, 0) << "no limit ran out of memory while the text was made";
}

}  // namespace
