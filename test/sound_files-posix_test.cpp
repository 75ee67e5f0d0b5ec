// Sound files on POSIX as a map maker has them: made by the encoders that Debian
// packages, unreadable for the user who runs the program, failing as a disk
// fails, and names that are no regular file at all (a FIFO, a device).

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "child-posix.h"
#include "dialogue.h"
#include "folder.h"
#include "run_program-posix.h"
#include "sound_kind.h"
#include "sound_tools-posix.h"

namespace {

struct EncoderCase {
  const char* szLabel;
  std::vector<std::string> vstrPrograms;  // what the command needs
  std::string strCommand;                 // makes s.ogg in the working directory
  const char* szExpectedLine;             // null: the file plays, nothing is said
};

std::vector<EncoderCase> encoderCases() {
  return {
      {"oggenc mono", {"sox", "oggenc"}, makeTone(1) + " && oggenc -Q -o s.ogg in.wav", nullptr},
      {"oggenc stereo",
       {"sox", "oggenc"},
       makeTone(2) + " && oggenc -Q -o s.ogg in.wav",
       "  s.ogg"},
      {"oggenc 5.1",
       {"sox", "oggenc"},
       makeTone(6) + " && oggenc -Q -o s.ogg in.wav",
       "  s.ogg   (6 channels: the game plays only mono or stereo)"},
      {"opusenc",
       {"sox", "opusenc"},
       makeTone(1) + " && opusenc --quiet in.wav s.ogg",
       "  s.ogg   (Opus)"},
      {"flac in Ogg",
       {"sox", "flac"},
       makeTone(1) + " && flac -s --ogg -o s.ogg in.wav",
       "  s.ogg   (FLAC in Ogg)"},
      {"flac", {"sox", "flac"}, makeTone(1) + " && flac -s -o s.ogg in.wav", "  s.ogg   (FLAC)"},
      {"speexenc",
       {"sox", "speexenc"},
       makeTone(1) + " && speexenc in.wav s.ogg",
       "  s.ogg   (Speex)"},
      {"lame", {"sox", "lame"}, makeTone(1) + " && lame --quiet in.wav s.ogg", "  s.ogg   (MP3)"},
      {"lame with an ID3 tag",
       {"sox", "lame"},
       makeTone(1) + " && lame --quiet --id3v2-only --tt Door in.wav s.ogg",
       "  s.ogg   (MP3)"},
      {"sox WAV", {"sox"}, makeTone(1) + " && mv in.wav s.ogg", "  s.ogg   (WAV)"},
      {"sox AIFF", {"sox"}, makeTone(1) + " && sox in.wav -t aiff s.ogg", "  s.ogg   (AIFF)"},
      {"sox Sun AU",
       {"sox"},
       makeTone(1) + " && sox in.wav -t au s.ogg",
       "  s.ogg   (audio of another kind)"},
      {"sox Creative VOC",
       {"sox"},
       makeTone(1) + " && sox in.wav -t voc s.ogg",
       "  s.ogg   (audio of another kind)"},
  };
}

// In a child that starts the program under strace: LeakSanitizer, in a build
// with AddressSanitizer, cannot work under ptrace and would fail the run.
void noLeakCheckUnderTrace() {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
}

struct SoundRun {
  ProgramRun run;
  std::string strErrors;
};

SoundRun runOn(const fs::path& pathHere, const fs::path& pathSounds,
               const ProgramStart& start = {}) {
  SoundRun soundRun;
  soundRun.run = runProgramWith(g_strProgram, pathSounds.string() + "/\n", pathHere, start);
  soundRun.strErrors = soundRun.run.strErrorOutput;
  EXPECT_EQ(soundRun.run.strError, "");
  EXPECT_EQ(soundRun.run.iExitStatus, 0) << soundRun.strErrors;
  EXPECT_EQ(soundRun.run.strOutput.substr(0, kstrWelcome.size()), kstrWelcome);
  return soundRun;
}

class SoundFilesFromEncoders : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(SoundFilesFromEncoders, AreToldAsTheEncoderMadeThem) {
  const EncoderCase& c = GetParam();
  for (const std::string& strProgram : c.vstrPrograms) {
    if (!haveProgram(strProgram))
      GTEST_SKIP() << "no " << strProgram << " to make the file (see tools/debian-packages)";
  }
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  ASSERT_TRUE(runIn(pathSounds, c.strCommand + " && rm -f in.wav")) << c.strCommand;
  const SoundRun soundRun = runOn(pathHere, pathSounds);
  if (c.szExpectedLine == nullptr) {
    EXPECT_EQ(soundRun.strErrors.find("Warning: "), std::string::npos) << soundRun.strErrors;
    EXPECT_EQ(soundRun.strErrors.find("channels"), std::string::npos) << soundRun.strErrors;
  } else {
    EXPECT_NE(soundRun.strErrors.find(std::string("\n") + c.szExpectedLine + "\n"),
              std::string::npos)
        << soundRun.strErrors;
  }
  EXPECT_EQ(readFile(pathHere / "sounds.json"),
            "{\n    \"s\": {\n    \"sounds\": [\n      \"custom/s\"\n    ]\n  }\n}\n");
}

INSTANTIATE_TEST_SUITE_P(Encoders, SoundFilesFromEncoders, ::testing::ValuesIn(encoderCases()),
                         ByLabel());

// An encoder's own Vorbis file, cut at every length up to where its second page
// begins: each is told without a read past its end (AddressSanitizer watches the
// heap block of exactly that size), and none is taken for a good file.
// Real stereo files from the encoder: 30 s and more is music, which the game
// rightly plays at the listener; less is an effect or a voice, to make mono.
TEST(SoundFilesStereo, MusicOf30SecondsIsToldApartFromEffects) {
  if (!haveProgram("sox") || !haveProgram("oggenc"))
    GTEST_SKIP() << "no sox or oggenc to make the file (see tools/debian-packages)";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path path = pathHere / "Sounds";
  fs::create_directory(path);
  ASSERT_TRUE(runIn(path, makeTone(2, 8000, "30") + " && oggenc -Q -o theme.ogg in.wav && " +
                              makeTone(2, 8000, "29.5") + " && oggenc -Q -o voice.ogg in.wav && " +
                              makeTone(1, 8000, "40") + " && oggenc -Q -o rain.ogg in.wav && " +
                              "rm in.wav"));
  const ProgramRun run = runProgram(g_strProgram, path.string() + "/\n", pathHere);
  ASSERT_EQ(run.strError, "");
  const std::string& strErrors = run.strErrorOutput;
  EXPECT_NE(strErrors.find("Make a sound mono to place it in the world:\n"
                           "  voice.ogg\n"
                           "Note: these stereo sounds (30 s or more) play at the listener, as "
                           "music should.\n"
                           "Keep music and ambience stereo; only a sound placed in the world "
                           "wants mono:\n"
                           "  theme.ogg\n"),
            std::string::npos)
      << strErrors;
  EXPECT_EQ(strErrors.find("rain.ogg"), std::string::npos) << strErrors;
  EXPECT_EQ(strErrors.find("Warning: "), std::string::npos) << strErrors;
}

TEST(SoundFilesCut, EveryCutOfARealVorbisFileIsTold) {
  if (!haveProgram("sox") || !haveProgram("oggenc"))
    GTEST_SKIP() << "no sox or oggenc to make the file (see tools/debian-packages)";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  ASSERT_TRUE(runIn(pathHere, makeTone(1) + " && oggenc -Q -o s.ogg in.wav"));
  const std::string strFile = readFile(pathHere / "s.ogg");
  ASSERT_GT(strFile.size(), 64u);
  EXPECT_EQ(soundFactsOf(strFile.substr(0, kcbSoundStart)).kind, SoundKind::kVorbis);
  for (size_t cb = 0; cb <= 64; ++cb) {
    const std::unique_ptr<char[]> pch(new char[cb + 1]);
    strFile.copy(pch.get(), cb);
    const SoundFacts facts = soundFactsOf(std::string_view(pch.get(), cb));
    // The first page of an encoder's file is 58 bytes: the identification header
    // alone, as it must be.
    const SoundKind kindExpected = cb == 0   ? SoundKind::kEmpty
                                   : cb < 4  ? SoundKind::kNotAudio
                                   : cb < 58 ? SoundKind::kDamaged
                                             : SoundKind::kVorbis;
    EXPECT_EQ(facts.kind, kindExpected) << cb << " bytes: " << soundKindText(facts.kind);
  }
}

// A FIFO, a socket, a device and a link to a FIFO under sounds' names are named
// as not files, and never opened (an open would release a writer that waits on
// the FIFO), never waited on, and not read.
TEST(SoundFilesSpecial, FifoAndDeviceAreNotOpened) {
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  ASSERT_EQ(mkfifo((pathSounds / "x.ogg").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", pathSounds / "z.ogg");
  fs::create_symlink("x.ogg", pathSounds / "l.ogg");
  const int fdSocket = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fdSocket, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string strSocket = (pathSounds / "s.ogg").string();
  ASSERT_LT(strSocket.size(), sizeof address.sun_path);
  strSocket.copy(address.sun_path, strSocket.size());
  ASSERT_EQ(bind(fdSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::unique_ptr<int, void (*)(int*)> closeSocket(new int(fdSocket), [](int* pfd) {
    close(*pfd);
    delete pfd;
  });
  writeFile(pathSounds / "y.ogg", "");
  const fs::path pathTrace = pathHere / "trace.txt";
  const bool fStrace = haveProgram("strace");
  ProgramStart start{{}, [] {
                       noLeakCheckUnderTrace();
                       alarm(10);
                     }};
  if (fStrace)
    start.vstrPrefix = {"strace", "-f", "-o", pathTrace.string(), "-e", "trace=open,openat,read"};
  const SoundRun soundRun = runOn(pathHere, pathSounds, start);
  EXPECT_NE(soundRun.strErrors.find("\n  y.ogg   (empty)\n"), std::string::npos)
      << soundRun.strErrors;
  for (const char* szName : {"l.ogg", "s.ogg", "x.ogg", "z.ogg"})
    EXPECT_NE(soundRun.strErrors.find("\n  " + std::string(szName) + "   (not a file)\n"),
              std::string::npos)
        << szName << "\n"
        << soundRun.strErrors;
  // Their names are in sounds.json all the same, as every listed name is.
  const std::string strJson = readFile(pathHere / "sounds.json");
  EXPECT_NE(strJson.find("\"custom/x\""), std::string::npos) << strJson;
  EXPECT_NE(strJson.find("\"custom/z\""), std::string::npos) << strJson;
  if (fStrace) {
    const std::string strTrace = readFile(pathTrace);
    EXPECT_NE(strTrace.find("y.ogg"), std::string::npos) << "the trace does not show opens";
    for (const char* szName : {"l.ogg", "s.ogg", "x.ogg", "z.ogg"})
      EXPECT_EQ(strTrace.find(std::string(szName) + "\", O_"), std::string::npos) << strTrace;
  }
}

// What the user who runs the program may not read is named with the system's
// reason, and the run goes on; a file that the user may read but does not own is
// read as any other, though its access time cannot be spared.
TEST(SoundFilesPermissions, AnUnreadableFileIsNamedWithTheReason) {
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  writeFile(pathSounds / "secret.ogg", "");
  writeFile(pathSounds / "mp3.ogg", std::string("ID3\x04\0\0\0\0\0\x10", 10));
  chmod((pathSounds / "secret.ogg").c_str(), 0);
  chmod((pathSounds / "mp3.ogg").c_str(), 0644);
  ASSERT_TRUE(giveToChildUser(pathHere.c_str()));
  const SoundRun soundRun = runOn(pathHere, pathSounds, {{}, becomeChildUser});
  EXPECT_NE(soundRun.strErrors.find(
                "Warning: the game may not play these files: they could not be read."),
            std::string::npos)
      << soundRun.strErrors;
  EXPECT_NE(soundRun.strErrors.find("\n  secret.ogg   (Permission denied)\n"), std::string::npos)
      << soundRun.strErrors;
  EXPECT_NE(soundRun.strErrors.find("\n  mp3.ogg   (MP3)\n"), std::string::npos)
      << soundRun.strErrors;
  EXPECT_NE(readFile(pathHere / "sounds.json").find("\"custom/secret\""), std::string::npos);
}

// A read that fails as a failing disk makes it fail is named with the reason.
TEST(SoundFilesErrors, AReadErrorIsNamedWithTheReason) {
  if (!haveProgram("strace"))
    GTEST_SKIP() << "no strace to make the read fail";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  writeFile(pathSounds / "bad.ogg", std::string(100, 'x'));
  writeFile(pathSounds / "good.ogg", std::string(100, 'x'));
  const SoundRun soundRun =
      runOn(pathHere, pathSounds,
            {{"strace", "-f", "-o", "/dev/null", "-P", (pathSounds / "bad.ogg").string(), "-e",
              "trace=read", "-e", "inject=read:error=EIO"},
             noLeakCheckUnderTrace});
  EXPECT_NE(soundRun.strErrors.find("\n  bad.ogg   (Input/output error)\n"), std::string::npos)
      << soundRun.strErrors;
  EXPECT_NE(soundRun.strErrors.find("\n  good.ogg   (not audio)\n"), std::string::npos)
      << soundRun.strErrors;
}

// Looking into a sound is no use of it: its access time stays as it was.
TEST(SoundFilesAccessTime, ReadingLeavesTheAccessTime) {
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  const fs::path pathFile = pathSounds / "door.ogg";
  writeFile(pathFile, "not a sound");
  // An access time before the change time, which any read would move on.
  const timespec atimes[2] = {{1000000000, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(utimensat(AT_FDCWD, pathFile.c_str(), atimes, 0), 0);
  runOn(pathHere, pathSounds);
  struct stat st;
  ASSERT_EQ(stat(pathFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
}

// Memory that runs out while the sound files are looked into, on a reader thread
// or the main one, ends the run as any other shortage of memory: with "Error
// writing file for output", the reason on standard error, status 255 and
// nothing on disk changed; never with an abort. A folder of 4,000 dangling
// links with long names is looked into under limits on the address space that
// step through where the threads start, fail to start, and run out: coarsely
// low down, finely where the fault was once seen, each stretch a row of its own
// so that they run side by side.
struct MemorySweep {
  const char* szLabel;
  long cKiBFrom;
  long cKiBTo;  // the last limit tried
  long cKiBStep;
  bool fBothEnds;  // the stretch holds runs that fail and runs that write
};

class SoundFilesOutOfMemory : public ::testing::TestWithParam<MemorySweep> {};

TEST_P(SoundFilesOutOfMemory, EveryRunEndsWithTheWholeFileOrAnErrorAndTheEarlierFile) {
  const MemorySweep& c = GetParam();
  if (!kfCanLimitAddressSpace)
    GTEST_SKIP() << "the sanitizer's own reservations need more than any limit here";
  if (!haveProgram("prlimit"))
    GTEST_SKIP() << "no prlimit to limit the address space (util-linux)";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  for (int i = 1; i <= 4000; ++i) {
    char szName[64];
    std::snprintf(szName, sizeof szName, "a_rather_long_sound_name_number_%05d.ogg", i);
    fs::create_symlink(pathHere / "gone" / szName, pathSounds / szName);
  }
  const std::string strTyped = pathSounds.string() + "/\n";
  const ProgramRun runWhole = runProgramWith(g_strProgram, strTyped, pathHere, {});
  ASSERT_EQ(runWhole.iExitStatus, 0) << runWhole.strErrorOutput;
  const std::string strWhole = readFile(pathHere / "sounds.json");

  size_t cWritten = 0;
  size_t cFailed = 0;
  for (long cKiB = c.cKiBFrom; cKiB <= c.cKiBTo; cKiB += c.cKiBStep) {
    SCOPED_TRACE(std::to_string(cKiB) + " KiB");
    writeFile(pathHere / "sounds.json", kstrEarlierFile);
    fs::remove(pathHere / "sounds.json.bak");
    const ProgramRun run = runProgramWith(g_strProgram, strTyped, pathHere,
                                          {{"prlimit", "--as=" + std::to_string(cKiB * 1024)}, {}});
    ASSERT_EQ(run.strError, "");
    const std::string strFile = readFile(pathHere / "sounds.json");
    if (run.iExitStatus == 0) {
      ++cWritten;
      EXPECT_EQ(strFile, strWhole);
      continue;
    }
    ++cFailed;
    ASSERT_EQ(run.iExitStatus, 255) << run.strErrorOutput;
    EXPECT_NE(run.strOutput.find("\nError "), std::string::npos) << run.strOutput;
    EXPECT_NE(run.strErrorOutput.find("Cannot allocate memory"), std::string::npos)
        << run.strErrorOutput;
    EXPECT_EQ(strFile, kstrEarlierFile);
    EXPECT_EQ(folderContent(pathHere), (std::set<std::string>{"Sounds", "sounds.json"}));
  }
  // Both ends were reached: the sweep is no sweep if every run failed or none.
  if (c.fBothEnds) {
    EXPECT_GT(cWritten, 0u);
    EXPECT_GT(cFailed, 0u);
  }
}

// (Below about 6.2 MiB the program's image and its libraries leave the C++
// runtime no room for the reserve it throws std::bad_alloc from, and any run
// aborts before it reads the line; the bound grows with the program, so the
// sweep starts a little above it.)
const MemorySweep kMemorySweeps[] = {
    {"from 6400 KiB to where the threads start", 6400, 11968, 48, true},
    {"from 12000 KiB", 12000, 13488, 16, false},
    {"from 13504 KiB", 13504, 14992, 16, false},
    {"from 15008 KiB", 15008, 16496, 16, false},
    {"from 16512 KiB", 16512, 18000, 16, false},
};
INSTANTIATE_TEST_SUITE_P(Sweeps, SoundFilesOutOfMemory, ::testing::ValuesIn(kMemorySweeps),
                         ByLabel());

}  // namespace
