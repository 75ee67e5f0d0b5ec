/*
 * Starts a program in a child process, in a given folder, with its standard input and output on
 * two pipes, and gathers its output and exit status. The child sets itself up between fork and
 * execl; the parent feeds and drains the pipes in one poll loop that ends with the output, not
 * with the input. Only then does it wait for the child and turn its status into the result.
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run_program.h"

const char kszLineEnd[] = "\n";
const char kszPausePrompt[] = "Press any key to continue . . .";
const bool kfCanLimitFileSize = true;
const int kExitFailure = 255;

ProgramRun runProgram(const std::string& strProgram, const std::string& strInput,
                      const std::filesystem::path& pathFolder, long cbFileSizeLimit) {
  ProgramRun run;
  int fdsIn[2];
  int fdsOut[2];
  if (pipe(fdsIn) != 0 || pipe(fdsOut) != 0) {
    run.strError = "pipe failed";
    return run;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fdsIn[0], STDIN_FILENO);
    dup2(fdsOut[1], STDOUT_FILENO);
    close(fdsIn[0]);
    close(fdsIn[1]);
    close(fdsOut[0]);
    close(fdsOut[1]);
    if (cbFileSizeLimit > 0) {
      // A write past the limit then fails with EFBIG instead of killing the program.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit = {static_cast<rlim_t>(cbFileSizeLimit),
                            static_cast<rlim_t>(cbFileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (chdir(pathFolder.c_str()) != 0)
      _exit(126);
    execl(strProgram.c_str(), strProgram.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fdsIn[0]);
  // While the parent keeps a write end of its own open, read never reports the end of the output
  // and the loop would not finish.
  close(fdsOut[1]);
  if (pid < 0) {
    close(fdsIn[1]);
    close(fdsOut[0]);
    run.strError = "fork failed";
    return run;
  }
  // Feed the input and drain the output together, so that neither side can
  // block the other on a full pipe.
  signal(SIGPIPE, SIG_IGN);
  // A blocking write of a long input could wait on a full pipe while the child waits for its
  // output to be read.
  fcntl(fdsIn[1], F_SETFL, O_NONBLOCK);
  size_t ichInput = 0;
  bool fInputOpen = true;
  if (strInput.empty()) {
    close(fdsIn[1]);
    fInputOpen = false;
  }
  for (;;) {
    // poll passes over an entry with a negative descriptor, so a closed input is no longer
    // watched.
    pollfd fds[2] = {{fdsOut[0], POLLIN, 0}, {fInputOpen ? fdsIn[1] : -1, POLLOUT, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (fInputOpen && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t cb = write(fdsIn[1], strInput.data() + ichInput, strInput.size() - ichInput);
      if (cb > 0)
        ichInput += static_cast<size_t>(cb);
      // A failure such as EPIPE, from a child that closed its input, counts as all sent: the pipe
      // is closed and the output is still read.
      if (cb < 0 && errno != EAGAIN)
        ichInput = strInput.size();
      if (ichInput == strInput.size()) {
        close(fdsIn[1]);
        fInputOpen = false;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      const ssize_t cb = read(fdsOut[0], buf, sizeof buf);
      if (cb <= 0)
        break;
      run.strOutput.append(buf, static_cast<size_t>(cb));
    }
  }
  if (fInputOpen)
    close(fdsIn[1]);
  close(fdsOut[0]);
  int iStatus = 0;
  while (waitpid(pid, &iStatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(iStatus)) {
    run.iExitStatus = WEXITSTATUS(iStatus);
    if (run.iExitStatus == 126 || run.iExitStatus == 127)
      run.strError = "could not start " + strProgram;
  } else {
    // Below -1000, a signal cannot be taken for an exit status of 0 to 255: signal 9 gives -1009.
    run.iExitStatus = -1000 - WTERMSIG(iStatus);
    run.strError = "killed by signal " + std::to_string(WTERMSIG(iStatus));
  }
  return run;
}
