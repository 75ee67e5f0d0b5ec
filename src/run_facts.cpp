#include "run_facts.h"

#include <new>

#include "console.h"
#include "warn_names.h"

RunFacts gatherRunFacts(const std::string& strFolderpath, bool fTooLong) {
  RunFacts facts;
  // The search pattern, formed once. The platform takes it as a zero-terminated
  // string: a NUL that was typed or piped in would cut it short and list a
  // folder nobody named.
  const std::string strPattern = strFolderpath + "*";
  const char* const chFolderpath = strPattern.c_str();
  if (!fTooLong && strFolderpath.find('\0') == std::string::npos)
    facts.listing = listFolderEntries(chFolderpath);
  if (facts.listing.report.eRead)
    return facts;
  try {
    facts.looks = lookIntoSoundFiles(strFolderpath, facts.listing.mszNames);
    // Only the files that a warning would rename are looked into for copies.
    facts.copies = lookForCopies(strFolderpath, facts.listing.mszNames,
                                 namesToRename(sortNames(facts.listing.mszNames)));
    facts.typed = lookAtTypedPath(strFolderpath, fTooLong, !facts.listing.mszNames.empty());
    facts.strOutputAway = outputFolderAwayFromProgram();
  } catch (const std::bad_alloc&) {
    facts.e = std::make_error_code(std::errc::not_enough_memory);
  }
  return facts;
}
