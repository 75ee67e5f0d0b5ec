// What writing sounds.json needs from the platform: the file is written under a
// temporary name beside it and then put in its place in one step, so that a full
// disk or a failing write never leaves a half-written sounds.json, nor destroys
// the one from the previous run.
#ifndef KESTRIMO_OUTFILE_H_
#define KESTRIMO_OUTFILE_H_

#include <string>

struct ReplacementCheck {
  bool fReplaceable = false;  // the file could be opened for writing, or made
  bool fExists = false;
  unsigned int uPermissions = 0;  // the existing file's, where the platform has them
};

// Tells whether the file could be opened for writing, as it would be opened to be
// overwritten in place, without changing anything: false for a folder of that
// name or a file that this user may not write.
ReplacementCheck checkReplaceable(const char* szPath);

// Makes a new, empty file with a unique name in the folder of szPath, with the
// permissions that szPath has or would get. Returns its name, or the empty
// string when no file can be made there (a read-only folder).
std::string createTempFileBeside(const char* szPath, const ReplacementCheck& check);

// Writes the text and one line end into the file in text mode, and checks every
// write, the flush to the disk and the close.
bool writeTextFile(const std::string& strPath, const std::string& strText);

// Puts the file strFrom in place of szTo in one step.
bool replaceFile(const std::string& strFrom, const char* szTo);

void removeFile(const std::string& strPath);

#endif  // KESTRIMO_OUTFILE_H_
