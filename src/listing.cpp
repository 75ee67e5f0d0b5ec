#include "listing.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "find.h"

FolderListing listFolderEntries(const char* chFolderpath) {
  FolderListing listing;
  FoundEntries found = findEntries(chFolderpath);
  listing.report.eRead = found.eRead;
  listing.report.strFolder = std::move(found.strFolder);

  // The names that stay are moved up over those that go, inside the platform's
  // own storage: nothing is allocated, and there is no second list of names.
  std::string& mszNames = found.mszNames;
  size_t ichWrite = 0;
  size_t iEntry = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const bool fFolder = found.vfFolders[iEntry++];
    // A subdirectory is no sound file. "." and ".." are folders too, but none
    // that the user made: they are left out by name, and not counted.
    if (svName == "." || svName == "..")
      return;
    if (fFolder) {
      if (listing.report.cSubfolders++ < kcSubfoldersKept)
        listing.report.vstrSubfolders.emplace_back(svName);
      return;
    }
    // The place written to never lies after the name read, so a forward copy is safe.
    std::copy(svName.begin(), svName.end(), mszNames.begin() + static_cast<ptrdiff_t>(ichWrite));
    ichWrite += svName.size();
    mszNames[ichWrite++] = '\0';
  });
  mszNames.resize(ichWrite);
  listing.mszNames = std::move(mszNames);
  return listing;
}

std::string folderPartOf(const std::string& strPath) {
  const size_t ich = strPath.find_last_of(kszPathSeparators);
  return ich == std::string::npos ? std::string() : strPath.substr(0, ich + 1);
}
