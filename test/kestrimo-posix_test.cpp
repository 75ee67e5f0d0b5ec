// The whole program on POSIX, where a map maker's machine differs from a pipe and
// a folder: a real terminal, signals, other users, devices as input.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "child-posix.h"
#include "dialogue.h"
#include "folder.h"
#include "run_program-posix.h"
#include "run_terminal-posix.h"

namespace {

const std::string kstrCreated = "\nFile created!\n";

// A working directory with an earlier sounds.json, and a sound folder of n files
// beside it.
fs::path makeSounds(const fs::path& pathHere, int cFiles) {
  writeFile(pathHere / "sounds.json", kstrEarlierFile);
  const fs::path path = pathHere / "Sounds";
  fs::create_directory(path);
  for (int i = 0; i < cFiles; ++i)
    writeFile(path / ("sound_" + std::to_string(i) + ".ogg"), "");
  return path;
}

struct Case {
  const char* szLabel;
  std::function<std::string(const fs::path& pathHere)> fnPrepare;  // returns the typed input
  ProgramStart start;
  std::string strExpectedStart;  // what standard output begins with
  int iExpectedStatus;           // as runProgram gives it: negative for a signal
  std::string strExpectedFile;   // the bytes of sounds.json afterwards
  const char* szWarning;         // a piece of standard error, or null
  int iEndingSignal = 0;         // the signal that must end the program, if one must
};

// AddressSanitizer reserves terabytes of address space at its start, so a program
// built with it cannot run under a limit on address space; the suite built with
// it leaves the limit out, and the megabyte cap alone keeps the read bounded.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRIMO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KESTRIMO_TEST_ASAN)
constexpr bool kfCanLimitAddressSpace = false;
#else
constexpr bool kfCanLimitAddressSpace = true;
#endif

bool haveStrace() {
  return std::system("strace -V >/dev/null 2>&1") == 0;
}

// strace, with a signal delivered as the program flushes its temporary file to
// the disk: the whole document is written and not yet in place.
ProgramStart signalAtFlush(const char* szSignal) {
  return {{"strace", "-f", "-o", "/dev/null", "-e", "trace=fsync", "-e",
           std::string("inject=fsync:signal=") + szSignal + ":when=1"},
          nullptr};
}

std::vector<Case> cases() {
  const auto folderLine = [](const fs::path& p) { return p.string() + "/\n"; };
  std::vector<Case> vCases = {
      {"bytes that are no UTF-8 pass through unchanged",
       [](const fs::path& p) {
         const fs::path path = p / "Odd";
         fs::create_directory(path);
         for (const char* sz : {"\xff\xfe.ogg", "caf\xe9.ogg"})
           writeFile(path / sz, "");
         return path.string() + "/\n";
       },
       {},
       kstrWelcome + kstrCreated,
       0,
       "{\n    \"caf\xe9\": {\n    \"sounds\": [\n      \"custom/caf\xe9\"\n    ]\n  },\n"
       "    \"\xff\xfe\": {\n    \"sounds\": [\n      \"custom/\xff\xfe\"\n    ]\n  }\n}\n",
       "  \\xff\\xfe.ogg -> _.ogg\n"},
      {"keys that differ only in bytes that are no UTF-8 are named twice",
       [](const fs::path& p) {
         const fs::path path = p / "Odd";
         fs::create_directory(path);
         for (const char* sz : {"a\xfe.ogg", "a\xff.ogg"})
           writeFile(path / sz, "");
         return path.string() + "/\n";
       },
       {},
       kstrWelcome + kstrCreated,
       0,
       "{\n    \"a\xfe\": {\n    \"sounds\": [\n      \"custom/a\xfe\"\n    ]\n  },\n"
       "    \"a\xff\": {\n    \"sounds\": [\n      \"custom/a\xff\"\n    ]\n  }\n}\n",
       "  \"a\xef\xbf\xbd\" from a\\xfe.ogg, a\\xff.ogg\n"},
      {"a line that ends in a carriage return lists nothing, and says why",
       [folderLine](const fs::path& p) {
         std::string str = folderLine(makeSounds(p, 3));
         return str.insert(str.size() - 1, "\r");
       },
       {},
       kstrWelcome + kstrCreated,
       0,
       "{\n}\n",
       "carriage return"},
      {"a folder this user may not read is an error that changes nothing",
       [folderLine](const fs::path& p) {
         const fs::path path = makeSounds(p, 3);
         chmod(path.c_str(), 0700);
         giveToChildUser(p.c_str());
         return folderLine(path);
       },
       {{}, becomeChildUser},
       kstrWelcome + "Error reading the sound folder\n",
       255,
       kstrEarlierFile,
       nullptr},
      {"standard input that is a folder is an error that changes nothing",
       [folderLine](const fs::path& p) { return folderLine(makeSounds(p, 3)); },
       {{},
        [] {
          const int fd = open(".", O_RDONLY | O_DIRECTORY);
          dup2(fd, STDIN_FILENO);
        }},
       kstrWelcome + "Error reading input\n",
       255,
       kstrEarlierFile,
       nullptr},
      {"standard input that is not open is an error that changes nothing",
       [folderLine](const fs::path& p) { return folderLine(makeSounds(p, 3)); },
       {{}, [] { close(STDIN_FILENO); }},
       kstrWelcome + "Error reading input\n",
       255,
       kstrEarlierFile,
       nullptr},
      {"a line without end from /dev/zero stops at a megabyte and lists nothing",
       [](const fs::path& p) {
         makeSounds(p, 3);
         return std::string();
       },
       {{},
        [] {
          const int fd = open("/dev/zero", O_RDONLY);
          dup2(fd, STDIN_FILENO);
          const rlimit limit = {256 << 20, 256 << 20};
          if (kfCanLimitAddressSpace)
            setrlimit(RLIMIT_AS, &limit);
        }},
       kstrWelcome + kstrCreated,
       0,
       "{\n}\n",
       "too long"},
      {"a pipe held open does not keep the program at its pause",
       [](const fs::path& p) {
         makeSounds(p, 3);
         return std::string();
       },
       {{},
        [] {
          // The program holds the writing end itself, so its input never ends;
          // the alarm ends a program that waits anyway.
          int fds[2];
          if (pipe(fds) != 0)
            _exit(125);
          const std::string strLine = "Sounds/\n";
          (void)!write(fds[1], strLine.data(), strLine.size());
          dup2(fds[0], STDIN_FILENO);
          alarm(10);
        }},
       kstrWelcome + kstrCreated,
       0,
       "",
       nullptr},
  };
  struct Signal {
    const char* szLabel;
    const char* szName;
    int iSignal;
  };
  for (const Signal& signal : {Signal{"SIGINT at the flush", "SIGINT", SIGINT},
                               Signal{"SIGTERM at the flush", "SIGTERM", SIGTERM},
                               Signal{"SIGHUP at the flush", "SIGHUP", SIGHUP}}) {
    vCases.push_back({signal.szLabel,
                      [](const fs::path& p) { return makeSounds(p, 2000).string() + "/\n"; },
                      signalAtFlush(signal.szName), kstrWelcome, -1000 - signal.iSignal,
                      kstrEarlierFile, nullptr, signal.iSignal});
  }
  return vCases;
}

class KestrimoPosix : public ::testing::TestWithParam<Case> {};

TEST_P(KestrimoPosix, RunsAsTheSystemHandsItOver) {
  const Case& c = GetParam();
  if (c.iEndingSignal != 0 && !haveStrace())
    GTEST_SKIP() << "no strace";
  const fs::path pathHere = makeTempFolder();
  const std::string strTyped = c.fnPrepare(pathHere);
  const ProgramRun run = runProgramWith(g_strProgram, strTyped, pathHere, c.start);
  if (c.iEndingSignal != 0) {
    // Ended by the signal itself, as without the cleanup, and nothing left.
    EXPECT_EQ(run.iExitStatus, -1000 - c.iEndingSignal) << run.strError;
  } else {
    EXPECT_EQ(run.strError, "");
    EXPECT_EQ(run.iExitStatus, c.iExpectedStatus);
    EXPECT_NE(run.strOutput.find(kszPausePrompt), std::string::npos);
  }
  EXPECT_EQ(run.strOutput.substr(0, c.strExpectedStart.size()), c.strExpectedStart);
  if (!c.strExpectedFile.empty()) {
    EXPECT_EQ(readFile(pathHere / "sounds.json"), c.strExpectedFile);
  }
  for (const std::string& strName : folderContent(pathHere))
    EXPECT_EQ(strName.find(".sounds.json."), std::string::npos) << "left behind: " << strName;
  if (c.szWarning != nullptr)
    EXPECT_NE(run.strErrorOutput.find(c.szWarning), std::string::npos) << run.strErrorOutput;
  else
    EXPECT_EQ(run.strErrorOutput.find("Warning: "), std::string::npos) << run.strErrorOutput;
  removeTempFolder(pathHere);
}

INSTANTIATE_TEST_SUITE_P(Cases, KestrimoPosix, ::testing::ValuesIn(cases()), ByLabel());

// The pause on a real terminal: one key, whatever it sends, and the terminal as
// it was afterwards, however the pause ends.
struct TerminalCase {
  const char* szLabel;
  std::vector<TerminalStep> vSteps;  // after the folder line is typed
  int iExpectedStatus;
  int iExpectedSignal;
  bool fStopsOnce = false;  // Ctrl+Z stops it, and it is continued
};

const TerminalCase kTerminalCases[] = {
    {"an arrow key sends three bytes, all taken", {{kszPausePrompt, "\x1b[A"}}, 0, 0},
    {"a letter beyond ASCII sends two bytes, both taken", {{kszPausePrompt, "\xc3\xa9"}}, 0, 0},
    {"Ctrl+C", {{kszPausePrompt, "\x03"}}, -1, SIGINT},
    {"SIGTERM", {{kszPausePrompt, "", SIGTERM}}, -1, SIGTERM},
    {"SIGHUP", {{kszPausePrompt, "", SIGHUP}}, -1, SIGHUP},
    {"Ctrl+Z, then fg, then a key", {{kszPausePrompt, "\x1a", 0, true}, {"", "k"}}, 0, 0, true},
};

class KestrimoTerminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(KestrimoTerminal, PausesForOneKeyAndPutsTheTerminalBack) {
  const TerminalCase& c = GetParam();
  const fs::path pathHere = makeTempFolder();
  const fs::path pathSounds = makeSounds(pathHere, 3);
  std::vector<TerminalStep> vSteps = {{"Sounds\\", pathSounds.string() + "/\n"}};
  vSteps.insert(vSteps.end(), c.vSteps.begin(), c.vSteps.end());
  const TerminalRun run = runOnTerminal(g_strProgram, pathHere, vSteps);
  ASSERT_EQ(run.strError, "") << run.strScreen;
  EXPECT_EQ(run.iExitStatus, c.iExpectedStatus) << run.strScreen;
  EXPECT_EQ(run.iSignal, c.iExpectedSignal);
  EXPECT_TRUE(run.fRestoredAtEnd) << "echo or line editing left off";
  EXPECT_EQ(run.strLeftover, "") << "would reach the shell";
  if (c.fStopsOnce) {
    EXPECT_TRUE(run.fStopped);
    EXPECT_TRUE(run.fRestoredWhenStopped) << "echo or line editing off in the shell";
  }
  removeTempFolder(pathHere);
}

INSTANTIATE_TEST_SUITE_P(Cases, KestrimoTerminal, ::testing::ValuesIn(kTerminalCases), ByLabel());

// Keys typed before the prompt was shown do not answer it.
TEST(KestrimoPosix, TypeAheadDoesNotAnswerThePause) {
  const fs::path pathHere = makeTempFolder();
  const fs::path pathSounds = makeSounds(pathHere, 3);
  const TerminalRun run = runOnTerminal(
      g_strProgram, pathHere,
      {{"Sounds\\", pathSounds.string() + "/\nxy"}, {kszPausePrompt, "", 0, true}, {"", "k"}});
  ASSERT_EQ(run.strError, "") << run.strScreen;
  EXPECT_EQ(run.iExitStatus, 0);
  EXPECT_TRUE(run.fRestoredAtEnd);
  EXPECT_EQ(run.strLeftover, "");
  removeTempFolder(pathHere);
}

}  // namespace
