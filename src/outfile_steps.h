// The steps of the write that each platform takes its own way, for the one
// protocol in outfile.cpp: on POSIX the rename, the write in place where the
// folder refuses it and the folder's flush; on Windows ReplaceFileW, the wait
// for a file that another program holds, and the attributes that Wine's
// replace drops. Made in outfile-posix.cpp and outfile-win32.cpp.
#ifndef KESTRIMO_OUTFILE_STEPS_H_
#define KESTRIMO_OUTFILE_STEPS_H_

#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "backup.h"
#include "file_system.h"
#include "outfile.h"
#include "temp_file.h"

// A step that failed, with the path it concerns as the user is told it: its
// full path.
FileError errorOf(const NativePath& path, std::error_code e);

// Makes the temporary file that the document is written into, in the folder
// (with its separator at the end), by createNewFile: *pDocument is open on it.
TempFileMade makeDocumentFile(const NativePath& pathFolder, FileHandle* pDocument);

// The file that the document replaces: the path given, or where its links
// lead.
const NativePath& targetOf(const OutputFile::State& state);

// Whether the temporary file is still the one this run made and wrote, so that
// nothing else is put in sounds.json's place; the error tells why not.
FileError checkDocumentOwn(const OutputFile::State& state);

// Looks at the earlier file again, in the turn: whether there is one now.
bool lookAtEarlier(OutputFile::State* pState);

// Keeps the earlier file as the backup, and names where it went in the outcome.
BackupKept keepBackup(OutputFile::State* pState, OutputFile::Outcome* pOutcome);

// Puts the written document in the earlier file's place in one step, and calls
// fnOnPlaced at once, with the signals still held. Returns why it could not.
std::error_code placeDocument(OutputFile::State* pState, const std::function<void()>& fnOnPlaced);

// Where the folder refused the replace (ePlace) but a plain write would work:
// the document written into the earlier file itself, and what that gave. None
// where the file is not written that way.
std::optional<FileError> writeInPlaceInstead(OutputFile::State* pState,
                                             OutputFile::Outcome* pOutcome,
                                             const std::string& strText, std::error_code ePlace,
                                             BackupKept* pKept);

// What follows a replace that worked: the folder flushed, or the attributes
// that the earlier file had given back.
void afterPlaced(OutputFile::State* pState, OutputFile::Outcome* pOutcome);

// Removes a file of the program's own that is no longer needed; one that stays
// (a disk error, another program that holds it) is told, with its path and why.
void removeOwnFile(OutputFile::Outcome* pOutcome, MadeTempFile* pFile);

#endif  // KESTRIMO_OUTFILE_STEPS_H_
