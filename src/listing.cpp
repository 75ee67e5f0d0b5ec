#include "listing.h"

#include "find.h"

EntryNames packEntryNames(const std::vector<std::string>& vstrNames) {
  EntryNames mszNames;
  for (const std::string& strName : vstrNames) {
    mszNames += strName;
    mszNames += '\0';
  }
  return mszNames;
}

EntryNames listFolderEntries(const std::string& chFolderpath) {
  EntryNames mszNames;
  // The platform takes the pattern as a zero-terminated string: a NUL that was
  // typed or piped in would cut it short and list a folder nobody named.
  if (chFolderpath.find('\0') != std::string::npos)
    return mszNames;
  FindRecord record;
  FindListing* pListing = findFirstEntry(chFolderpath, &record);
  if (pListing == nullptr)
    return mszNames;
  do {
    // A subdirectory is no sound file; "." and ".." are directories too, but
    // they are told by name as well, since a drive's root lists neither.
    if (record.fDirectory || record.svFileName == "." || record.svFileName == "..")
      continue;
    mszNames.append(record.svFileName);
    mszNames += '\0';
  } while (findNextEntry(pListing, &record));
  findCloseListing(pListing);
  return mszNames;
}
