// The whole program on POSIX, where a map maker's machine differs from a pipe and
// a folder: a real terminal, signals, other users, devices as input.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "advice.h"
#include "case_name.h"
#include "child-posix.h"
#include "dialogue.h"
#include "folder.h"
#include "lines.h"
#include "run_program-posix.h"
#include "run_terminal-posix.h"

namespace {

const std::string kstrCreated = "\nFile created!\n";

// A working directory with an earlier sounds.json, and a sound folder of n files
// beside it.
fs::path makeSounds(const fs::path& pathHere, int cFiles) {
  writeFile(pathHere / "sounds.json", kstrEarlierFile);
  std::vector<std::string> vstrNames;
  for (int i = 0; i < cFiles; ++i)
    vstrNames.push_back("sound_" + std::to_string(i) + ".ogg");
  return makeSoundsIn(pathHere / "Sounds", vstrNames);
}

// One run of the program as the system hands it over, and what it must show and
// leave. A case reads as what it checks: dialogue("label", prepare) is a run that
// succeeds with the closing text and no warning; each setter adds one
// expectation or changes how the program is started.
struct Case {
  const char* szLabel;
  std::function<std::string(const fs::path& pathHere)> fnPrepare;  // returns the typed input
  ProgramStart start;
  std::string strExpectedStart;     // what standard output begins with
  int iExpectedStatus = 0;          // as runProgram gives it: negative for a signal
  std::string strExpectedFile;      // the bytes of sounds.json afterwards; empty: not looked at
  const char* szWarning = nullptr;  // a piece of standard error; null: no warning at all
  int iEndingSignal = 0;            // the signal that must end the program, if one must
  std::string strExpectedBackup;    // the bytes of sounds.json.bak; empty: not looked at
  bool fNeedsRoot = false;          // to leave a file of another user
  bool fKeptBySanitizer = false;    // AddressSanitizer keeps its own handler for that signal

  Case& startedAs(ProgramStart startGiven) {
    start = std::move(startGiven);
    return *this;
  }
  Case& writes(const std::string& strFile) {
    strExpectedFile = strFile;
    return *this;
  }
  // The run ends with this error line and status 255.
  Case& failsWith(const std::string& strErrorLine) {
    strExpectedStart = kstrWelcome + strErrorLine;
    iExpectedStatus = 255;
    return *this;
  }
  // sounds.json is the earlier run's, as it was.
  Case& keepsEarlierFile() {
    strExpectedFile = kstrEarlierFile;
    return *this;
  }
  Case& says(const char* szPiece) {
    szWarning = szPiece;
    return *this;
  }
  // The signal ends the program after the welcome.
  Case& endedBy(int iSignal) {
    strExpectedStart = kstrWelcome;
    iEndingSignal = iSignal;
    iExpectedStatus = -1000 - iSignal;
    return *this;
  }
  Case& keepsBackup(const std::string& strBackup) {
    strExpectedBackup = strBackup;
    return *this;
  }
  Case& needsRoot() {
    fNeedsRoot = true;
    return *this;
  }
  Case& keptBySanitizer(bool f) {
    fKeptBySanitizer = f;
    return *this;
  }
};

Case dialogue(const char* szLabel, std::function<std::string(const fs::path& pathHere)> fnPrepare) {
  Case c;
  c.szLabel = szLabel;
  c.fnPrepare = std::move(fnPrepare);
  c.strExpectedStart = kstrWelcome + kstrCreated;
  return c;
}

// LeakSanitizer cannot run under strace, where the suite is built with it, and
// would fail a run that ends well.
void withoutLeakCheck() {
  const char* const szOptions = getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS",
         (std::string(szOptions != nullptr ? szOptions : "") + ":detect_leaks=0").c_str(), 1);
}

bool haveStrace() {
  return std::system("strace -V >/dev/null 2>&1") == 0;
}

// An earlier run's backup, perhaps of a file edited by hand: a run that replaces
// nothing must leave it as it was.
const std::string kstrEarlierBackup = "{\n  \"edited\": \"by hand\"\n}\n";

// A failure strace injects into some system calls (a "?" before a name lets a
// platform lack it), as "error=EPERM".
struct Injected {
  std::string strCalls;
  std::string strWhat;
};

// strace, with the failure strWhat (as "error=EIO:when=2") at a call of one of
// the system calls strCalls names; vstrOptions (as "-P", a path) are strace's.
ProgramStart failAtCall(const std::string& strCalls, const std::string& strWhat,
                        const std::vector<std::string>& vstrOptions = {}) {
  std::vector<std::string> vstrPrefix = {"strace", "-f", "-o", "/dev/null"};
  vstrPrefix.insert(vstrPrefix.end(), vstrOptions.begin(), vstrOptions.end());
  vstrPrefix.insert(vstrPrefix.end(),
                    {"-e", "trace=" + strCalls, "-e", "inject=" + strCalls + ":" + strWhat});
  return {vstrPrefix, withoutLeakCheck};
}

// strace, with a signal delivered at the szWhen'th call of one of the system
// calls strCalls names, after the failures of vInjected. The signal goes by
// number, which strace takes for every signal, real-time ones too. No core file
// is left in the folder of a signal that dumps one.
ProgramStart signalAtCall(const std::string& strCalls, const char* szWhen, int iSignal,
                          int iIgnoredAtStart = 0, const std::vector<Injected>& vInjected = {}) {
  // strace changes only the calls it traces.
  std::string strTraced = strCalls;
  std::vector<std::string> vstrInjections;
  for (const Injected& injected : vInjected) {
    strTraced += "," + injected.strCalls;
    vstrInjections.push_back("inject=" + injected.strCalls + ":" + injected.strWhat);
  }
  vstrInjections.push_back("inject=" + strCalls + ":signal=" + std::to_string(iSignal) +
                           ":when=" + szWhen);
  std::vector<std::string> vstrPrefix = {"strace",    "-f", "-o",
                                         "/dev/null", "-e", "trace=" + strTraced};
  for (const std::string& strInjection : vstrInjections) {
    vstrPrefix.push_back("-e");
    vstrPrefix.push_back(strInjection);
  }
  return {vstrPrefix, [iIgnoredAtStart] {
            const rlimit limit = {0, 0};
            setrlimit(RLIMIT_CORE, &limit);
            if (kfSanitized)
              withoutLeakCheck();
            if (iIgnoredAtStart != 0)
              signal(iIgnoredAtStart, SIG_IGN);
          }};
}

// At the program's first flush: the whole document is written into its
// temporary file and not yet in place, and the earlier file not yet kept.
ProgramStart signalAtFlush(int iSignal, int iIgnoredAtStart = 0) {
  return signalAtCall("fsync", "1", iSignal, iIgnoredAtStart);
}

// The names of the program's own files in the folder (".sounds.json." and
// more), as a run that could not finish leaves them.
std::vector<std::string> ownFilesIn(const fs::path& path) {
  std::vector<std::string> vstrNames;
  for (const std::string& strName : folderContent(path))
    if (strName.rfind(".sounds.json.", 0) == 0)
      vstrNames.push_back(strName);
  return vstrNames;
}

// What makeSounds(p, 3) and the line "Sounds/" write.
const std::string kstrThreeSounds =
    "{\n    \"sound_0\": {\n    \"sounds\": [\n      \"custom/sound_0\"\n    ]\n  },\n"
    "    \"sound_1\": {\n    \"sounds\": [\n      \"custom/sound_1\"\n    ]\n  },\n"
    "    \"sound_2\": {\n    \"sounds\": [\n      \"custom/sound_2\"\n    ]\n  }\n}\n";

// In the child: standard input becomes a pipe (non-blocking where asked) that
// holds nothing until the program's welcome has come through on its standard
// output, which a helper passes on; the helper then types the line, and holds
// the pipe open until the program ends.
void typeAfterWelcome(const std::string& strLine, bool fNonBlocking) {
  int fdsIn[2];
  int fdsOut[2];
  if (pipe(fdsIn) != 0 || pipe(fdsOut) != 0)
    _exit(125);
  const pid_t pid = fork();
  if (pid < 0)
    _exit(125);
  if (pid == 0) {
    close(fdsIn[0]);
    close(fdsOut[1]);
    std::string strSeen;
    bool fTyped = false;
    char ach[4096];
    for (;;) {
      const ssize_t cb = read(fdsOut[0], ach, sizeof ach);
      if (cb < 0 && errno == EINTR)
        continue;
      if (cb <= 0)
        break;
      (void)!write(STDOUT_FILENO, ach, static_cast<size_t>(cb));
      strSeen.append(ach, static_cast<size_t>(cb));
      if (!fTyped && strSeen.find("Sounds\\\n") != std::string::npos) {
        (void)!write(fdsIn[1], strLine.data(), strLine.size());
        fTyped = true;
      }
    }
    _exit(0);
  }
  dup2(fdsIn[0], STDIN_FILENO);
  dup2(fdsOut[1], STDOUT_FILENO);
  for (const int fd : {fdsIn[0], fdsIn[1], fdsOut[0], fdsOut[1]})
    close(fd);
  if (fNonBlocking)
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
}

std::vector<Case> cases() {
  const auto folderLine = [](const fs::path& p) { return p.string() + "/\n"; };
  std::vector<Case> vCases = {
      dialogue("bytes that are no UTF-8 pass through unchanged",
               [](const fs::path& p) {
                 return makeSoundsIn(p / "Odd", {"\xff\xfe.ogg", "caf\xe9.ogg"}).string() + "/\n";
               })
          .writes(
              "{\n    \"caf\xe9\": {\n    \"sounds\": [\n      \"custom/caf\xe9\"\n    ]\n  },\n"
              "    \"\xff\xfe\": {\n    \"sounds\": [\n      \"custom/\xff\xfe\"\n    ]\n  }\n}\n")
          .says("  \\xff\\xfe.ogg -> sound_1.ogg\n"),
      dialogue("keys that differ only in bytes that are no UTF-8 are named twice",
               [](const fs::path& p) {
                 return makeSoundsIn(p / "Odd", {"a\xfe.ogg", "a\xff.ogg"}).string() + "/\n";
               })
          .writes("{\n    \"a\xfe\": {\n    \"sounds\": [\n      \"custom/a\xfe\"\n    ]\n  },\n"
                  "    \"a\xff\": {\n    \"sounds\": [\n      \"custom/a\xff\"\n    ]\n  }\n}\n")
          .says("  \"a\xef\xbf\xbd\" from a\\xfe.ogg, a\\xff.ogg\n"),
      dialogue("a line that ends in a carriage return lists nothing, and says why",
               [folderLine](const fs::path& p) {
                 std::string str = folderLine(makeSounds(p, 3));
                 return str.insert(str.size() - 1, "\r");
               })
          .writes("{\n}\n")
          .says("carriage return"),
      dialogue("a folder this user may not read is an error that changes nothing, with its reason",
               [folderLine](const fs::path& p) {
                 const fs::path path = makeSounds(p, 3);
                 chmod(path.c_str(), 0700);
                 giveToChildUser(p.c_str());
                 return folderLine(path);
               })
          .startedAs({{}, becomeChildUser})
          .failsWith("Error reading the sound folder\n")
          .keepsEarlierFile()
          .says("/Sounds/: Permission denied\n"),
      dialogue("standard input that is a folder is an error that changes nothing, with its reason",
               [folderLine](const fs::path& p) { return folderLine(makeSounds(p, 3)); })
          .startedAs({{},
                      [] {
                        const int fd = open(".", O_RDONLY | O_DIRECTORY);
                        dup2(fd, STDIN_FILENO);
                      }})
          .failsWith("Error reading input\n")
          .keepsEarlierFile()
          .says("Note: standard input: Is a directory\n"),
      dialogue("standard input that is not open is an error that changes nothing",
               [folderLine](const fs::path& p) { return folderLine(makeSounds(p, 3)); })
          .startedAs({{}, [] { close(STDIN_FILENO); }})
          .failsWith("Error reading input\n")
          .keepsEarlierFile(),
      dialogue("a line without end from /dev/zero stops at a megabyte and lists nothing",
               [](const fs::path& p) {
                 makeSounds(p, 3);
                 return std::string();
               })
          .startedAs({{},
                      [] {
                        const int fd = open("/dev/zero", O_RDONLY);
                        dup2(fd, STDIN_FILENO);
                        // Built with AddressSanitizer, the megabyte cap alone keeps
                        // the read bounded.
                        const rlimit limit = {256 << 20, 256 << 20};
                        if (kfCanLimitAddressSpace)
                          setrlimit(RLIMIT_AS, &limit);
                      }})
          .writes("{\n}\n")
          .says("too long"),
      dialogue("a pipe held open does not keep the program at its pause",
               [](const fs::path& p) {
                 makeSounds(p, 3);
                 return std::string();
               })
          .startedAs({{},
                      [] {
                        // The program holds the writing end itself, so its input
                        // never ends; the alarm ends a program that waits anyway.
                        int fds[2];
                        if (pipe(fds) != 0)
                          _exit(125);
                        const std::string strLine = "Sounds/\n";
                        (void)!write(fds[1], strLine.data(), strLine.size());
                        dup2(fds[0], STDIN_FILENO);
                        alarm(10);
                      }}),
      // The pipe holds nothing when the program first reads it: a helper that
      // passes the program's standard output on types the line only once the
      // welcome has come through.
      dialogue("a pipe left non-blocking is waited for",
               [](const fs::path& p) {
                 makeSounds(p, 3);
                 return std::string();
               })
          .startedAs({{}, [] { typeAfterWelcome("Sounds/\n", true); }})
          .writes(kstrThreeSounds),
      dialogue("a link whose path runs through a file is listed like a file",
               [folderLine](const fs::path& p) {
                 const fs::path path = makeSounds(p, 1);
                 writeFile(p / "plain.ogg", "");
                 fs::create_symlink("../plain.ogg/a.ogg", path / "through.ogg");
                 return folderLine(path);
               })
          .writes(
              "{\n    \"sound_0\": {\n    \"sounds\": [\n      \"custom/sound_0\"\n    ]\n  },\n"
              "    \"through\": {\n    \"sounds\": [\n      \"custom/through\"\n    ]\n  "
              "}\n}\n")
          .says("through.ogg   (Not a directory)"),
      dialogue("a read error in the middle of the folder is an error, with its reason",
               [folderLine](const fs::path& p) { return folderLine(makeSounds(p, 3)); })
          .startedAs(failAtCall("getdents64", "error=EIO:when=2", {"-P", "Sounds"}))
          .failsWith("Error reading the sound folder\n")
          .keepsEarlierFile()
          .says("/Sounds/: Input/output error\n"),
  };
  struct Signal {
    const char* szLabel;
    int iSignal;
    bool fKeptBySanitizer = false;  // AddressSanitizer handles it, and keeps it
  };
  const std::vector<Signal> vSignals = {
    {"SIGINT at the flush", SIGINT},
    {"SIGTERM at the flush", SIGTERM},
    {"SIGHUP at the flush", SIGHUP},
    {"SIGQUIT at the flush", SIGQUIT},
    {"SIGUSR1 at the flush", SIGUSR1},
    {"SIGUSR2 at the flush", SIGUSR2},
    {"SIGALRM at the flush", SIGALRM},
    {"SIGPIPE at the flush", SIGPIPE},
    {"SIGVTALRM at the flush", SIGVTALRM},
    {"SIGPROF at the flush", SIGPROF},
    {"SIGXCPU at the flush", SIGXCPU},
#if defined(__linux__)
    {"SIGPOLL at the flush", SIGPOLL},
    {"SIGPWR at the flush", SIGPWR},
#endif
#if defined(SIGSTKFLT)
    {"SIGSTKFLT at the flush", SIGSTKFLT},
#endif
    {"SIGSYS at the flush", SIGSYS},
    {"SIGILL at the flush", SIGILL},
    {"SIGTRAP at the flush", SIGTRAP},
    {"SIGABRT at the flush", SIGABRT},
    {"SIGBUS at the flush", SIGBUS, true},
    {"SIGFPE at the flush", SIGFPE, true},
    {"SIGSEGV at the flush", SIGSEGV, true},
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    {"SIGRTMIN at the flush", SIGRTMIN},
    {"SIGRTMAX at the flush", SIGRTMAX},
#endif
  };
  // Ended before anything was replaced: sounds.json and the earlier backup as
  // they were, and no temporary file left.
  const auto withEarlierBackup = [](const fs::path& p) {
    const fs::path path = makeSounds(p, 2000);
    writeFile(p / "sounds.json.bak", kstrEarlierBackup);
    return path.string() + "/\n";
  };
  for (const Signal& signal : vSignals)
    vCases.push_back(dialogue(signal.szLabel, withEarlierBackup)
                         .startedAs(signalAtFlush(signal.iSignal))
                         .endedBy(signal.iSignal)
                         .keepsEarlierFile()
                         .keepsBackup(kstrEarlierBackup)
                         .keptBySanitizer(signal.fKeptBySanitizer));
  // Later on, while the earlier file is being kept: temporary files exist at
  // once, the written document, the backup's second name (or copy) and the
  // earlier backup set aside; the first two go, and the earlier backup is put
  // back. The signal waits for the step under way.
  struct BackupSignal {
    const char* szLabel;
    const char* szCalls;
    const char* szWhen;
    std::vector<Injected> vInjected;
    const std::string& strBackupAfter;
  };
  const BackupSignal kaBackupSignals[] = {
      {"SIGTERM at the backup's link", "?link,linkat", "1", {}, kstrEarlierBackup},
      // The second flush is the copy's, where the file system has no hard links.
      {"SIGTERM at the backup copy's flush without hard links",
       "fsync",
       "2",
       {{"?link,linkat", "error=EPERM"}},
       kstrEarlierBackup},
      {"SIGTERM as the earlier backup is set aside",
       "?rename,renameat,renameat2",
       "1",
       {},
       kstrEarlierBackup},
      {"SIGTERM at the backup's rename", "?rename,renameat,renameat2", "2", {}, kstrEarlierBackup},
  };
  for (const BackupSignal& signal : kaBackupSignals)
    vCases.push_back(
        dialogue(signal.szLabel, withEarlierBackup)
            .startedAs(signalAtCall(signal.szCalls, signal.szWhen, SIGTERM, 0, signal.vInjected))
            .endedBy(SIGTERM)
            .keepsEarlierFile()
            .keepsBackup(signal.strBackupAfter));
  // Just after sounds.json is replaced, before the earlier backup set aside is
  // removed (the replace is the third rename, that removal the second unlink,
  // after the one of the backup's second name; strace sends the signal as the
  // call returns), and once more at the removal of the folder's lock file: the
  // file just replaced is the backup now, and stays so. A fault signal is never
  // held, so the cleanup itself must see that the replace is done.
  struct AfterReplaceSignal {
    const char* szLabel;
    const char* szCalls;
    const char* szWhen;
    int iSignal;
    bool fKeptBySanitizer = false;
  };
  const AfterReplaceSignal kaAfterReplaceSignals[] = {
      {"SIGABRT just after the replace", "?rename,renameat,renameat2", "3", SIGABRT},
      {"SIGSEGV just after the replace", "?rename,renameat,renameat2", "3", SIGSEGV, true},
      {"SIGBUS just after the replace", "?rename,renameat,renameat2", "3", SIGBUS, true},
      {"SIGTERM just after the replace", "?rename,renameat,renameat2", "3", SIGTERM},
      {"SIGABRT as the earlier backup set aside is removed", "?unlink,unlinkat", "2", SIGABRT},
      {"SIGABRT as the lock file is removed", "?unlink,unlinkat", "3", SIGABRT},
  };
  for (const AfterReplaceSignal& signal : kaAfterReplaceSignals)
    vCases.push_back(dialogue(signal.szLabel, withEarlierBackup)
                         .startedAs(signalAtCall(signal.szCalls, signal.szWhen, signal.iSignal))
                         .endedBy(signal.iSignal)
                         .keepsBackup(kstrEarlierFile)
                         .keptBySanitizer(signal.fKeptBySanitizer));
  // The backup's hard link finds its source renamed over just then (by a
  // program that takes no turns): Linux fails the link of a file whose last
  // name went with ENOENT. That is a file changed meanwhile, looked at again,
  // and kept, not a backup that failed.
  vCases.push_back(
      dialogue("a link whose source was just renamed over looks again", withEarlierBackup)
          .startedAs(failAtCall("?link,linkat", "error=ENOENT:when=1"))
          .keepsBackup(kstrEarlierFile));
  // A rename that fails with a disk error, at each step of the replace: the
  // earlier backup set aside, the new backup put in its place, sounds.json
  // replaced. Nothing was replaced, so the earlier backup, perhaps the only copy
  // of a file edited by hand, is back under its name.
  struct FailedRename {
    const char* szLabel;
    const char* szWhen;
    const char* szReason;
  };
  const FailedRename kaFailedRenames[] = {
      {"the earlier backup's move aside failing keeps it", "1",
       "sounds.json.bak: Input/output error\n"},
      {"the new backup's rename failing keeps the earlier one", "2",
       "sounds.json.bak: Input/output error\n"},
      {"the final replace failing keeps the earlier backup", "3",
       "sounds.json: Input/output error\n"},
  };
  for (const FailedRename& failed : kaFailedRenames)
    vCases.push_back(dialogue(failed.szLabel, withEarlierBackup)
                         .startedAs(failAtCall("?rename,renameat,renameat2",
                                               std::string("error=EIO:when=") + failed.szWhen))
                         .failsWith("Error writing file for output\n")
                         .keepsEarlierFile()
                         .keepsBackup(kstrEarlierBackup)
                         .says(failed.szReason));
  // Ignored by whoever started the program (nohup ignores SIGHUP; a shell's
  // background job SIGINT and SIGQUIT): the run goes on to its end.
  for (const Signal& signal :
       {Signal{"SIGHUP ignored at the start stays ignored at the flush", SIGHUP},
        Signal{"SIGUSR1 ignored at the start stays ignored at the flush", SIGUSR1}})
    vCases.push_back(dialogue(signal.szLabel,
                              [](const fs::path& p) {
                                const fs::path path = makeSounds(p, 0);
                                writeFile(path / "a.ogg", kstrMonoVorbis);
                                return path.string() + "/\n";
                              })
                         .startedAs(signalAtFlush(signal.iSignal, signal.iSignal))
                         .writes("{\n    \"a\": {\n    \"sounds\": [\n      \"custom/a\"\n    "
                                 "]\n  }\n}\n"));
  // A map maker writes the sounds.json that root left for all to write in a
  // shared folder with the sticky bit: the program may not rename over it, so it
  // writes into it, and the disk fills up half-way (strace fails the second
  // write into sounds.json itself, the line end after the text). strace's own
  // lines go to standard error, since the child user may not write /dev/null
  // everywhere.
  vCases.push_back(
      dialogue("a write in place that fails half-way leaves the earlier file in the backup",
               [](const fs::path& p) {
                 const std::string strLine = makeSounds(p, 3).string() + "/\n";
                 chmod((p / "sounds.json").c_str(), 0666);
                 chmod(p.c_str(), 01777);
                 return strLine;
               })
          .startedAs({{"strace", "-f", "-qq", "-P", "sounds.json", "-e", "trace=write", "-e",
                       "inject=write:error=ENOSPC:when=2"},
                      [] {
                        withoutLeakCheck();
                        becomeChildUser();
                      }})
          .failsWith("Error writing file for output\n")
          // The advice works in the folder that refused the rename: a copy over
          // sounds.json writes into it, as the program did, where a rename would
          // be refused again.
          .says("No space left on device\nNote: sounds.json was written only in part; the "
                "earlier one is in\nsounds.json.bak. Copy it over sounds.json to get it back.\n")
          .keepsBackup(kstrEarlierFile)
          .needsRoot());
  // In the same shared folder, root's sounds.json is kept as a copy, since a
  // second name of another user's file could be neither renamed nor removed
  // there. Where the copy cannot be made, nothing is replaced, and the advice
  // names the step that failed, with a way on that works: there is no backup to
  // move away. The map maker is another user, as setpriv makes them.
  const std::vector<std::string> vstrOtherUser = {"setpriv", "--reuid=65534", "--regid=65534",
                                                  "--clear-groups"};
  const std::string strBigEarlier = "{\n" + std::string(100 * 1024, ' ') + "\n}\n";
  std::vector<std::string> vstrLimited = {"prlimit", "--fsize=51200"};
  vstrLimited.insert(vstrLimited.end(), vstrOtherUser.begin(), vstrOtherUser.end());
  vCases.push_back(
      dialogue("another user's sounds.json that may be written but not read replaces nothing",
               [](const fs::path& p) {
                 const std::string strLine = makeSounds(p, 3).string() + "/\n";
                 chmod((p / "sounds.json").c_str(), 0622);
                 chmod(p.c_str(), 01777);
                 return strLine;
               })
          .startedAs({vstrOtherUser, nullptr})
          .failsWith("Error writing file for output\n")
          .keepsEarlierFile()
          .says("/sounds.json: Permission denied\nNothing was replaced, since sounds.json could "
                "not be read to keep it.\nIts owner can let you read it, or move it away; then "
                "run Kestrimo again.\n")
          .needsRoot());
  vCases.push_back(
      dialogue("a copy of sounds.json past the file size limit replaces nothing",
               [strBigEarlier](const fs::path& p) {
                 const std::string strLine = makeSounds(p, 3).string() + "/\n";
                 writeFile(p / "sounds.json", strBigEarlier);
                 chmod((p / "sounds.json").c_str(), 0666);
                 chmod(p.c_str(), 01777);
                 return strLine;
               })
          .startedAs({vstrLimited, nullptr})
          .failsWith("Error writing file for output\n")
          .writes(strBigEarlier)
          .says("/sounds.json.bak: File too large\nNothing was replaced, since keeping "
                "sounds.json passed the file size limit.\nRaise the limit (ulimit -f), then run "
                "Kestrimo again.\n")
          .needsRoot());
  return vCases;
}

class KestrimoPosix : public ::testing::TestWithParam<Case> {};

TEST_P(KestrimoPosix, RunsAsTheSystemHandsItOver) {
  const Case& c = GetParam();
  const bool fStrace = !c.start.vstrPrefix.empty() && c.start.vstrPrefix[0] == "strace";
  if (fStrace && !haveStrace())
    GTEST_SKIP() << "no strace";
  if (c.fNeedsRoot && getuid() != 0)
    GTEST_SKIP() << "needs root";
  if (c.fKeptBySanitizer && kfSanitized)
    GTEST_SKIP() << "the sanitizer reports the fault itself and ends the program";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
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
  if (!c.strExpectedBackup.empty()) {
    EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), c.strExpectedBackup);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KestrimoPosix, ::testing::ValuesIn(cases()), ByLabel());

// The pause on a real terminal: one key, whatever it sends, and the terminal as
// it was afterwards, however the pause ends.
struct TerminalCase {
  const char* szLabel;
  std::vector<TerminalStep> vSteps;  // after the folder line is typed
  int iExpectedStatus;
  int iExpectedSignal;
  // One for each stop the run must have: whether echo and line editing were on
  // then, before the shell set its own settings.
  std::vector<bool> vfExpectedRestoredAtStops = {};
  bool fControlling = true;  // the terminal controls the program, as a shell's does
};

// A step that stops the program at the pause, and what the shell then does.
TerminalStep stopsThen(const char* szType, int iSignal, AfterStop eAfterStop, int iKillSignal = 0) {
  return {kszPausePrompt, szType, iSignal, false, true, eAfterStop, iKillSignal};
}
// Continued in the foreground, the pause still waits, then takes one key.
const TerminalStep kStillWaits = {"", "", 0, true};
const TerminalStep kKey = {"", "k"};

const TerminalCase kTerminalCases[] = {
    {"an arrow key sends three bytes, all taken", {{kszPausePrompt, "\x1b[A"}}, 0, 0},
    {"a letter beyond ASCII sends two bytes, both taken", {{kszPausePrompt, "\xc3\xa9"}}, 0, 0},
    {"Ctrl+C", {{kszPausePrompt, "\x03"}}, -1, SIGINT},
    {"SIGTERM", {{kszPausePrompt, "", SIGTERM}}, -1, SIGTERM},
    {"SIGHUP", {{kszPausePrompt, "", SIGHUP}}, -1, SIGHUP},
    {"Ctrl+Z, then fg, then a key",
     {stopsThen("\x1a", 0, AfterStop::kFg), kStillWaits, kKey},
     0,
     0,
     {true}},
    {"Ctrl+Z, then kill %1",
     {stopsThen("\x1a", 0, AfterStop::kKill, SIGTERM)},
     -1,
     SIGTERM,
     {true}},
    {"Ctrl+Z, then kill -HUP %1",
     {stopsThen("\x1a", 0, AfterStop::kKill, SIGHUP)},
     -1,
     SIGHUP,
     {true}},
    // No handler sees SIGSTOP: the terminal keeps the pause's settings until the
    // shell sets its own, and the continue must set them again.
    {"kill -STOP, then fg, then a key",
     {stopsThen("", SIGSTOP, AfterStop::kFg), kStillWaits, kKey},
     0,
     0,
     {false}},
    {"kill -STOP, then kill %1",
     {stopsThen("", SIGSTOP, AfterStop::kKill, SIGTERM)},
     -1,
     SIGTERM,
     {false}},
    // Continued in the background, the program leaves the shell's settings alone
    // and stops at its read of the terminal, until fg.
    {"kill -STOP, then bg, then fg, then a key",
     {stopsThen("", SIGSTOP, AfterStop::kBg),
      {"", "", 0, false, true, AfterStop::kFg},
      kStillWaits,
      kKey},
     0,
     0,
     {false, true}},
    // Opened from elsewhere (kestrimo < /dev/pts/3): no job is in the foreground
    // there, and the pause takes one key all the same.
    {"a terminal that does not control the program", {{kszPausePrompt, "k"}}, 0, 0, {}, false},
};

class KestrimoTerminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(KestrimoTerminal, PausesForOneKeyAndPutsTheTerminalBack) {
  const TerminalCase& c = GetParam();
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = makeSounds(pathHere, 3);
  std::vector<TerminalStep> vSteps = {{"Sounds\\", pathSounds.string() + "/\n"}};
  vSteps.insert(vSteps.end(), c.vSteps.begin(), c.vSteps.end());
  const TerminalRun run = runOnTerminal(g_strProgram, pathHere, vSteps, c.fControlling);
  ASSERT_EQ(run.strError, "") << run.strScreen;
  EXPECT_EQ(run.iExitStatus, c.iExpectedStatus) << run.strScreen;
  EXPECT_EQ(run.iSignal, c.iExpectedSignal);
  EXPECT_TRUE(run.fRestoredAtEnd) << "echo or line editing left off";
  EXPECT_EQ(run.strLeftover, "") << "would reach the shell";
  // A stop too many is SIGTTOU, from setting the terminal in the background.
  EXPECT_EQ(run.vfRestoredAtStops, c.vfExpectedRestoredAtStops);
}

INSTANTIATE_TEST_SUITE_P(Cases, KestrimoTerminal, ::testing::ValuesIn(kTerminalCases), ByLabel());

// Runs of the program started side by side in one folder (a double click
// twice, two terminals): they take turns at the replace, so that each sees the
// file that the one before it left, and none may leave a temporary file behind,
// whichever comes first. Each run reads its line from a file, and the pause
// ends at its end; what it shows goes to the files given.
pid_t startInFolder(const fs::path& pathHere, const std::vector<std::string>& vstrPrefix,
                    const fs::path& pathOutput = "/dev/null",
                    const fs::path& pathErrors = "/dev/null") {
  const pid_t pid = fork();
  if (pid != 0)
    return pid;
  const int fdIn = open("typed", O_RDONLY);
  const int fdOut = open(pathOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int fdErr = open(pathErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (chdir(pathHere.c_str()) != 0 || fdIn < 0 || fdOut < 0 || fdErr < 0)
    _exit(126);
  dup2(fdIn, STDIN_FILENO);
  dup2(fdOut, STDOUT_FILENO);
  dup2(fdErr, STDERR_FILENO);
  resetSignalsToDefault();
  if (kfSanitized)
    withoutLeakCheck();
  execProgram(vstrPrefix, g_strProgram);
}

int waitForRun(pid_t pid) {
  int iStatus = 0;
  if (pid < 0 || waitpid(pid, &iStatus, 0) != pid || !WIFEXITED(iStatus))
    return -1;
  return WEXITSTATUS(iStatus);
}

// The folder of a round: an earlier sounds.json and backup, and the typed line.
std::string prepareRound(const fs::path& pathHere) {
  for (const std::string& strName : folderContent(pathHere))
    if (strName != "Sounds" && strName != "typed")
      fs::remove(pathHere / strName);
  writeFile(pathHere / "sounds.json", kstrEarlierFile);
  writeFile(pathHere / "sounds.json.bak", kstrEarlierBackup);
  const std::string strTyped = (pathHere / "Sounds").string() + "/\n";
  writeFile(pathHere / "typed", strTyped);
  return strTyped;
}

void expectRoundEndedClean(const fs::path& pathHere, const std::string& strWritten) {
  for (const std::string& strName : folderContent(pathHere))
    EXPECT_EQ(strName.find(".sounds.json."), std::string::npos) << "left behind: " << strName;
  EXPECT_EQ(readFile(pathHere / "sounds.json"), strWritten);
  EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), kstrEarlierFile);
}

// The folder of the rounds: two sounds, and the file that a run alone writes.
std::string writtenByARunAlone(const fs::path& pathHere) {
  makeSoundsIn(pathHere / "Sounds", {"a.ogg", "b.ogg"});
  const ProgramRun runAlone = runProgramWith(g_strProgram, prepareRound(pathHere), pathHere, {});
  EXPECT_EQ(runAlone.iExitStatus, 0) << runAlone.strErrorOutput;
  return readFile(pathHere / "sounds.json");
}

const char kszKeptNote[] = "Note: the earlier sounds.json was kept as sounds.json.bak.\n";

// Eight runs at once, again and again: every run ends well, and the file that
// the first of them replaced is the backup. Each run's note is true: the first
// to take its turn keeps the earlier file, and each one after it finds the file
// that it would write, which it keeps as nothing, and says nothing of a backup.
TEST(KestrimoPosix, RunsSideBySideTakeTurnsAndEachNoteIsTrue) {
  const TempFolder folderHere;
  const TempFolder folderShown;
  const fs::path& pathHere = folderHere.path();
  const std::string strWritten = writtenByARunAlone(pathHere);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const fs::path pathSaved = fs::current_path();
  fs::current_path(pathHere);
  constexpr size_t kcRuns = 8;
  for (int iRound = 0; iRound < 30 && !::testing::Test::HasFailure(); ++iRound) {
    SCOPED_TRACE("round " + std::to_string(iRound));
    prepareRound(pathHere);
    std::vector<pid_t> vpid;
    for (size_t iRun = 0; iRun < kcRuns; ++iRun)
      vpid.push_back(startInFolder(pathHere, {}, "/dev/null",
                                   folderShown.path() / ("errors" + std::to_string(iRun))));
    int cKept = 0;
    for (size_t iRun = 0; iRun < kcRuns; ++iRun) {
      EXPECT_EQ(waitForRun(vpid[iRun]), 0) << "run " << iRun;
      const std::string strErrors =
          readFile(folderShown.path() / ("errors" + std::to_string(iRun)));
      if (strErrors.find(kszKeptNote) != std::string::npos)
        ++cKept;
      else
        EXPECT_EQ(strErrors.find("kept"), std::string::npos) << strErrors;
    }
    EXPECT_EQ(cKept, 1);
    expectRoundEndedClean(pathHere, strWritten);
  }
  fs::current_path(pathSaved);
}

// A run whose turn is held by another (here by the test, as flock(1) would hold
// it) waits, says so after a second, replaces nothing meanwhile, and goes on
// once the turn is given up as a run gives it up: the lock file removed, then
// closed.
TEST(KestrimoPosix, ARunThatWaitsForItsTurnSaysSoAndGoesOnOnceItComes) {
  const TempFolder folderHere;
  const TempFolder folderShown;
  const fs::path& pathHere = folderHere.path();
  const std::string strWritten = writtenByARunAlone(pathHere);
  ASSERT_FALSE(::testing::Test::HasFailure());
  prepareRound(pathHere);
  const fs::path pathLock = pathHere / ".sounds.json.folderlock.tmp";
  const int fdLock = open(pathLock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fdLock, 0);
  ASSERT_EQ(flock(fdLock, LOCK_EX), 0);
  const fs::path pathSaved = fs::current_path();
  fs::current_path(pathHere);
  const fs::path pathOutput = folderShown.path() / "output";
  const pid_t pid = startInFolder(pathHere, {}, pathOutput);
  const std::string strWaiting = "Waiting for another Kestrimo run in this folder...\n";
  for (int cLooks = 0; cLooks < 6000 && readFile(pathOutput).find(strWaiting) == std::string::npos;
       ++cLooks)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(readFile(pathOutput).find(strWaiting), std::string::npos) << readFile(pathOutput);
  EXPECT_EQ(readFile(pathHere / "sounds.json"), kstrEarlierFile);
  EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), kstrEarlierBackup);
  fs::remove(pathLock);
  close(fdLock);
  EXPECT_EQ(waitForRun(pid), 0);
  fs::current_path(pathSaved);
  EXPECT_NE(readFile(pathOutput).find(strWaiting + kstrCreated), std::string::npos)
      << readFile(pathOutput);
  expectRoundEndedClean(pathHere, strWritten);
}

// The same, made certain: the first run waits a second at a rename of its
// backup's (setting the earlier one aside, putting the new one in its place),
// and the second makes its own backup of the same file meanwhile.
struct DelayCase {
  const char* szLabel;
  const char* szWhen;  // which rename waits
};

class DelayedPair : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayedPair, LeavesNoTemporaryFile) {
  if (!haveStrace())
    GTEST_SKIP() << "no strace";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const std::string strWritten = writtenByARunAlone(pathHere);
  ASSERT_FALSE(::testing::Test::HasFailure());
  prepareRound(pathHere);
  const fs::path pathSaved = fs::current_path();
  fs::current_path(pathHere);
  const TempFolder folderShown;
  const fs::path pathSlowErrors = folderShown.path() / "slow";
  const fs::path pathQuickErrors = folderShown.path() / "quick";
  const pid_t pidSlow = startInFolder(
      pathHere,
      {"strace", "-f", "-o", "/dev/null", "-e", "trace=?rename,renameat,renameat2", "-e",
       std::string("inject=?rename,renameat,renameat2:delay_enter=1000000:when=") +
           GetParam().szWhen},
      "/dev/null", pathSlowErrors);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const pid_t pidQuick = startInFolder(pathHere, {}, "/dev/null", pathQuickErrors);
  EXPECT_EQ(waitForRun(pidQuick), 0);
  EXPECT_EQ(waitForRun(pidSlow), 0);
  fs::current_path(pathSaved);
  expectRoundEndedClean(pathHere, strWritten);
  // Whichever came first kept the earlier file, and only that one says so.
  const std::string strSlow = readFile(pathSlowErrors);
  const std::string strQuick = readFile(pathQuickErrors);
  EXPECT_NE(strSlow.find(kszKeptNote) == std::string::npos,
            strQuick.find(kszKeptNote) == std::string::npos)
      << strSlow << strQuick;
}

const DelayCase kaDelayCases[] = {
    {"slowed as it sets the earlier backup aside", "1"},
    {"slowed as it puts its backup in place", "2"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DelayedPair, ::testing::ValuesIn(kaDelayCases), ByLabel());

// Of two runs side by side, the first is ended by SIGTERM inside its turn, once
// its backup is in place (it waits a second at the backup's hard link, so that
// the second comes meanwhile, then the signal comes as the backup is renamed in
// place): it puts back only what it did, and the second, whose turn comes then,
// finds the file and the backup as they were before, and keeps the file.
TEST(KestrimoPosix, ARunEndedInsideItsTurnLeavesTheNextRunTheFileItFound) {
  if (!haveStrace())
    GTEST_SKIP() << "no strace";
  const TempFolder folderHere;
  const TempFolder folderShown;
  const fs::path& pathHere = folderHere.path();
  const std::string strWritten = writtenByARunAlone(pathHere);
  ASSERT_FALSE(::testing::Test::HasFailure());
  prepareRound(pathHere);
  const fs::path pathSaved = fs::current_path();
  fs::current_path(pathHere);
  const fs::path pathQuickErrors = folderShown.path() / "quick";
  const pid_t pidEnded = startInFolder(
      pathHere,
      {"strace", "-f", "-o", "/dev/null", "-e", "trace=?link,linkat,?rename,renameat,renameat2",
       "-e", "inject=?link,linkat:delay_enter=1000000:when=1", "-e",
       "inject=?rename,renameat,renameat2:signal=" + std::to_string(SIGTERM) + ":when=2"});
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const pid_t pidQuick = startInFolder(pathHere, {}, "/dev/null", pathQuickErrors);
  EXPECT_EQ(waitForRun(pidQuick), 0);
  int iStatus = 0;
  EXPECT_EQ(waitpid(pidEnded, &iStatus, 0), pidEnded);
  EXPECT_TRUE(WIFSIGNALED(iStatus) && WTERMSIG(iStatus) == SIGTERM) << iStatus;
  fs::current_path(pathSaved);
  expectRoundEndedClean(pathHere, strWritten);
  EXPECT_NE(readFile(pathQuickErrors).find(kszKeptNote), std::string::npos)
      << readFile(pathQuickErrors);
}

// A look at the temporary file fails with a disk error: the reason shown is
// that error, with the file's name, and the file goes. strace fails that one
// call: a first run counts the calls of its kind up to it, a second run fails
// it. The first call that names the file is the look at its descriptor just
// after it is made where strace shows descriptors' paths (-y), else the look by
// its name before it is put in place.
struct LookCase {
  const char* szLabel;
  bool fByDescriptor;
  const char* szErrorLine;
};

const LookCase kaLookCases[] = {
    {"the look at the new file's descriptor", true, "Error opening file for output"},
    {"the look by its name before it is put in place", false, "Error writing file for output"},
};

class FailedLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(FailedLook, IsToldWithItsReason) {
  if (!haveStrace())
    GTEST_SKIP() << "no strace";
  const LookCase& c = GetParam();
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const std::string strTyped = makeSounds(pathHere, 3).string() + "/\n";
  const std::string strCalls = "trace=?lstat,?newfstatat,?fstatat64,?statx,?fstat,?fstat64";
  const fs::path pathLog = pathHere / "calls.log";
  std::vector<std::string> vstrCounting = {"strace", "-f", "-o", pathLog.string(), "-e", strCalls};
  if (c.fByDescriptor)
    vstrCounting.push_back("-y");
  const ProgramRun runCounted =
      runProgramWith(g_strProgram, strTyped, pathHere, {vstrCounting, withoutLeakCheck});
  ASSERT_EQ(runCounted.iExitStatus, 0) << runCounted.strErrorOutput;
  std::string strCall;
  std::map<std::string, int> mapcCalls;
  for (const std::string& strLine : linesOf(readFile(pathLog))) {
    // "1234 newfstatat(AT_FDCWD, ..." begins a call (a short process id padded
    // with spaces); "1234 <... resumed>" does not.
    const size_t ichName = strLine.find_first_not_of(' ', strLine.find(' '));
    const size_t ichParen = strLine.find('(');
    if (ichName == std::string::npos || ichParen == std::string::npos || ichParen < ichName ||
        strLine[ichName] == '<')
      continue;
    const std::string strName = strLine.substr(ichName, ichParen - ichName);
    ++mapcCalls[strName];
    // The first look at it; with another thread running, strace may show the
    // call in two parts, the flags in the second.
    if (strLine.find("/.sounds.json.") != std::string::npos) {
      strCall = strName;
      break;
    }
  }
  ASSERT_NE(strCall, "") << "no look at the temporary file";
  fs::remove(pathLog);
  fs::remove(pathHere / "sounds.json.bak");
  writeFile(pathHere / "sounds.json", kstrEarlierFile);
  SCOPED_TRACE("failed: " + strCall + " call " + std::to_string(mapcCalls[strCall]));
  const ProgramRun run =
      runProgramWith(g_strProgram, strTyped, pathHere,
                     failAtCall(strCall, "error=EIO:when=" + std::to_string(mapcCalls[strCall])));
  EXPECT_EQ(run.iExitStatus, 255);
  EXPECT_NE(run.strOutput.find(c.szErrorLine), std::string::npos) << run.strOutput;
  EXPECT_NE(run.strErrorOutput.find("Note: " + pathHere.string() + "/.sounds.json."),
            std::string::npos)
      << run.strErrorOutput;
  EXPECT_NE(run.strErrorOutput.find(".tmp: Input/output error\n"), std::string::npos)
      << run.strErrorOutput;
  EXPECT_EQ(readFile(pathHere / "sounds.json"), kstrEarlierFile);
  EXPECT_EQ(folderContent(pathHere), (std::set<std::string>{"Sounds", "sounds.json"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedLook, ::testing::ValuesIn(kaLookCases), ByLabel());

// In a shared folder with the sticky bit, root's sounds.json that anyone may
// write is written in place, since the folder refuses the rename over it. While
// the run waits at that rename, root swaps the file for a FIFO that nobody
// reads: the run gives up with the usual error instead of waiting for ever at
// its open, and writes nothing into it. The swap follows the backup, which is
// the run's last step before the rename.
TEST(KestrimoPosix, AFileSwappedForAFifoBeforeTheWriteInPlaceIsNotWaitedOn) {
  if (!haveStrace())
    GTEST_SKIP() << "no strace";
  if (getuid() != 0)
    GTEST_SKIP() << "needs root";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const std::string strTyped = makeSounds(pathHere, 3).string() + "/\n";
  chmod((pathHere / "sounds.json").c_str(), 0666);
  chmod(pathHere.c_str(), 01777);
  std::thread swapper([pathHere] {
    for (int cLooks = 0; cLooks < 3000 && !fs::exists(pathHere / "sounds.json.bak"); ++cLooks)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    fs::remove(pathHere / "sounds.json");
    mkfifo((pathHere / "sounds.json").c_str(), 0666);
    chmod((pathHere / "sounds.json").c_str(), 0666);
  });
  // The second rename is the one over sounds.json: the first put the backup in
  // place. A run that waits at the open anyway is ended at last.
  const ProgramRun run =
      runProgramWith(g_strProgram, strTyped, pathHere,
                     {{"timeout", "-s", "KILL", "30", "strace", "-f", "-qq", "-o", "/dev/null",
                       "-e", "trace=?rename,renameat,renameat2", "-e",
                       "inject=?rename,renameat,renameat2:delay_enter=1500000:when=2"},
                      [] {
                        withoutLeakCheck();
                        becomeChildUser();
                      }});
  swapper.join();
  EXPECT_EQ(run.iExitStatus, 255) << run.strError << run.strErrorOutput;
  EXPECT_NE(run.strOutput.find("Error writing file for output\n"), std::string::npos)
      << run.strOutput;
  EXPECT_NE(run.strErrorOutput.find("/sounds.json: Operation not supported\n"), std::string::npos)
      << run.strErrorOutput;
  EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), kstrEarlierFile);
  struct stat st;
  EXPECT_TRUE(lstat((pathHere / "sounds.json").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  for (const std::string& strName : folderContent(pathHere))
    EXPECT_EQ(strName.find(".sounds.json."), std::string::npos) << "left behind: " << strName;
}

// Ctrl+C during a write in place: root's sounds.json in a shared folder with
// the sticky bit, longer than the new text, which the map maker may write but
// not rename over. The signal comes at a write into the file itself or at the
// cut to its new length: the run still ends by it, but sounds.json holds the
// whole new text, not the new text with the earlier one's tail, and the run
// says so; the earlier file is in the backup.
struct StopCase {
  const char* szLabel;
  const char* szCall;
  const char* szWhen;
};

const StopCase kaStopCases[] = {
    {"at the write of the text", "write", "1"},
    {"at the write of the line end", "write", "2"},
    {"at the cut to the new length", "ftruncate", "1"},
};

class StoppedWriteInPlace : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedWriteInPlace, LeavesTheWholeNewTextAndSaysSo) {
  if (!haveStrace())
    GTEST_SKIP() << "no strace";
  if (getuid() != 0)
    GTEST_SKIP() << "needs root";
  const StopCase& c = GetParam();
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const std::string strTyped = makeSounds(pathHere, 3).string() + "/\n";
  const std::string strEarlier = "{\n  \"edited\": \"" + std::string(2000, 'x') + "\"\n}\n";
  writeFile(pathHere / "sounds.json", strEarlier);
  chmod((pathHere / "sounds.json").c_str(), 0666);
  chmod(pathHere.c_str(), 01777);
  const std::string strCall = c.szCall;
  const ProgramRun run = runProgramWith(
      g_strProgram, strTyped, pathHere,
      {{"strace", "-f", "-qq", "-o", "/dev/null", "-P", "sounds.json", "-e", "trace=" + strCall,
        "-e", "inject=" + strCall + ":signal=" + std::to_string(SIGINT) + ":when=" + c.szWhen},
       [] {
         withoutLeakCheck();
         becomeChildUser();
       }});
  EXPECT_EQ(run.iExitStatus, -1000 - SIGINT) << run.strError << run.strErrorOutput;
  EXPECT_EQ(readFile(pathHere / "sounds.json"), kstrThreeSounds);
  EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), strEarlier);
  EXPECT_NE(run.strErrorOutput.find("Stopped after sounds.json was written whole; the earlier one "
                                    "is in\nsounds.json.bak.\n"),
            std::string::npos)
      << run.strErrorOutput;
  for (const std::string& strName : folderContent(pathHere))
    EXPECT_EQ(strName.find(".sounds.json."), std::string::npos) << "left behind: " << strName;
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedWriteInPlace, ::testing::ValuesIn(kaStopCases), ByLabel());

// A working directory deeper than PATH_MAX (4096 here), made and entered a
// level at a time: the closing line names it, not the program's folder, and the
// layout note sees the pack it stands in, or that it stands in none.
struct DeepCase {
  const char* szLabel;
  const char* szFolder;  // the working directory below the deep levels
  const char* szTyped;
  const char* szNote;     // the layout note's first line
  const char* szPathEnd;  // how the path that the note names ends
};

const DeepCase kaDeepCases[] = {
    {"outside a pack", "here", "Sounds/", "the game reads sounds.json only in assets/<namespace>",
     "/here"},
    {"in a pack, listing another folder", "pack/assets/minecraft", "Sounds/",
     "the game will look for these sounds in another folder.",
     "/pack/assets/minecraft/sounds/custom/"},
    // The pack.mcmeta written here holds no "pack": it is read, and named.
    {"in a pack, whose pack.mcmeta is read", "pack/assets/minecraft", "Sounds/",
     "pack.mcmeta has no \"pack\".", "/pack/pack.mcmeta"},
};

class DeepWorkingDirectory : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepWorkingDirectory, IsNamedAndItsLayoutSeen) {
  const DeepCase& c = GetParam();
  const TempFolder folderTop;
  const std::string strLevel(200, 'd');
  const int cLevels = 45;
  const std::string strFolder = c.szFolder;
  const auto enterLevels = [strLevel, strFolder](bool fMake) {
    for (int i = 0; i < cLevels; ++i) {
      if ((fMake && mkdir(strLevel.c_str(), 0755) != 0) || chdir(strLevel.c_str()) != 0)
        _exit(125);
    }
    if (fMake) {
      std::error_code e;
      fs::create_directories(fs::path(strFolder) / "Sounds", e);
    }
    if (chdir(strFolder.c_str()) != 0)
      _exit(125);
  };
  ASSERT_EQ(runInChild([&] {
              if (chdir(folderTop.path().c_str()) != 0)
                return 1;
              enterLevels(true);
              writeFile("Sounds/a.ogg", "");
              writeFile("../../pack.mcmeta", "{}\n");
              return 0;
            }),
            0);
  std::string strDeep = folderTop.path().string();
  for (int i = 0; i < cLevels; ++i)
    strDeep += "/" + strLevel;
  strDeep += std::string("/") + c.szFolder;
  ASSERT_GT(strDeep.size(), 4096u);
  const ProgramRun run =
      runProgramWith(g_strProgram, std::string(c.szTyped) + "\n", folderTop.path(),
                     {{}, [enterLevels] { enterLevels(false); }});
  // The deep levels go as they came, a level at a time.
  EXPECT_EQ(std::system(("rm -rf " + (folderTop.path() / strLevel).string()).c_str()), 0);
  EXPECT_EQ(run.iExitStatus, 0) << run.strError << run.strErrorOutput;
  EXPECT_NE(run.strOutput.find("Look for \"sounds.json\" in " + strDeep + ".\n"), std::string::npos)
      << run.strOutput;
  EXPECT_NE(run.strErrorOutput.find(c.szNote), std::string::npos) << run.strErrorOutput;
  const std::string strPathEnd = std::string(c.szPathEnd) + "\n";
  EXPECT_NE(run.strErrorOutput.find(strPathEnd), std::string::npos) << run.strErrorOutput;
}

INSTANTIATE_TEST_SUITE_P(Cases, DeepWorkingDirectory, ::testing::ValuesIn(kaDeepCases), ByLabel());

// The way back from the backup, typed into bash as the note shows it, works
// where the note is given: a cp where the file was written in place (root's
// sounds.json in a shared folder with the sticky bit, which refuses a rename
// over it as it refused the program's), and the full paths beside a link's
// target in a folder whose name holds a line end and an escape, quoted so that
// bash gets the bytes back.
struct PutBackCase {
  const char* szLabel;
  bool fShared;
  const char* szTarget;  // where sounds.json leads, or null where it is a file
  const char* szStep;    // how the command begins
};

const PutBackCase kaPutBackCases[] = {
    {"after a write in place", true, nullptr, "cp sounds.json.bak sounds.json"},
    {"beside a link's target with a control character", false, "pa\nck\x1b", "mv $'/"},
};

class PutBackAsTyped : public ::testing::TestWithParam<PutBackCase> {};

TEST_P(PutBackAsTyped, GivesTheEarlierFileBack) {
  const PutBackCase& c = GetParam();
  if (c.fShared && getuid() != 0)
    GTEST_SKIP() << "needs root";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const std::string strTyped = makeSounds(pathHere, 3).string() + "/\n";
  fs::path pathFile = pathHere / "sounds.json";
  if (c.szTarget != nullptr) {
    fs::create_directory(pathHere / c.szTarget);
    pathFile = pathHere / c.szTarget / "sounds.json";
    fs::remove(pathHere / "sounds.json");
    fs::create_symlink(pathFile, pathHere / "sounds.json");
  }
  writeFile(pathFile, kstrEarlierBackup);
  ProgramStart start;
  if (c.fShared) {
    chmod(pathFile.c_str(), 0666);
    chmod(pathHere.c_str(), 01777);
    start.fnInChild = becomeChildUser;
  }
  const ProgramRun run = runProgramWith(g_strProgram, strTyped, pathHere, start);
  ASSERT_EQ(run.iExitStatus, 0) << run.strError << run.strErrorOutput;
  ASSERT_EQ(readFile(pathFile), kstrThreeSounds);
  const std::vector<std::string> vstrCommands = putBackCommands(run.strErrorOutput);
  ASSERT_EQ(vstrCommands.size(), 1u) << run.strErrorOutput;
  EXPECT_EQ(vstrCommands[0].rfind(c.szStep, 0), 0u) << vstrCommands[0];
  const std::string strCommand = vstrCommands[0];
  const fs::path pathIn = pathHere;
  const bool fShared = c.fShared;
  EXPECT_EQ(runInChild([&] {
              if (fShared)
                becomeChildUser();
              return runAsTyped(strCommand, pathIn);
            }),
            0)
      << strCommand;
  EXPECT_EQ(readFile(pathFile), kstrEarlierBackup);
}

INSTANTIATE_TEST_SUITE_P(Cases, PutBackAsTyped, ::testing::ValuesIn(kaPutBackCases), ByLabel());

// A process with few descriptors (ulimit -n 4: standard input, output and
// error, and one more) still finds a copy, whose two files cannot be open at
// once: it is told as a copy to delete, not as a name to rename.
TEST(KestrimoPosix, FewDescriptorsStillFindTheCopies) {
  if (std::system("command -v prlimit >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no prlimit";
  if (kfSanitized)
    GTEST_SKIP() << "the sanitizer needs descriptors of its own";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = makeSoundsIn(pathHere / "Sounds", {});
  // Longer than one piece of the comparison, and differing only in the last.
  std::string strBytes = kstrMonoVorbis + std::string(200 * 1024, 'a');
  writeFile(pathSounds / "x.ogg", strBytes);
  writeFile(pathSounds / "x copy.ogg", strBytes);
  strBytes.back() = 'b';
  writeFile(pathSounds / "y.ogg", strBytes);
  writeFile(pathSounds / "y copy.ogg", strBytes.substr(0, strBytes.size() - 1) + "c");
  const ProgramRun run = runProgramWith(g_strProgram, pathSounds.string() + "/\n", pathHere,
                                        {{"prlimit", "--nofile=4"}, [] {
                                           // Only the three standard ones are
                                           // handed over, as a shell does.
                                           for (int fd = 3; fd < 1024; ++fd)
                                             close(fd);
                                         }});
  EXPECT_EQ(run.iExitStatus, 0) << run.strError << run.strErrorOutput;
  EXPECT_NE(run.strErrorOutput.find("  x copy.ogg   (a copy of x.ogg: delete it)\n"),
            std::string::npos)
      << run.strErrorOutput;
  // No copy: its own file (damaged, as the bytes after its sound make it) under
  // a name of its own.
  EXPECT_NE(
      run.strErrorOutput.find(
          "  y copy.ogg   (damaged: export it as Ogg Vorbis under y_copy.ogg, then delete it)\n"),
      std::string::npos)
      << run.strErrorOutput;
}

// The earlier backup, set aside while sounds.json was replaced, cannot be
// removed after it (a disk error at that unlink, the second of the run: the
// first is that of the backup's second name, gone with its rename). The file
// is written and said so, but the file left behind is told with its path and
// why, and the run does not end 0.
TEST(KestrimoPosix, AFileOfItsOwnThatCannotBeRemovedIsToldAndTheStatusIsNotZero) {
  if (!haveStrace())
    GTEST_SKIP() << "no strace";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const std::string strTyped = makeSounds(pathHere, 3).string() + "/\n";
  writeFile(pathHere / "sounds.json.bak", kstrEarlierBackup);
  const ProgramRun run = runProgramWith(g_strProgram, strTyped, pathHere,
                                        failAtCall("?unlink,unlinkat", "error=EIO:when=2"));
  EXPECT_EQ(run.iExitStatus, 255) << run.strErrorOutput;
  EXPECT_NE(run.strOutput.find(kstrCreated), std::string::npos) << run.strOutput;
  EXPECT_EQ(readFile(pathHere / "sounds.json"), kstrThreeSounds);
  EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), kstrEarlierFile);
  const std::vector<std::string> vstrLeft = ownFilesIn(pathHere);
  ASSERT_EQ(vstrLeft.size(), 1u);
  EXPECT_EQ(readFile(pathHere / vstrLeft[0]), kstrEarlierBackup);
  EXPECT_NE(
      run.strErrorOutput.find("Kestrimo could not remove a file of its own; delete it:\nNote: " +
                              (pathHere / vstrLeft[0]).string() + ": Input/output error\n"),
      std::string::npos)
      << run.strErrorOutput;
}

// The flush of the folder after sounds.json is replaced fails (a disk error,
// which strace injects at the one fsync of the folder itself): the file is in
// place and said so, but that it may not stay there is told with the folder's
// path and why, and the run does not end 0.
TEST(KestrimoPosix, AFolderThatCannotBeFlushedIsToldAndTheStatusIsNotZero) {
  if (!haveStrace())
    GTEST_SKIP() << "no strace";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const std::string strTyped = makeSounds(pathHere, 3).string() + "/\n";
  const ProgramRun run =
      runProgramWith(g_strProgram, strTyped, pathHere,
                     failAtCall("fsync", "error=EIO", {"-qq", "-P", pathHere.string()}));
  EXPECT_EQ(run.iExitStatus, 255) << run.strErrorOutput;
  EXPECT_NE(run.strOutput.find(kstrCreated), std::string::npos) << run.strOutput;
  EXPECT_EQ(readFile(pathHere / "sounds.json"), kstrThreeSounds);
  EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), kstrEarlierFile);
  EXPECT_NE(run.strErrorOutput.find("sounds.json is in place, but its folder could not be flushed "
                                    "to the disk,\nso a crash soon after may undo the change:\n"
                                    "Note: " +
                                    pathHere.string() + ": Input/output error\n"),
            std::string::npos)
      << run.strErrorOutput;
}

// A read or a write that a signal interrupts before it moved a byte fails with
// EINTR, and is to be made again: the run goes on as if nothing had happened.
// strace makes each of the program's own calls of the kind fail so in turn (the
// line typed, the sound files, the copy's comparison, the earlier sounds.json,
// the new file and the backup's copy), one a run; each run must end as the run
// without it does, every file whole. The earlier file is as long as the new
// one, so that it is read to compare, and no second name can be made of it, so
// that its backup is a copy. An earlier file that is the new one already is
// left as it is, and so is the backup beside it, perhaps of a file edited by
// hand.
struct InterruptedCase {
  const char* szLabel;
  const char* szCall;
  bool fEarlierIsNew;
};

class InterruptedCall : public ::testing::TestWithParam<InterruptedCase> {};

TEST_P(InterruptedCall, IsMadeAgainAndTheRunEndsAsWithout) {
  if (!haveStrace())
    GTEST_SKIP() << "no strace";
  const InterruptedCase& c = GetParam();
  const TempFolder folderHere;
  const TempFolder folderTrace;
  const fs::path pathHere = fs::canonical(folderHere.path());
  const fs::path pathTrace = folderTrace.path() / "calls";
  const fs::path pathSounds = makeSounds(pathHere, 3);
  writeFile(pathSounds / "x.ogg", kstrMonoVorbis);
  writeFile(pathSounds / "x copy.ogg", kstrMonoVorbis);
  const std::string strTyped = pathSounds.string() + "/\n";
  ASSERT_EQ(runProgram(g_strProgram, strTyped, pathHere).iExitStatus, 0);
  const std::string strNew = readFile(pathHere / "sounds.json");
  std::string strEarlier = strNew;
  const size_t ichKey = strEarlier.find("\"sound_0\"");
  ASSERT_NE(ichKey, std::string::npos) << strNew;
  if (!c.fEarlierIsNew)
    strEarlier[ichKey + 7] = '9';
  const std::string strBackup = c.fEarlierIsNew ? kstrEarlierBackup : strEarlier;
  const auto startOver = [&] {
    fs::remove(pathHere / "sounds.json.bak");
    if (c.fEarlierIsNew)
      writeFile(pathHere / "sounds.json.bak", kstrEarlierBackup);
    writeFile(pathHere / "sounds.json", strEarlier);
  };
  const std::vector<std::string> vstrNoLinks = {"-e",
                                                "trace=" + std::string(c.szCall) + ",?link,linkat",
                                                "-e", "inject=?link,linkat:error=EPERM"};
  std::vector<std::string> vstrCounting = {"strace", "-f", "-qq", "-y", "-o", pathTrace.string()};
  vstrCounting.insert(vstrCounting.end(), vstrNoLinks.begin(), vstrNoLinks.end());
  startOver();
  const ProgramRun runWithout =
      runProgramWith(g_strProgram, strTyped, pathHere, {vstrCounting, withoutLeakCheck});
  ASSERT_EQ(runWithout.iExitStatus, 0) << runWithout.strErrorOutput;
  ASSERT_EQ(readFile(pathHere / "sounds.json"), strNew);
  ASSERT_EQ(readFile(pathHere / "sounds.json.bak"), strBackup);
  // The calls by their numbers, counted as strace counts them; the program's
  // own are those of standard input and of the files in the folder.
  std::vector<std::pair<int, std::string>> vOwnCalls;
  int iCall = 0;
  for (const std::string& strLine : linesOf(readFile(pathTrace))) {
    const size_t ichName = strLine.find_first_not_of(' ', strLine.find(' '));
    if (ichName == std::string::npos ||
        strLine.compare(ichName, std::strlen(c.szCall) + 1, std::string(c.szCall) + "(") != 0)
      continue;
    ++iCall;
    const std::string strArgs = strLine.substr(ichName + std::strlen(c.szCall) + 1);
    if (strArgs.compare(0, 2, "0<") == 0 || strArgs.find("<" + pathHere.string() + "/") < 8)
      vOwnCalls.emplace_back(iCall, strLine);
  }
  ASSERT_FALSE(vOwnCalls.empty()) << readFile(pathTrace);
  for (const auto& call : vOwnCalls) {
    SCOPED_TRACE("interrupted: " + call.second);
    startOver();
    std::vector<std::string> vstrPrefix = {"strace", "-f", "-qq", "-o", "/dev/null"};
    vstrPrefix.insert(vstrPrefix.end(), vstrNoLinks.begin(), vstrNoLinks.end());
    vstrPrefix.insert(vstrPrefix.end(),
                      {"-e", std::string("inject=") + c.szCall +
                                 ":error=EINTR:when=" + std::to_string(call.first)});
    const ProgramRun run =
        runProgramWith(g_strProgram, strTyped, pathHere, {vstrPrefix, withoutLeakCheck});
    EXPECT_EQ(run.iExitStatus, 0);
    EXPECT_EQ(run.strOutput, runWithout.strOutput);
    EXPECT_EQ(run.strErrorOutput, runWithout.strErrorOutput);
    EXPECT_EQ(readFile(pathHere / "sounds.json"), strNew);
    EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), strBackup);
    EXPECT_EQ(folderContent(pathHere),
              (std::set<std::string>{"Sounds", "sounds.json", "sounds.json.bak"}));
  }
}

const InterruptedCase kaInterruptedCases[] = {
    {"each read", "read", false},
    {"each write", "write", false},
    {"each read, the earlier file the new one", "read", true},
};
INSTANTIATE_TEST_SUITE_P(Cases, InterruptedCall, ::testing::ValuesIn(kaInterruptedCases),
                         ByLabel());

// A run killed while it writes (SIGKILL, which nothing can clean up after, at
// its flush of the new file) leaves its temporary file beside sounds.json. The
// next run that lists the folder knows it by the name the writer gave it, and
// says to delete it, not to convert it.
TEST(KestrimoPosix, TheFileThatAKilledRunLeftIsToldAsKestrimosToDelete) {
  if (!haveStrace())
    GTEST_SKIP() << "no strace";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const std::string strTyped = makeSounds(pathHere, 3).string() + "/\n";
  const ProgramRun runKilled =
      runProgramWith(g_strProgram, strTyped, pathHere, signalAtFlush(SIGKILL));
  ASSERT_EQ(runKilled.iExitStatus, -1000 - SIGKILL) << runKilled.strError;
  ASSERT_EQ(runKilled.strOutput.find("File created!"), std::string::npos) << runKilled.strOutput;
  EXPECT_EQ(readFile(pathHere / "sounds.json"), kstrEarlierFile);
  const std::vector<std::string> vstrLeft = ownFilesIn(pathHere);
  ASSERT_EQ(vstrLeft.size(), 1u);
  writeFile(pathHere / "bell.ogg", kstrMonoVorbis);
  const ProgramRun run = runProgram(g_strProgram, withSeparator(pathHere) + "\n", pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0) << run.strErrorOutput;
  EXPECT_NE(run.strErrorOutput.find("\n  " + vstrLeft[0] +
                                    "   (Kestrimo's, left by a stopped run: delete it)\n"),
            std::string::npos)
      << run.strErrorOutput;
  EXPECT_EQ(run.strErrorOutput.find(" -> .sounds.json."), std::string::npos) << run.strErrorOutput;
}

// The new name of sounds.json is on the disk only once its folder is: the folder
// is flushed after the rename that put the file in place, through a descriptor
// of the folder itself (strace -y names each descriptor's file). A flush before
// the rename, or of another file, would let a crash right after "File created!"
// bring the earlier file back.
TEST(KestrimoPosix, TheFolderIsFlushedAfterTheRenameThatPutsTheFileInPlace) {
  if (!haveStrace())
    GTEST_SKIP() << "no strace";
  const TempFolder folderHere;
  const TempFolder folderTrace;
  const fs::path pathHere = fs::canonical(folderHere.path());
  const fs::path pathTrace = folderTrace.path() / "calls";
  const std::string strTyped = makeSounds(pathHere, 3).string() + "/\n";
  const ProgramRun run = runProgramWith(g_strProgram, strTyped, pathHere,
                                        {{"strace", "-f", "-qq", "-y", "-o", pathTrace.string(),
                                          "-e", "trace=fsync,fdatasync,rename,renameat,renameat2"},
                                         withoutLeakCheck});
  ASSERT_EQ(run.iExitStatus, 0) << run.strErrorOutput;
  EXPECT_EQ(readFile(pathHere / "sounds.json"), kstrThreeSounds);
  EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), kstrEarlierFile);
  const std::vector<std::string> vstrCalls = linesOf(readFile(pathTrace));
  const auto isCall = [](const std::string& strLine, const std::string& strCall) {
    const size_t ich = strLine.find(strCall + "(");
    return ich != std::string::npos && (ich == 0 || strLine[ich - 1] == ' ');
  };
  size_t iRename = vstrCalls.size();
  for (size_t i = 0; i < vstrCalls.size(); ++i) {
    const std::string& strLine = vstrCalls[i];
    if ((isCall(strLine, "rename") || isCall(strLine, "renameat") ||
         isCall(strLine, "renameat2")) &&
        strLine.find(".tmp\", ") != std::string::npos &&
        strLine.find("sounds.json\"") != std::string::npos && strLine.size() >= 4 &&
        strLine.compare(strLine.size() - 4, 4, " = 0") == 0)
      iRename = i;
  }
  ASSERT_LT(iRename, vstrCalls.size()) << "no rename of the temporary file to sounds.json:\n"
                                       << readFile(pathTrace);
  bool fFlushedAfter = false;
  for (size_t i = iRename + 1; i < vstrCalls.size(); ++i) {
    const std::string& strLine = vstrCalls[i];
    fFlushedAfter =
        fFlushedAfter || ((isCall(strLine, "fsync") || isCall(strLine, "fdatasync")) &&
                          strLine.find("<" + pathHere.string() + ">)") != std::string::npos);
  }
  EXPECT_TRUE(fFlushedAfter) << "no flush of " << pathHere << " after:\n"
                             << vstrCalls[iRename] << "\n"
                             << readFile(pathTrace);
}

// A pack.mcmeta that this user may not open, run as an unprivileged user: the
// warning and the closing summary say alike whether the game loads the pack.
// Where the owner of the file is the user who plays, or where its owner may
// not read it either, the game cannot read it and does not load the pack;
// where only its owner, another user, may read it, that is unknown, since the
// game may run as that user; so is a read that fails (a disk error, which
// strace injects). Either way the run goes on and writes sounds.json.
struct UnreadMetaCase {
  const char* szLabel;
  uid_t uidOwner;  // of pack.mcmeta
  mode_t mode;
  bool fReadFails;         // its read fails with EIO
  std::string strWarning;  // the lines after the path's, up to the path
  const char* szSummary;   // its first line
};

class KestrimoUnreadPackMeta : public ::testing::TestWithParam<UnreadMetaCase> {};

constexpr uid_t kuidPlayer = 65534;  // the user who runs Kestrimo here

TEST_P(KestrimoUnreadPackMeta, TellsWhetherTheGameLoadsThePackAsTheSummaryDoes) {
  const UnreadMetaCase& c = GetParam();
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, to run the program as another user";
  if (c.fReadFails && !haveStrace())
    GTEST_SKIP() << "no strace";
  const TempFolder folder;
  const fs::path pathPack = folder.path() / "pack";
  const fs::path pathNamespace = pathPack / "assets" / "minecraft";
  fs::create_directories(pathNamespace / "sounds");
  makeSoundsIn(pathNamespace / "sounds" / "custom", {"bell.ogg"});
  const fs::path pathMeta = pathPack / "pack.mcmeta";
  writeFile(pathMeta, R"({"pack": {"pack_format": 15, "description": ""}})");
  ASSERT_EQ(chown(pathMeta.c_str(), c.uidOwner, c.uidOwner), 0);
  ASSERT_EQ(chmod(pathMeta.c_str(), c.mode), 0);
  for (const fs::path& path : {folder.path(), pathPack, pathPack / "assets", pathNamespace})
    chmod(path.c_str(), 0777);
  ProgramStart start;
  if (c.fReadFails)
    start = failAtCall("read", "error=EIO", {"-qq", "-P", pathMeta.string()});
  start.vstrPrefix.insert(start.vstrPrefix.end(),
                          {"setpriv", "--reuid=" + std::to_string(kuidPlayer),
                           "--regid=" + std::to_string(kuidPlayer), "--clear-groups"});
  const ProgramRun run = runProgramWith(g_strProgram, "sounds/custom/\n", pathNamespace, start);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  EXPECT_TRUE(fs::is_regular_file(pathNamespace / "sounds.json"));
  const std::string& strErrors = run.strErrorOutput;
  EXPECT_NE(strErrors.find(c.strWarning + "  " + pathMeta.string() + "\n"), std::string::npos)
      << strErrors;
  const std::string strSummary = std::string(c.szSummary) + "\nThe details are above.\n";
  ASSERT_GE(strErrors.size(), strSummary.size()) << strErrors;
  EXPECT_EQ(strErrors.substr(strErrors.size() - strSummary.size()), strSummary);
  for (const std::string& strLine : linesPastColumn79(strErrors))
    EXPECT_NE(strLine.find(folder.path().string()), std::string::npos) << strLine;
}

const char kszGameWillNotLoad[] =
    "Warning: the game will not load the pack, so none of its sounds play.\n"
    "pack.mcmeta may not be read (Permission denied), so the game cannot read\n"
    "it either. Let the user who plays read it, then run Kestrimo again:\n";
const char kszSummaryWillNotLoad[] =
    "Summary: the game will not load the pack, for its pack.mcmeta.";
const char kszSummaryMayNotLoad[] =
    "Summary: the game may not load the pack: pack.mcmeta could not be read.";

const UnreadMetaCase kUnreadMetaCases[] = {
    {"the player's own file, which no one may read", kuidPlayer, 0000, false, kszGameWillNotLoad,
     kszSummaryWillNotLoad},
    {"the player's own file, which only others may read", kuidPlayer, 0044, false,
     kszGameWillNotLoad, kszSummaryWillNotLoad},
    {"another user's file, which its owner may not read either", kuidPlayer - 1, 0240, false,
     kszGameWillNotLoad, kszSummaryWillNotLoad},
    {"a read of the player's own file that fails", kuidPlayer, 0644, true,
     "Warning: the game may not load the pack: pack.mcmeta could not be read.\n"
     "Check that it may be opened (Input/output error),\nthen run Kestrimo again:\n",
     kszSummaryMayNotLoad},
    {"another user's file, which only its owner may read", 0, 0600, false,
     "Warning: the game may not load the pack: pack.mcmeta could not be read.\n"
     "Only its owner may read it (Permission denied): the game reads it only if it\n"
     "runs as that user. Run Kestrimo as that user to check it:\n",
     kszSummaryMayNotLoad},
};
INSTANTIATE_TEST_SUITE_P(Cases, KestrimoUnreadPackMeta, ::testing::ValuesIn(kUnreadMetaCases),
                         ByLabel());

// Keys typed before the prompt was shown do not answer it.
TEST(KestrimoPosix, TypeAheadDoesNotAnswerThePause) {
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = makeSounds(pathHere, 3);
  const TerminalRun run = runOnTerminal(
      g_strProgram, pathHere,
      {{"Sounds\\", pathSounds.string() + "/\nxy"}, {kszPausePrompt, "", 0, true}, {"", "k"}});
  ASSERT_EQ(run.strError, "") << run.strScreen;
  EXPECT_EQ(run.iExitStatus, 0);
  EXPECT_TRUE(run.fRestoredAtEnd);
  EXPECT_EQ(run.strLeftover, "");
}

// Input left in non-blocking mode, by a program that ran before on the same
// terminal or by whoever made the pipe: the program waits for the line, and on
// a terminal the pause waits for its key, as with input in blocking mode.
TEST(KestrimoPosix, InputLeftNonBlockingOnATerminalIsWaitedFor) {
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = makeSounds(pathHere, 3);
  const TerminalRun run = runOnTerminal(
      g_strProgram, pathHere,
      {{"Sounds\\", pathSounds.string() + "/\n"}, {kszPausePrompt, "", 0, true}, {"", "k"}}, true,
      true);
  ASSERT_EQ(run.strError, "") << run.strScreen;
  EXPECT_EQ(run.iExitStatus, 0) << run.strScreen;
  EXPECT_NE(run.strScreen.find("File created!"), std::string::npos) << run.strScreen;
  EXPECT_TRUE(run.fRestoredAtEnd);
  EXPECT_EQ(run.strLeftover, "");
  EXPECT_NE(readFile(pathHere / "sounds.json").find("\"custom/sound_2\""), std::string::npos);
}

// Whatever the memory left, the run ends as the program means it to: with the
// file written, or with an error line and the earlier file as it was; never
// aborted half-way. The limits step through the listing, the document, the
// checks and the write of a folder of long names.
TEST(KestrimoPosix, RunningOutOfMemoryAnywhereIsAnErrorThatKeepsTheEarlierFile) {
  if (!kfCanLimitAddressSpace)
    GTEST_SKIP() << "the sanitizer's own reservations need more than any limit here";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  for (int i = 0; i < 20000; ++i)
    writeFile(pathSounds / (std::string(180, 'x') + "_" + std::to_string(i) + ".ogg"),
              kstrMonoVorbis);
  const std::string strTyped = pathSounds.string() + "/\n";
  const ProgramRun runWhole = runProgramWith(g_strProgram, strTyped, pathHere, {});
  ASSERT_EQ(runWhole.iExitStatus, 0) << runWhole.strErrorOutput;
  const std::string strWhole = readFile(pathHere / "sounds.json");
  // From above the least that the C++ runtime needs to throw std::bad_alloc at
  // all (about 6.2 MiB, and growing with the program; below it a run aborts
  // before it reads the line).
  for (long cMiB = 8; cMiB <= 40; cMiB += 2) {
    SCOPED_TRACE(std::to_string(cMiB) + " MiB");
    writeFile(pathHere / "sounds.json", kstrEarlierFile);
    fs::remove(pathHere / "sounds.json.bak");
    const ProgramStart start = {
        {}, [cMiB] {
          const rlimit limit = {static_cast<rlim_t>(cMiB << 20), static_cast<rlim_t>(cMiB << 20)};
          setrlimit(RLIMIT_AS, &limit);
        }};
    const ProgramRun run = runProgramWith(g_strProgram, strTyped, pathHere, start);
    const std::string strFile = readFile(pathHere / "sounds.json");
    if (run.iExitStatus == 0) {
      EXPECT_EQ(strFile, strWhole);
    } else {
      ASSERT_EQ(run.iExitStatus, 255) << run.strError << run.strErrorOutput;
      EXPECT_NE(run.strOutput.find("\nError "), std::string::npos) << run.strOutput;
      EXPECT_NE(run.strErrorOutput.find("Cannot allocate memory"), std::string::npos)
          << run.strErrorOutput;
      EXPECT_EQ(strFile, kstrEarlierFile);
    }
    for (const std::string& strName : folderContent(pathHere))
      EXPECT_EQ(strName.find(".sounds.json."), std::string::npos) << "left behind: " << strName;
  }
}

}  // namespace
