/*
 * Carries a result out of a forked child as its exit status; statuses from 100 up count as
 * failure, so the 100 and 127 that the helpers exit with come back as -1.
 */
#include "child-posix.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t kuidNobody = 65534;
}

int runInChild(const std::function<int()>& fn) {
  const pid_t pid = fork();
  if (pid == 0)
    _exit(fn());
  int iStatus = 0;
  if (pid < 0 || waitpid(pid, &iStatus, 0) != pid || !WIFEXITED(iStatus) ||
      WEXITSTATUS(iStatus) >= 100)
    return -1;
  return WEXITSTATUS(iStatus);
}

void becomeChildUser() {
  // The group changes first: once setuid has given root up, setgid would be refused.
  if (getuid() == 0 && (setgid(kuidNobody) != 0 || setuid(kuidNobody) != 0))
    _exit(100);
}

bool giveToChildUser(const char* szPath) {
  return getuid() != 0 || chown(szPath, kuidNobody, kuidNobody) == 0;
}

void resetSignalsToDefault() {
  for (int iSignal = 1; iSignal < NSIG; ++iSignal)
    signal(iSignal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigprocmask(SIG_SETMASK, &set, nullptr);
}

void execProgram(const std::vector<std::string>& vstrPrefix, const std::string& strProgram) {
  std::vector<std::string> vstrArgs = vstrPrefix;
  vstrArgs.push_back(strProgram);
  std::vector<char*> vszArgs;
  // These pointers stay valid because vstrArgs no longer grows.
  for (std::string& strArg : vstrArgs)
    vszArgs.push_back(&strArg[0]);
  vszArgs.push_back(nullptr);
  execvp(vszArgs[0], vszArgs.data());
  _exit(127);
}
