// Kestrimo: asks for the folder that holds a map's sound files and writes a
// sounds.json that names each of them, for a Minecraft resource pack.

#include <iostream>
#include <string>

#include "console.h"
#include "document.h"
#include "listing.h"
#include "sound_warnings.h"
#include "warnings.h"
#include "writer.h"

namespace {

// An error ends the run with nothing changed on disk, but stays on the screen
// until a key is pressed: a window opened by a double-click would close at once.
// Why it failed follows on standard error, where there is something to say.
int endWithError(const char* szError, const std::string& strNote = std::string()) {
  std::cout << szError << '\n' << std::flush;
  if (!strNote.empty())
    writeErrorText(strNote);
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
  std::string strFolderpath;
  const TypedLine typed = readTypedLine(&strFolderpath);
  std::cout << '\n' << std::flush;
  if (typed == TypedLine::kReadFailed)
    return endWithError("Error reading input");

  // A line too long to name a folder lists nothing, as a folder that is not there.
  const std::string chFolderpath = strFolderpath + "*";
  ListingReport report;
  const EntryNames mszNames =
      typed == TypedLine::kTooLong ? EntryNames() : listFolderEntries(chFolderpath, &report);
  if (report.fReadFailed)
    return endWithError("Error reading the sound folder");
  const std::string strText = buildSoundDefinitions(mszNames);

  const WriteResult written = writeSoundDefinitions(strText);

  // What the game will make of the file goes to standard error, after the written
  // text and before what follows, so that the two keep their order on a console.
  std::string strWarnings = warnAboutNames(mszNames);
  strWarnings += warnAboutSoundFiles(mszNames, lookIntoSoundFiles(strFolderpath, mszNames));
  if (mszNames.empty())
    strWarnings += warnAboutEmptyListing(strFolderpath, typed == TypedLine::kTooLong, report,
                                         lookUpTypedPath(strFolderpath));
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
