// Kestrimo: asks for the folder that holds a map's sound files and writes a
// sounds.json that names each of them, for a Minecraft resource pack.

#include <iostream>
#include <string>
#include <utility>

#include "console.h"
#include "document.h"
#include "reasons.h"
#include "run_facts.h"
#include "run_texts.h"
#include "writer.h"

namespace {

// An error ends the run with nothing changed on disk, but stays on the screen
// until a key is pressed: a window opened by a double-click would close at once.
// The reason, if there is one, follows on standard error: which path, and what
// the system said.
int endWithError(const char* szError, const std::string& strReason = std::string()) {
  std::cout << szError << '\n' << std::flush;
  if (!strReason.empty())
    (void)writeErrorText(strReason);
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

  // First the facts: the listing, the sound files, what the typed path names and
  // where the file goes. Then the words, made from them alone. The document
  // needs the listed names alone: it is made while the sound files are read.
  std::string strDocument;
  const RunFacts facts =
      gatherRunFacts(strFolderpath, fTooLong, [&strDocument](const PackedNames& mszNames) {
        strDocument = buildSoundDefinitions(mszNames);
      });
  if (facts.pListing->report.eRead)
    return endWithError("Error reading the sound folder",
                        reasonLine(facts.pListing->report.strFolder, facts.pListing->report.eRead));
  const RunTexts texts = makeRunTexts(facts, std::move(strDocument));
  if (texts.e)
    return endWithError("Error writing file for output",
                        reasonLine(pathInWorkingDirectory("sounds.json"), texts.e));

  // Another run in this folder may be replacing sounds.json: this one waits for
  // it, and says so where the wait is long enough to be seen.
  const WriteResult written = writeSoundDefinitions(texts.strDocument, [] {
    std::cout << "Waiting for another Kestrimo run in this folder...\n" << std::flush;
  });
  switch (written.outcome) {
    case WriteOutcome::kOpenFailed:
      return endWithError("Error opening file for output", noteAfterWrite(written));
    case WriteOutcome::kWriteFailed:
      return endWithError("Error writing file for output", noteAfterWrite(written));
    case WriteOutcome::kWritten: break;
  }
  // The file is written: a closed pipe may lose what is said of it, but must not
  // end the run by a signal. What standard error cannot take is lost; there is
  // nowhere left to say so.
  ignoreClosedPipes();

  // What the game will make of the file goes to standard error, after the written
  // text and before what follows, so that the two keep their order on a console.
  // A file that was not written has nothing to warn about.
  const std::string strNotes = texts.strWarnings + noteAfterWrite(written) + texts.strSummary;
  if (!strNotes.empty()) {
    std::cout << std::flush;
    (void)writeErrorText(strNotes);
  }

  std::cout << std::flush;
  const std::error_code eSaid = writeOutputText("\nFile created!\n" + texts.strLookFor +
                                                "Thanks for using Orvandel's Kestrimo!\n"
                                                "Good luck with your map!\n"
                                                "\n");
  // A script that reads the output (or the status alone) must not take a run
  // that could not say "File created!" for one that did; standard error, where
  // it works, tells the map maker that the file is there all the same.
  if (eSaid) {
    (void)writeErrorText("sounds.json was written, but \"File created!\" could not be shown.\n" +
                         reasonLine("standard output", eSaid));
    pauseConsole();
    return -1;
  }
  pauseConsole();
  // A file of the program's own left behind, or a folder not flushed, which the
  // notes name, is no clean end.
  return written.leftover.e || written.unflushed.e ? -1 : 0;
}
