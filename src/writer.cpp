#include "writer.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "document.h"
#include "file_identity.h"
#include "folder_turn.h"
#include "listing.h"
#include "outfile.h"
#include "reasons.h"
#include "temp_file.h"
#include "warn_names.h"
#include "warn_text.h"

namespace {

constexpr char kszOutputName[] = "sounds.json";

WriteResult failed(WriteOutcome outcome, const FileError& error) {
  WriteResult result;
  result.outcome = outcome;
  result.e = error.e;
  result.strPath = error.strPath;
  result.backupFault = error.backupFault;
  return result;
}

// Nothing was replaced; the way on depends on what stood in the way, and every
// later run would fail the same way until it is out of the way.
std::string backupAdvice(BackupFault fault) {
  switch (fault) {
    case BackupFault::kNone: break;
    case BackupFault::kNotKept:
      return "Nothing was replaced, since the earlier sounds.json could not be kept.\n";
    // In a shared folder, another user's backup, whose owner alone may move it.
    case BackupFault::kInTheWay:
      return "Nothing was replaced, since the earlier sounds.json could not be kept.\n"
             "Move that backup away (its owner may have to), then run Kestrimo again.\n";
    // Another user's sounds.json that this user may write but not read.
    case BackupFault::kUnreadable:
      return "Nothing was replaced, since sounds.json could not be read to keep it.\n"
             "Its owner can let you read it, or move it away; then run Kestrimo again.\n";
    case BackupFault::kSizeLimit:
      return "Nothing was replaced, since keeping sounds.json passed the file size limit.\n"
             "Raise the limit (ulimit -f), then run Kestrimo again.\n";
    // A run stopped inside its turn (Ctrl+Z), or a disk that does not answer it.
    case BackupFault::kOtherRun:
      return "Nothing was replaced, since another Kestrimo run in this folder did not\n"
             "finish within " +
             std::to_string(kWaitForTurnMost.count() / 1000) +
             " seconds. Let it end, or close it, then run Kestrimo again.\n";
    // A scanner, an indexer or a sync client that held it for longer than the
    // program waits.
    case BackupFault::kHeld:
      return "Nothing was replaced, since another program holds sounds.json.bak open.\n"
             "Close that program or wait for it, then run Kestrimo again.\n";
  }
  return std::string();
}

}  // namespace

namespace {

// The names that a document in this program's own layout was made of, in its
// order; none where the bytes are no such document, byte for byte (a file
// edited by hand), or where a key needed an escape, which none of Kestrimo's
// own names does. A text stream on Windows has written CR LF for each line end.
std::optional<PackedNames> namesOfDocument(const std::string& strBytes) {
  std::string strText;
  for (const char ch : strBytes) {
    if (ch != '\r')
      strText += ch;
  }
  if (strText.empty() || strText.back() != '\n')
    return std::nullopt;
  strText.pop_back();
  constexpr std::string_view ksvPathStart = "      \"custom/";
  PackedNames mszNames;
  std::string_view svRest = strText;
  while (!svRest.empty()) {
    const std::string_view svLine = svRest.substr(0, svRest.find('\n'));
    svRest.remove_prefix(std::min(svRest.size(), svLine.size() + 1));
    if (svLine.substr(0, ksvPathStart.size()) != ksvPathStart || svLine.back() != '"')
      continue;
    const std::string_view svKey =
        svLine.substr(ksvPathStart.size(), svLine.size() - ksvPathStart.size() - 1);
    if (svKey.find('\\') != std::string_view::npos)
      return std::nullopt;
    mszNames.append(svKey.data(), svKey.size());
    mszNames += '\0';
  }
  if (buildSoundDefinitions(mszNames) != strText)
    return std::nullopt;
  return mszNames;
}

// One of the files that the working directory holds for Kestrimo's sake, as
// run_facts tells them in a listing: sounds.json, its backup and the temporary
// files, the how-to text, and the program itself, by its identity.
bool isOwnFileHere(std::string_view svName) {
  return isEarlierRunsFile(svName) || svName == kszHowToName ||
         isSameFile(identityOf(std::string(svName)), programIdentity());
}

}  // namespace

bool holdsNoSound(const std::string& strBytes) {
  std::string strSignificant;
  for (const char ch : strBytes) {
    if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n')
      strSignificant += ch;
  }
  if (strSignificant == "{}")
    return true;
  // An Enter by mistake lists the working directory, where sounds.json is: a
  // document of Kestrimo's own files there names no sound either.
  const std::optional<PackedNames> names = namesOfDocument(strBytes);
  if (!names)
    return false;
  bool fAllOwn = true;
  forEachEntryName(*names,
                   [&](std::string_view svName) { fAllOwn = fAllOwn && isOwnFileHere(svName); });
  return fAllOwn;
}

WriteResult writeSoundDefinitions(const std::string& strText,
                                  const std::function<void()>& fnOnWaiting) {
  OutputOpened opened = OutputFile::create(kszOutputName);
  if (!opened.file)
    return failed(WriteOutcome::kOpenFailed, opened.error);
  OutputFile& file = *opened.file;
  // The earlier file is kept only once the new text is safely on the disk: a
  // write that fails (a full disk, a size limit) must leave an earlier backup,
  // which may be the only copy of a file edited by hand, as it was.
  FileError error = file.write(strText);
  if (!error.e)
    error = file.replace(strText, fnOnWaiting);
  WriteResult result = error.e ? failed(WriteOutcome::kWriteFailed, error) : WriteResult();
  result.strBackup = file.backupName();
  result.fEarlierOnlyInBackup = file.isEarlierOnlyInBackup();
  result.fWrittenInPlace = file.isWrittenInPlace();
  result.leftover = file.leftover();
  result.unflushed = file.unflushed();
  return result;
}

std::string keepBackupAdvice(const std::string& strBackup, bool fInPlace) {
  const std::string strFile = strBackup.substr(0, strBackup.size() - (sizeof kszBackupSuffix - 1));
  return "If that was the file you wanted, put it back now, before the next run\n"
         "that changes sounds.json replaces it:\n" +
         putBackSteps(strBackup, strFile, fInPlace);
}

std::string noteAfterWrite(const WriteResult& result) {
  // The backup is kept for one run only, and a slip at the prompt is most often
  // followed by a second run, typed right: the earlier file is saved from that
  // only if it is put back first.
  std::string strLeftover;
  if (result.leftover.e)
    strLeftover = "Kestrimo could not remove a file of its own; delete it:\n" +
                  reasonLine(result.leftover.strPath, result.leftover.e);
  if (result.unflushed.e)
    strLeftover +=
        "sounds.json is in place, but its folder could not be flushed to the disk,\n"
        "so a crash soon after may undo the change:\n" +
        reasonLine(result.unflushed.strPath, result.unflushed.e);
  if (result.outcome == WriteOutcome::kWritten)
    return (result.strBackup.empty()
                ? std::string()
                : "Note: the earlier sounds.json was kept as " + shownName(result.strBackup) +
                      ".\n" + keepBackupAdvice(result.strBackup, result.fWrittenInPlace)) +
           strLeftover;
  std::string strNote = result.e ? reasonLine(result.strPath, result.e) : std::string();
  strNote += backupAdvice(result.backupFault);
  // Only a folder that refused the rename has the file written in place, and it
  // would refuse the map maker's rename as well; a copy writes into the file.
  if (result.fEarlierOnlyInBackup)
    strNote += "Note: sounds.json was written only in part; the earlier one is in\n" +
               shownName(result.strBackup) + ". Copy it over sounds.json to get it back.\n";
  return strNote + strLeftover;
}
