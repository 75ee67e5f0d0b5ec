// Files and folders told apart by what the file system knows them as, not by
// how their paths are spelt: a link, another letter case, a short 8.3 name, a
// bind mount or another drive letter for the same file gives the same identity.
// Only attributes are read; nothing is opened for its content.
#ifndef KESTRIMO_FILE_IDENTITY_H_
#define KESTRIMO_FILE_IDENTITY_H_

#include <cstdint>
#include <string>

struct FileIdentity {
  uint64_t uVolume = 0;  // the device, or the volume's serial number
  uint64_t uIndex = 0;   // the inode, or the file's index on the volume
  bool fKnown = false;   // false: there is no such file, or it could not be looked at
};

// Whether both are known and the same file.
inline bool isSameFile(const FileIdentity& idA, const FileIdentity& idB) {
  return idA.fKnown && idB.fKnown && idA.uVolume == idB.uVolume && idA.uIndex == idB.uIndex;
}

// The identity of the file or folder at the path (UTF-8 on Windows), through
// links.
FileIdentity identityOf(const std::string& strPath);

// The identity of the running program's own file, and of the folder that holds
// it; not known where the system does not tell the program's path.
FileIdentity programIdentity();
FileIdentity programFolderIdentity();

// The full path of the working directory (UTF-8 on Windows), without a
// separator at its end unless it is a root; empty when it cannot be told.
std::string workingFolderPath();

// The name of the how-to text that comes with the program in its package.
extern const char kszHowToName[];

#endif  // KESTRIMO_FILE_IDENTITY_H_
