#include "writer.h"

#include "outfile.h"
#include "reasons.h"
#include "warn_text.h"

namespace {

constexpr char kszOutputName[] = "sounds.json";

WriteResult failed(WriteOutcome outcome, const FileError& error) {
  WriteResult result;
  result.outcome = outcome;
  result.e = error.e;
  result.strPath = error.strPath;
  result.fBackupFailed = error.fOfBackup;
  return result;
}

}  // namespace

WriteResult writeSoundDefinitions(const std::string& strText) {
  OutputOpened opened = OutputFile::create(kszOutputName);
  if (!opened.file)
    return failed(WriteOutcome::kOpenFailed, opened.error);
  OutputFile& file = *opened.file;
  // The earlier file is kept only once the new text is safely on the disk: a
  // write that fails (a full disk, a size limit) must leave an earlier backup,
  // which may be the only copy of a file edited by hand, as it was.
  FileError error = file.write(strText);
  if (!error.e)
    error = file.replace(strText);
  WriteResult result = error.e ? failed(WriteOutcome::kWriteFailed, error) : WriteResult();
  result.strBackup = file.backupName();
  result.fEarlierOnlyInBackup = file.isEarlierOnlyInBackup();
  return result;
}

const char kszKeepBackupAdvice[] =
    "If that was the file you wanted, rename it back now: the next run that\n"
    "changes sounds.json replaces it.\n";

std::string noteAfterWrite(const WriteResult& result) {
  // The backup is kept for one run only, and a slip at the prompt is most often
  // followed by a second run, typed right: the earlier file is saved from that
  // only if it is put back first.
  if (result.outcome == WriteOutcome::kWritten)
    return result.strBackup.empty() ? std::string()
                                    : "Note: the earlier sounds.json was kept as " +
                                          shownName(result.strBackup) + ".\n" + kszKeepBackupAdvice;
  std::string strNote = result.e ? reasonLine(result.strPath, result.e) : std::string();
  // Nothing was replaced, and the way on is to move the earlier backup away (in
  // a shared folder, another user's, whose owner alone may move it).
  if (result.fBackupFailed)
    strNote +=
        "Nothing was replaced, since the earlier sounds.json could not be kept.\n"
        "Move that backup away (its owner may have to), then run Kestrimo again.\n";
  // Only a folder that refused the rename has the file written in place, and it
  // would refuse the map maker's rename as well; a copy writes into the file.
  if (result.fEarlierOnlyInBackup)
    strNote += "Note: sounds.json was written only in part; the earlier one is in\n" +
               shownName(result.strBackup) + ". Copy it over sounds.json to get it back.\n";
  return strNote;
}
