#include "listing.h"

#include <new>

#include "find.h"

namespace {

// Appends the names of the open listing, from the record it holds on.
void gatherNames(FindListing* pListing, FindRecord* pRecord, EntryNames* pmszNames,
                 ListingReport* pReport) {
  do {
    // A subdirectory is no sound file; "." and ".." are directories too, but they
    // are told by name as well, since a drive's root lists neither.
    if (pRecord->svFileName == "." || pRecord->svFileName == "..")
      continue;
    if (pRecord->fDirectory) {
      ++pReport->cSubfolders;
      continue;
    }
    pmszNames->append(pRecord->svFileName);
    *pmszNames += '\0';
  } while (findNextEntry(pListing, pRecord, &pReport->fReadFailed));
}

}  // namespace

EntryNames listFolderEntries(const std::string& chFolderpath, ListingReport* pReport) {
  ListingReport report;
  EntryNames mszNames;
  // The platform takes the pattern as a zero-terminated string: a NUL that was
  // typed or piped in would cut it short and list a folder nobody named.
  FindRecord record;
  FindListing* pListing = nullptr;
  try {
    if (chFolderpath.find('\0') == std::string::npos)
      pListing = findFirstEntry(chFolderpath, &record, &report.fReadFailed);
    if (pListing != nullptr)
      gatherNames(pListing, &record, &mszNames, &report);
  } catch (const std::bad_alloc&) {
    // A folder too big for the memory left is one that could not be read. The
    // platform's own first call cleans up after itself; the listing is closed here.
    report.fReadFailed = true;
  }
  if (pListing != nullptr)
    findCloseListing(pListing);
  if (pReport != nullptr)
    *pReport = report;
  return mszNames;
}
