/*
 * Runs a program in a forked child with its standard streams on pipes, and collects both outputs
 * and the exit status. runProgram turns a file size limit into a step for the child,
 * runProgramWith decides whether the program or a copy of it is started, and runStarted forks,
 * feeds, drains and waits, in that order. runAsTyped gives a line to bash without any pipes, and
 * runAsTheUserDoes types a folder's path as the chosen platform writes it.
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "child-posix.h"
#include "folder.h"
#include "run_program-posix.h"

const char kszLineEnd[] = "\n";
const char kszPausePrompt[] = "Press any key to continue . . .";
const bool kfCanLimitFileSize = true;
// Only the low eight bits of an exit status reach the parent, so a program that returns -1 is seen
// to end with 255.
const int kExitFailure = 255;

ProgramRun runProgram(const std::string& strProgram, const std::string& strInput,
                      const std::filesystem::path& pathFolder, long cbFileSizeLimit) {
  ProgramStart start;
  if (cbFileSizeLimit > 0) {
    // Set in the child, the limit holds for the program and leaves the test process free to write
    // larger files. A limit of 0 or less adds no step.
    start.fnInChild = [cbFileSizeLimit] {
      const rlimit limit = {static_cast<rlim_t>(cbFileSizeLimit),
                            static_cast<rlim_t>(cbFileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    };
  }
  return runProgramWith(strProgram, strInput, pathFolder, start);
}

namespace {

ProgramRun runStarted(const std::string& strProgram, const std::string& strInput,
                      const std::filesystem::path& pathFolder, const ProgramStart& start) {
  ProgramRun run;
  int fdsIn[2];
  int fdsOut[2];
  int fdsErr[2];
  if (pipe(fdsIn) != 0 || pipe(fdsOut) != 0 || pipe(fdsErr) != 0) {
    run.strError = "pipe failed";
    return run;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fdsIn[0], STDIN_FILENO);
    dup2(fdsOut[1], STDOUT_FILENO);
    dup2(fdsErr[1], STDERR_FILENO);
    // The child has to let go of the pipes' other ends too: holding the write end of its own
    // input, it would never see that input end.
    for (const int fd : {fdsIn[0], fdsIn[1], fdsOut[0], fdsOut[1], fdsErr[0], fdsErr[1]})
      close(fd);
    resetSignalsToDefault();
    // The folder is entered before fnInChild runs, so a step that changes the user does not affect
    // whether the folder can be entered.
    if (chdir(pathFolder.c_str()) != 0)
      _exit(126);
    if (start.fnInChild)
      start.fnInChild();
    execProgram(start.vstrPrefix, strProgram);
  }
  // While the parent held the write ends, its reads would never come to an end of file. Closing
  // them before the check for a failed fork serves both outcomes.
  close(fdsIn[0]);
  close(fdsOut[1]);
  close(fdsErr[1]);
  if (pid < 0) {
    close(fdsIn[1]);
    close(fdsOut[0]);
    close(fdsErr[0]);
    run.strError = "fork failed";
    return run;
  }
  // Feed the input and drain both outputs together, so that no side can block
  // another on a full pipe.
  signal(SIGPIPE, SIG_IGN);
  // A blocking write of more than the pipe has room for would stop this loop from draining the
  // outputs. With SIGPIPE ignored, a child that no longer reads shows up as a failed write instead
  // of ending the tests.
  fcntl(fdsIn[1], F_SETFL, O_NONBLOCK);
  size_t ichInput = 0;
  bool fInputOpen = true;
  if (strInput.empty()) {
    close(fdsIn[1]);
    fInputOpen = false;
  }
  int afdOutputs[2] = {fdsOut[0], fdsErr[0]};
  std::string* apstrOutputs[2] = {&run.strOutput, &run.strErrorOutput};
  while (afdOutputs[0] >= 0 || afdOutputs[1] >= 0) {
    // poll passes over negative descriptors, so a closed stream stays in its place as -1 and the
    // indexes below keep their meaning.
    pollfd fds[3] = {{afdOutputs[0], POLLIN, 0},
                     {afdOutputs[1], POLLIN, 0},
                     {fInputOpen ? fdsIn[1] : -1, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (fInputOpen && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t cb = write(fdsIn[1], strInput.data() + ichInput, strInput.size() - ichInput);
      if (cb > 0)
        ichInput += static_cast<size_t>(cb);
      // Any error but a full pipe gives up the rest of the input: counting it as written leads to
      // the close below.
      if (cb < 0 && errno != EAGAIN)
        ichInput = strInput.size();
      if (ichInput == strInput.size()) {
        close(fdsIn[1]);
        fInputOpen = false;
      }
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up may come with output still in the pipe, so it leads to a read as well; the
      // stream is closed only when read returns 0 or fails.
      if (afdOutputs[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      char buf[4096];
      const ssize_t cb = read(afdOutputs[i], buf, sizeof buf);
      if (cb <= 0) {
        close(afdOutputs[i]);
        afdOutputs[i] = -1;
      } else {
        apstrOutputs[i]->append(buf, static_cast<size_t>(cb));
      }
    }
  }
  if (fInputOpen)
    close(fdsIn[1]);
  int iStatus = 0;
  while (waitpid(pid, &iStatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(iStatus)) {
    run.iExitStatus = WEXITSTATUS(iStatus);
    // The child uses 126 for a folder it could not enter. A program that itself ends with 126 or
    // 127 is reported the same way.
    if (run.iExitStatus == 126 || run.iExitStatus == 127)
      run.strError = "could not start " + strProgram;
  } else {
    // Kept apart from exit statuses, which run from 0 to 255: signal 9 gives -1009.
    run.iExitStatus = -1000 - WTERMSIG(iStatus);
    run.strError = "killed by signal " + std::to_string(WTERMSIG(iStatus));
  }
  return run;
}

}  // namespace

ProgramRun runProgramWith(const std::string& strProgram, const std::string& strInput,
                          const std::filesystem::path& pathFolder, const ProgramStart& start) {
  // Run by root, a case that sets up the child may start the program as another
  // user (becomeChildUser), who must reach it; but a clone under a folder of mode
  // 0700, as mktemp -d makes one, keeps every other user out of the build. Such
  // runs start a copy of the program in a folder of its own that every user may
  // enter. Other runs start the program where it is, so that its folder is its own.
  if (getuid() != 0 || !start.fnInChild)
    return runStarted(strProgram, strInput, pathFolder, start);
  const TempFolder folderCopyFolder;
  const fs::path& pathCopyFolder = folderCopyFolder.path();
  const fs::path pathCopy = pathCopyFolder / fs::path(strProgram).filename();
  std::error_code eCopy;
  fs::permissions(pathCopyFolder, fs::perms(0755), eCopy);
  // Each step runs only if the one before it succeeded, so eCopy keeps the first failure for the
  // message.
  if (!eCopy)
    fs::copy_file(strProgram, pathCopy, eCopy);
  if (!eCopy)
    fs::permissions(pathCopy, fs::perms(0755), eCopy);
  ProgramRun run;
  if (eCopy)
    run.strError = "could not copy " + strProgram + ": " + eCopy.message();
  else
    run = runStarted(pathCopy.string(), strInput, pathFolder, start);
  return run;
}

bool renameAsRenDoes(const std::string& strPath, const std::string& strNewName) {
  // Without a slash, npos + 1 wraps to 0 and the folder is empty, so the new name is relative like
  // the old one.
  const std::string strFolder = strPath.substr(0, strPath.find_last_of('/') + 1);
  return rename(strPath.c_str(), (strFolder + strNewName).c_str()) == 0;
}

int runAsTyped(const std::string& strLine, const std::filesystem::path& pathFolder) {
  const pid_t pid = fork();
  if (pid < 0)
    return -1;
  if (pid == 0) {
    if (chdir(pathFolder.c_str()) != 0)
      _exit(126);
    execlp("bash", "bash", "-c", strLine.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int iStatus = 0;
  while (waitpid(pid, &iStatus, 0) < 0 && errno == EINTR) {
  }
  // -1 stands for a line ended by a signal, as it does for a failed fork above.
  return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

std::string typedHomeFolder(const std::filesystem::path& pathHome) {
  // Changes the test process's own environment, which children started later inherit; nothing here
  // sets it back.
  setenv("HOME", pathHome.c_str(), 1);
  return "~";
}

ProgramRun runAsTheUserDoes(const std::string& strProgram, const std::filesystem::path& pathSounds,
                            const std::filesystem::path& pathHere) {
  const char* const szEmulator = std::getenv("KESTRIMO_TEST_EMULATOR");
  ProgramRun run;
  // An empty variable counts as unset.
  if (szEmulator == nullptr || *szEmulator == '\0') {
    run = runProgramWith(strProgram, pathSounds.string() + "/\n", pathHere, {});
  } else {
    std::string strTyped = "Z:" + pathSounds.string() + "/";
    std::replace(strTyped.begin(), strTyped.end(), '/', '\\');
    ProgramStart start;
    start.vstrPrefix = {szEmulator};
    run = runProgramWith(strProgram, strTyped + "\r\n", pathHere, start);
  }
  std::string& str = run.strErrorOutput;
  str.erase(std::remove(str.begin(), str.end(), '\r'), str.end());
  return run;
}
