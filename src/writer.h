// Writing sounds.json into the working directory. How the file is replaced,
// when the earlier one is kept as sounds.json.bak and what a run that fails
// leaves of both is written once, in docs/writing-sounds-json.md.
#ifndef KESTRIMO_WRITER_H_
#define KESTRIMO_WRITER_H_

#include <functional>
#include <string>
#include <system_error>

#include "outfile.h"

enum class WriteOutcome {
  kWritten,
  kOpenFailed,  // nothing was written and nothing on disk changed
  // An earlier sounds.json and sounds.json.bak are kept as they were (but see
  // fEarlierOnlyInBackup); no temporary file is left.
  kWriteFailed,
};

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::kWritten;
  std::error_code e;    // why it failed: errno on POSIX, GetLastError on Windows
  std::string strPath;  // the full path of the file that e concerns
  BackupFault backupFault = BackupFault::kNone;  // why the earlier file could not be kept
  std::string strBackup;  // where the replaced file was kept, or empty when it was not
  // A write into the file itself failed half-way: the earlier content is only in
  // the backup.
  bool fEarlierOnlyInBackup = false;
  // The text went into the file itself, since the folder refused the rename.
  bool fWrittenInPlace = false;
  // A file of the program's own left beside sounds.json, since it could not be
  // removed: its full path and why. No error: nothing is left.
  FileError leftover;
  // The folder of sounds.json, whose flush after the replace failed: its full
  // path and why. No error: the replace is on the disk.
  FileError unflushed;
};

// Writes the text and one line end into "sounds.json" in the working directory,
// in text mode: the file is replaced whole or not at all, and one whose content
// differs is kept as sounds.json.bak (docs/writing-sounds-json.md). Runs in one
// folder take turns at the replace: fnOnWaiting is called once where this one
// has waited a second for its turn.
WriteResult writeSoundDefinitions(const std::string& strText,
                                  const std::function<void()>& fnOnWaiting = {});

// The lines that follow the note of a backup kept at strBackup (as the note
// names it): how to put it back on this platform, before the next run that
// changes sounds.json replaces it; by a copy where the file was written in
// place (fInPlace), as a rename over it would be refused there.
std::string keepBackupAdvice(const std::string& strBackup, bool fInPlace);

// The lines for standard error: after a failure, the path and the system's
// reason, and where the earlier file is when only its backup holds it; after a
// success, where the earlier file was kept. Empty when there is nothing to say.
std::string noteAfterWrite(const WriteResult& result);

#endif  // KESTRIMO_WRITER_H_
