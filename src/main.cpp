// Kestrimo: asks for the folder that holds a map's sound files and writes a
// sounds.json that names each of them, for a Minecraft resource pack.

#include <iostream>
#include <string>

#include "console.h"
#include "document.h"
#include "listing.h"
#include "reasons.h"
#include "sound_warnings.h"
#include "warnings.h"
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
  const EntryNames& mszNames = listing.mszNames;
  const ListingReport& report = listing.report;
  if (report.eRead)
    return endWithError("Error reading the sound folder",
                        reasonLine(report.strFolder, report.eRead));
  const std::string strText = buildSoundDefinitions(mszNames);

  const WriteResult written = writeSoundDefinitions(strText);

  // What the game will make of the file goes to standard error, after the written
  // text and before what follows, so that the two keep their order on a console.
  std::string strWarnings = warnAboutNames(mszNames);
  strWarnings += warnAboutSoundFiles(mszNames, lookIntoSoundFiles(strFolderpath, mszNames));
  if (mszNames.empty())
    strWarnings +=
        warnAboutEmptyListing(strFolderpath, fTooLong, report, lookUpTypedPath(strFolderpath));
  if (written.outcome == WriteOutcome::kWritten)
    strWarnings += noteWhereWritten(outputFolderAwayFromProgram()) + noteAfterWrite(written);
  if (!strWarnings.empty()) {
    std::cout << std::flush;
    writeErrorText(strWarnings);
  }

  switch (written.outcome) {
    case WriteOutcome::kOpenFailed:
      return endWithError("Error opening file for output", noteAfterWrite(written));
    case WriteOutcome::kWriteFailed:
      return endWithError("Error writing file for output", noteAfterWrite(written));
    case WriteOutcome::kWritten: break;
  }

  std::cout << "\n"
               "File created!\n"
               "Look for \"sounds.json\" in the folder where this program is located.\n"
               "Thanks for using Orvandel's Kestrimo!\n"
               "Good luck with your map!\n"
               "\n"
            << std::flush;
  pauseConsole();
  return 0;
}
