// What writing sounds.json needs from the platform: the file is written under a
// temporary name beside it and then put in its place in one step, so that a full
// disk, a failing write or a program ended half-way never leaves a half-written
// sounds.json, nor destroys the one from the previous run. The file it replaces
// is kept beside it as sounds.json.bak, since a slip at the prompt (a missing
// separator, a stray Enter) replaces a good file with an empty list.
#ifndef KESTRIMO_OUTFILE_H_
#define KESTRIMO_OUTFILE_H_

#include <string>
#include <system_error>

// The temporary file, open for writing, the file it is to replace, and the
// backup of that file.
struct OutputFile;

// Why a step failed: the system's error (errno on POSIX, GetLastError on
// Windows) and the full path of the file it concerned. No error: no failure.
struct FileError {
  std::error_code e;
  std::string strPath;
  bool fOfBackup = false;  // the backup could not be made, so nothing was replaced
};

struct OutputOpened {
  OutputFile* pFile = nullptr;  // null, with nothing on disk changed, on a failure
  FileError error;
};

// Decides whether szPath could be written as a plain overwrite would write it
// (not a folder, not read-only, in a folder that exists and may be written). If
// so, makes the new, empty temporary file beside the file that szPath names,
// with the permissions that file has or would get; nothing else is changed yet.
OutputOpened createOutputFile(const char* szPath);

// Writes the text and one line end into the temporary file as a text stream
// would, and checks every write, the flush to the disk and the close.
FileError writeOutputFile(OutputFile* pFile, const std::string& strText);

// Once the text is written whole: where the file is there with other content
// than the text, keeps it as its name with ".bak" added, in its folder,
// replacing an earlier backup, and only then puts the written temporary file in
// place of the file, in one step. A backup that cannot be made replaces nothing,
// so that a run that fails leaves both the file and an earlier backup as they
// were. Where the folder refuses the replace but the file itself may be written
// (POSIX: a shared folder whose sticky bit keeps another user's file, a
// bind-mounted file), writes the text into the file itself instead, after the
// backup.
FileError replaceWithOutputFile(OutputFile* pFile, const std::string& strText);

// Where the earlier file was kept: the bare name when it sits beside the path
// given, else its full path. Empty when none was kept (no earlier file, or one
// with the same content).
const std::string& backupName(const OutputFile* pFile);

// Whether a write into the file itself failed half-way, so that the earlier
// content is now only in the backup.
bool isEarlierOnlyInBackup(const OutputFile* pFile);

// Removes the temporary file unless it was put in place, and frees the rest.
void closeOutputFile(OutputFile* pFile);

#endif  // KESTRIMO_OUTFILE_H_
