// Identities on POSIX: the device and the inode, as stat(2) tells them.

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_identity.h"
#include "file_system-posix.h"
#include "path_parts.h"

const char kszHowToName[] = "HOW-TO-USE.txt";

FileIdentity identityOf(const std::string& strPath) {
  struct stat st;
  return stat(strPath.c_str(), &st) == 0 ? identityOfStat(st) : FileIdentity();
}

FileIdentity programIdentity() {
  // Where the system does not tell the program's own file (no /proc), no
  // listed file is taken for it.
  return identityOf("/proc/self/exe");
}

FileIdentity programFolderIdentity() {
  char* const szProgram = realpath("/proc/self/exe", nullptr);
  if (szProgram == nullptr)
    return FileIdentity();
  const std::string strProgramFolder = folderOf(szProgram);
  free(szProgram);
  return identityOf(strProgramFolder);
}

std::string workingFolderPath() {
  // A working directory may lie deeper than PATH_MAX, where realpath gives up;
  // getcwd tells it where the room grows until it holds the path.
  std::string strWorking(256, '\0');
  while (getcwd(&strWorking[0], strWorking.size()) == nullptr) {
    if (errno != ERANGE)
      return std::string();
    strWorking.resize(strWorking.size() * 2);
  }
  strWorking.resize(strWorking.find('\0'));
  return strWorking;
}
