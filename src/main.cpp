// Kestrimo: asks for the folder that holds a map's sound files and writes a
// sounds.json that names each of them, for a Minecraft resource pack.

#include <iostream>
#include <string>

#include "console.h"
#include "document.h"
#include "listing.h"
#include "name_warnings.h"
#include "typed_path.h"
#include "warning_text.h"
#include "writer.h"

namespace {

// An error ends the run with nothing changed on disk, but stays on the screen
// until a key is pressed: a window opened by a double-click would close at once.
int endWithError(const char* szError) {
  std::cout << szError << '\n' << std::flush;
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

  const WriteOutcome outcome = writeSoundDefinitions(strText);

  // What the game will make of the file goes to standard error, after the written
  // text and before what follows, so that the two keep their order on a console.
  // A file that was not written has nothing to warn about.
  if (outcome == WriteOutcome::kWritten) {
    const std::string strWarnings =
        warnAboutNames(mszNames) +
        warnAboutTypedPath(strFolderpath, typed == TypedLine::kTooLong, !mszNames.empty(), report);
    if (!strWarnings.empty()) {
      std::cout << std::flush;
      writeErrorText(strWarnings);
    }
  }

  switch (outcome) {
    case WriteOutcome::kOpenFailed: return endWithError("Error opening file for output");
    case WriteOutcome::kWriteFailed: return endWithError("Error writing file for output");
    case WriteOutcome::kWritten: break;
  }

  // Double-clicked, the program runs in its own folder, and the line says so;
  // started from anywhere else, it names the folder where the file went.
  const std::string strAway = outputFolderAwayFromProgram();
  const std::string strLookFor =
      strAway.empty() ? "Look for \"sounds.json\" in the folder where this program is located.\n"
                      : "Look for \"sounds.json\" in " + shownName(strAway) + ".\n";
  std::cout << std::flush;
  writeOutputText("\nFile created!\n" + strLookFor +
                  "Thanks for using Orvandel's Kestrimo!\n"
                  "Good luck with your map!\n"
                  "\n");
  pauseConsole();
  return 0;
}
