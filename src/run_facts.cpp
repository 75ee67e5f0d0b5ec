#include "run_facts.h"

#include <new>

#include "console.h"

RunFacts gatherRunFacts(const std::string& strFolderpath, bool fTooLong) {
  RunFacts facts;
  if (!fTooLong)
    facts.listing = listFolderEntries(strFolderpath + "*");
  if (facts.listing.report.eRead)
    return facts;
  try {
    facts.looks = lookIntoSoundFiles(strFolderpath, facts.listing.mszNames);
    facts.typed = lookAtTypedPath(strFolderpath, fTooLong, !facts.listing.mszNames.empty());
    facts.strOutputAway = outputFolderAwayFromProgram();
  } catch (const std::bad_alloc&) {
    facts.e = std::make_error_code(std::errc::not_enough_memory);
  }
  return facts;
}
