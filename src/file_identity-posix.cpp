// Identities on POSIX: the device and the inode, as stat(2) tells them.

#include <stdlib.h>
#include <sys/stat.h>

#include "file_identity.h"

const char kszHowToName[] = "HOW-TO-USE.txt";

bool isSameFile(const FileIdentity& idA, const FileIdentity& idB) {
  return idA.fKnown && idB.fKnown && idA.uVolume == idB.uVolume && idA.uIndex == idB.uIndex;
}

FileIdentity identityOf(const std::string& strPath) {
  FileIdentity id;
  struct stat st;
  if (stat(strPath.c_str(), &st) != 0)
    return id;
  id.uVolume = static_cast<uint64_t>(st.st_dev);
  id.uIndex = static_cast<uint64_t>(st.st_ino);
  id.fKnown = true;
  return id;
}

FileIdentity programIdentity() {
  // Where the system does not tell the program's own file (no /proc), no
  // listed file is taken for it.
  return identityOf("/proc/self/exe");
}

std::string workingFolderPath() {
  char* const szWorking = realpath(".", nullptr);
  if (szWorking == nullptr)
    return std::string();
  std::string strWorking = szWorking;
  free(szWorking);
  return strWorking;
}
