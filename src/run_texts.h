// The words of one run, made from its facts alone (run_facts.h): no file is
// read and nothing is asked of the system, so every text can be checked
// against facts made by hand.
#ifndef KESTRIMO_RUN_TEXTS_H_
#define KESTRIMO_RUN_TEXTS_H_

#include <string>
#include <system_error>

#include "run_facts.h"

// What the run writes and shows besides its fixed texts.
struct RunTexts {
  std::string strDocument;
  std::string strWarnings;  // what the game will make of the file, for standard error
  std::string strLookFor;   // the closing line that says where the file went
  // The closing block of standard error, after the warnings and the writer's
  // notes; empty when nothing was warned about. It says that the game drops
  // the whole file whenever a key of the document is one that it refuses.
  std::string strSummary;
  // The memory ran out, here or while the facts were gathered; then the texts
  // are empty.
  std::error_code e;
};

// All of it is made before sounds.json is touched, so that a folder too big for
// the memory left ends the run with the earlier file as it was, and not half-way.
// strDocument is the document of facts.pListing (buildSoundDefinitions), made
// while the facts were gathered; it becomes the texts' own.
RunTexts makeRunTexts(const RunFacts& facts, std::string strDocument);

// The same, the document made here.
RunTexts makeRunTexts(const RunFacts& facts);

#endif  // KESTRIMO_RUN_TEXTS_H_
