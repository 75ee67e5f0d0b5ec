// Kestrimo: asks for the folder that holds a map's sound files and writes a
// sounds.json that names each of them, for a Minecraft resource pack.

#include <iostream>
#include <new>
#include <string>
#include <system_error>

#include "console.h"
#include "document.h"
#include "listing.h"
#include "name_warnings.h"
#include "reasons.h"
#include "sound_warnings.h"
#include "typed_path.h"
#include "warn_summary.h"
#include "warning_text.h"
#include "writer.h"

namespace {

// An error ends the run with nothing changed on disk, but stays on the screen
// until a key is pressed: a window opened by a double-click would close at once.
// The reason, if there is one, follows on standard error: which path, and what
// the system said.
int endWithError(const char* szError, const std::string& strReason = std::string()) {
  std::cout << szError << '\n' << std::flush;
  if (!strReason.empty())
    writeErrorText(strReason);
  pauseConsole();
  return -1;
}

// What the run writes and shows besides its fixed texts.
struct RunTexts {
  std::string strDocument;
  std::string strWarnings;  // what the game will make of the file, for standard error
  std::string strLookFor;   // the closing line that says where the file went
  WarnCounts counts;        // what the warnings found, for the summary that ends them
  bool fMade = false;       // false: the memory ran out
};

// All of it is made before sounds.json is touched, so that a folder too big for
// the memory left ends the run with the earlier file as it was, and not half-way.
RunTexts makeRunTexts(const std::string& strFolderpath, bool fTooLong,
                      const FolderListing& listing) {
  RunTexts texts;
  try {
    const EntryNames& mszNames = listing.mszNames;
    texts.strDocument = buildSoundDefinitions(mszNames);
    const NameWarnings names = warnAboutNames(mszNames, lookForCopies(strFolderpath, mszNames));
    // The files that the sound warnings find the game will not play are to be
    // added to counts.cNotPlayed here.
    texts.counts = names.counts;
    texts.strWarnings =
        names.strText + warnAboutSoundFiles(mszNames, lookIntoSoundFiles(strFolderpath, mszNames)) +
        warnAboutTypedPath(strFolderpath, fTooLong, !mszNames.empty(), listing.report);
    // Double-clicked, the program runs in its own folder, and the line says so;
    // started from anywhere else, it names the folder where the file goes.
    const std::string strAway = outputFolderAwayFromProgram();
    texts.strLookFor =
        strAway.empty() ? "Look for \"sounds.json\" in the folder where this program is located.\n"
                        : "Look for \"sounds.json\" in " + shownName(strAway) + ".\n";
    texts.fMade = true;
  } catch (const std::bad_alloc&) {
    texts = RunTexts();
  }
  return texts;
}

}  // namespace

int main() {
  std::cout << "Welcome to Orvandel's Kestrimo for Map Makers!\n"
               "Input the folder path of the directory where your sound files are stored.\n"
               "E.g. C:\\Users\\Pellory\\Documents\\Minecraft\\Sounds\\\n"
            << std::flush;

  // At end of input the path stays empty, and the working directory is listed.
  const TypedLine typed = readTypedLine();
  std::cout << '\n' << std::flush;
  if (typed.outcome == LineOutcome::kReadFailed)
    return endWithError("Error reading input", reasonLine("standard input", typed.eRead));
  const std::string& strFolderpath = typed.strLine;
  const bool fTooLong = typed.outcome == LineOutcome::kTooLong;

  // A line too long to name a folder lists nothing, as a folder that is not there.
  const std::string chFolderpath = strFolderpath + "*";
  const FolderListing listing = fTooLong ? FolderListing() : listFolderEntries(chFolderpath);
  if (listing.report.eRead)
    return endWithError("Error reading the sound folder",
                        reasonLine(listing.report.strFolder, listing.report.eRead));

  const RunTexts texts = makeRunTexts(strFolderpath, fTooLong, listing);
  if (!texts.fMade)
    return endWithError(
        "Error writing file for output",
        reasonLine("sounds.json", std::make_error_code(std::errc::not_enough_memory)));

  const WriteResult written = writeSoundDefinitions(texts.strDocument);
  switch (written.outcome) {
    case WriteOutcome::kOpenFailed:
      return endWithError("Error opening file for output", noteAfterWrite(written));
    case WriteOutcome::kWriteFailed:
      return endWithError("Error writing file for output", noteAfterWrite(written));
    case WriteOutcome::kWritten: break;
  }

  // What the game will make of the file goes to standard error, after the written
  // text and before what follows, so that the two keep their order on a console.
  // A file that was not written has nothing to warn about.
  std::string strNotes = texts.strWarnings + noteAfterWrite(written);
  strNotes += warnSummary(texts.counts, hasWarning(strNotes));
  if (!strNotes.empty()) {
    std::cout << std::flush;
    writeErrorText(strNotes);
  }

  std::cout << std::flush;
  writeOutputText("\nFile created!\n" + texts.strLookFor +
                  "Thanks for using Orvandel's Kestrimo!\n"
                  "Good luck with your map!\n"
                  "\n");
  pauseConsole();
  return 0;
}
