#include "run_terminal-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "child-posix.h"

namespace {

bool isRestored(int fdTerminal) {
  termios ti;
  return tcgetattr(fdTerminal, &ti) == 0 && (ti.c_lflag & ICANON) && (ti.c_lflag & ECHO);
}

void writeLine(int fd, const std::string& str) {
  const std::string strLine = str + "\n";
  (void)!write(fd, strLine.data(), strLine.size());
}

// The session leader: owns the terminal, starts the program as the foreground
// job, and tells the test what it saw, a line each, on fdReport. After a stop it
// reads on fdGo what to do: 'f' (fg), 'b' (bg), or 'k' and a signal (kill %1);
// the end of fdGo, the test giving up, kills the job.
[[noreturn]] void leadSession(const char* szTerminal, const std::string& strProgram,
                              const std::filesystem::path& pathFolder, bool fControlling,
                              bool fNonBlocking, int fdReport, int fdGo) {
  setsid();
  const int fdTerminal = open(szTerminal, O_RDWR);  // becomes the controlling terminal
  if (fdTerminal < 0)
    _exit(120);
  ioctl(fdTerminal, TIOCSCTTY, 0);
  signal(SIGTTOU, SIG_IGN);  // to take the terminal back from the job
  signal(SIGINT, SIG_IGN);
  signal(SIGTSTP, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  termios tiShell;  // what the shell sets again when it takes the terminal back
  tcgetattr(fdTerminal, &tiShell);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    tcsetpgrp(fdTerminal, getpid());
    for (int fd = 0; fd < 3; ++fd)
      dup2(fdTerminal, fd);
    close(fdTerminal);
    close(fdReport);
    close(fdGo);
    if (!fControlling)
      ioctl(STDIN_FILENO, TIOCNOTTY);
    if (fNonBlocking)
      fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    resetSignalsToDefault();
    if (chdir(pathFolder.c_str()) != 0)
      _exit(126);
    execl(strProgram.c_str(), strProgram.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  tcsetpgrp(fdTerminal, pid);
  writeLine(fdReport, "pid " + std::to_string(pid));
  int iStatus = 0;
  for (;;) {
    if (waitpid(pid, &iStatus, WUNTRACED) < 0) {
      if (errno == EINTR)
        continue;
      _exit(121);
    }
    if (!WIFSTOPPED(iStatus))
      break;
    tcsetpgrp(fdTerminal, getpgrp());
    writeLine(fdReport, std::string("stopped ") + (isRestored(fdTerminal) ? "1" : "0"));
    tcsetattr(fdTerminal, TCSANOW, &tiShell);
    char achGo[2];
    if (read(fdGo, achGo, 1) != 1) {
      kill(-pid, SIGKILL);
    } else if (achGo[0] == 'k' && read(fdGo, achGo + 1, 1) == 1) {
      // As the shell's kill does with a stopped job: the signal, then a continue.
      kill(-pid, achGo[1]);
      kill(-pid, SIGCONT);
    } else {
      if (achGo[0] == 'f')
        tcsetpgrp(fdTerminal, pid);
      kill(-pid, SIGCONT);
    }
  }
  tcsetpgrp(fdTerminal, getpgrp());
  const bool fRestored = isRestored(fdTerminal);
  // What the program left in the input, read without waiting for a line end.
  termios ti;
  tcgetattr(fdTerminal, &ti);
  ti.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  ti.c_cc[VMIN] = 0;
  ti.c_cc[VTIME] = 2;
  tcsetattr(fdTerminal, TCSANOW, &ti);
  char buf[256];
  const ssize_t cb = read(fdTerminal, buf, sizeof buf);
  std::string strHex;
  for (ssize_t i = 0; i < cb; ++i) {
    char sz[4];
    snprintf(sz, sizeof sz, "%02x", static_cast<unsigned char>(buf[i]));
    strHex += sz;
  }
  writeLine(fdReport, "end " + std::to_string(WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1) +
                          " " + std::to_string(WIFSIGNALED(iStatus) ? WTERMSIG(iStatus) : 0) + " " +
                          (fRestored ? "1" : "0") + " x" + strHex);
  _exit(0);
}

std::string fromHex(const std::string& strHex) {
  std::string str;
  for (size_t i = 0; i + 1 < strHex.size(); i += 2)
    str += static_cast<char>(std::stoi(strHex.substr(i, 2), nullptr, 16));
  return str;
}

}  // namespace

TerminalRun runOnTerminal(const std::string& strProgram, const std::filesystem::path& pathFolder,
                          const std::vector<TerminalStep>& vSteps, bool fControlling,
                          bool fNonBlocking) {
  TerminalRun run;
  const int fdMaster = posix_openpt(O_RDWR | O_NOCTTY);
  int fdsReport[2];
  int fdsGo[2];
  if (fdMaster < 0 || grantpt(fdMaster) != 0 || unlockpt(fdMaster) != 0 || pipe(fdsReport) != 0 ||
      pipe(fdsGo) != 0) {
    run.strError = "no pseudo-terminal";
    return run;
  }
  const std::string strTerminal = ptsname(fdMaster);
  const pid_t pidLeader = fork();
  if (pidLeader == 0) {
    close(fdMaster);
    close(fdsReport[0]);
    close(fdsGo[1]);
    leadSession(strTerminal.c_str(), strProgram, pathFolder, fControlling, fNonBlocking,
                fdsReport[1], fdsGo[0]);
  }
  close(fdsReport[1]);
  close(fdsGo[0]);

  using Clock = std::chrono::steady_clock;
  std::string strReports;
  bool fReportsOpen = true;
  bool fMasterOpen = true;
  // Reads what comes in for up to msWait, or until fnDone says so.
  const auto pump = [&](int msWait, const auto& fnDone) {
    const auto tEnd = Clock::now() + std::chrono::milliseconds(msWait);
    while (!fnDone() && Clock::now() < tEnd && (fMasterOpen || fReportsOpen)) {
      pollfd fds[2] = {{fMasterOpen ? fdMaster : -1, POLLIN, 0},
                       {fReportsOpen ? fdsReport[0] : -1, POLLIN, 0}};
      const int msLeft = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - Clock::now()).count());
      if (poll(fds, 2, msLeft > 0 ? msLeft : 0) <= 0)
        continue;
      char buf[4096];
      if (fds[0].revents) {
        const ssize_t cb = read(fdMaster, buf, sizeof buf);
        if (cb > 0)
          run.strScreen.append(buf, static_cast<size_t>(cb));
        else
          fMasterOpen = false;  // EIO once no one holds the terminal
      }
      if (fds[1].revents) {
        const ssize_t cb = read(fdsReport[0], buf, sizeof buf);
        if (cb > 0)
          strReports.append(buf, static_cast<size_t>(cb));
        else
          fReportsOpen = false;
      }
    }
  };
  const auto hasReport = [&](const char* sz) { return strReports.find(sz) != std::string::npos; };
  const auto countStops = [&] {
    int cStops = 0;
    for (size_t ich = strReports.find("stopped "); ich != std::string::npos;
         ich = strReports.find("stopped ", ich + 1))
      ++cStops;
    return cStops;
  };

  pump(10000, [&] { return hasReport("pid "); });
  const pid_t pidProgram = hasReport("pid ") ? std::stoi(strReports.substr(4)) : -1;
  for (const TerminalStep& step : vSteps) {
    pump(10000, [&] { return run.strScreen.find(step.strWaitFor) != std::string::npos; });
    if (run.strScreen.find(step.strWaitFor) == std::string::npos) {
      run.strError = "the screen never showed: " + step.strWaitFor;
      break;
    }
    if (!step.strType.empty())
      (void)!write(fdMaster, step.strType.data(), step.strType.size());
    if (step.iSignal != 0 && pidProgram > 0)
      kill(pidProgram, step.iSignal);
    if (step.fExpectStillRunning) {
      pump(300, [&] { return hasReport("end "); });
      if (hasReport("end ")) {
        run.strError = "the program ended before the next key";
        break;
      }
    }
    if (step.fStops) {
      const int cStopsBefore = countStops();
      pump(10000, [&] { return countStops() > cStopsBefore; });
      if (countStops() == cStopsBefore) {
        run.strError = "the program did not stop";
        break;
      }
      const char achGo[2] = {step.eAfterStop == AfterStop::kKill ? 'k'
                             : step.eAfterStop == AfterStop::kBg ? 'b'
                                                                 : 'f',
                             static_cast<char>(step.iKillSignal)};
      (void)!write(fdsGo[1], achGo, step.eAfterStop == AfterStop::kKill ? 2 : 1);
    }
  }
  pump(10000, [&] { return hasReport("end "); });
  close(fdsGo[1]);
  kill(pidProgram, SIGKILL);  // nothing to do for a program that ended
  pump(1000, [&] { return !fReportsOpen; });
  int iStatus;
  waitpid(pidLeader, &iStatus, 0);
  close(fdMaster);
  close(fdsReport[0]);

  for (size_t ich = strReports.find("stopped "); ich != std::string::npos;
       ich = strReports.find("stopped ", ich + 1))
    run.vfRestoredAtStops.push_back(strReports.compare(ich, 9, "stopped 1") == 0);
  const size_t ichEnd = strReports.find("end ");
  if (ichEnd == std::string::npos) {
    if (run.strError.empty())
      run.strError = "the program did not end";
    return run;
  }
  std::istringstream in(strReports.substr(ichEnd + 4));
  int iRestored = 0;
  std::string strHex;
  in >> run.iExitStatus >> run.iSignal >> iRestored >> strHex;
  run.fRestoredAtEnd = iRestored == 1;
  run.strLeftover = fromHex(strHex.substr(1));
  return run;
}
