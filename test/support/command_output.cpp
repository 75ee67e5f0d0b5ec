/*
 * Collects a shell command's output through a pipe; its exit status is dropped.
 */
#include "command_output.h"

std::string outputOfPipe(FILE* pfile) {
  std::string strOut;
  if (pfile == nullptr)
    return strOut;
  char ach[4096];
  size_t cb;
  while ((cb = fread(ach, 1, sizeof ach, pfile)) > 0)
    strOut.append(ach, cb);
  pclose(pfile);
  return strOut;
}

std::string commandOutput(const std::string& strCommand, const std::string& strFailed) {
  FILE* const pfile = popen(strCommand.c_str(), "r");
  // The shell itself opens the pipe, so an unknown command does not give strFailed.
  return pfile == nullptr ? strFailed : outputOfPipe(pfile);
}
