#include "listing.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

#include "file_identity.h"
#include "find.h"
#include "path_parts.h"
#include "sound_name.h"

namespace {

// One folder still to be looked into, by its path from the listed folder.
struct FolderToWalk {
  std::string strPath;
  size_t cDepth;
};

// Whether path A comes before path B with the separator before every other
// character, so that a folder's own subfolders follow it.
bool comesBefore(const Subfolder& a, const Subfolder& b) {
  const auto key = [](char ch) {
    return ch == kszPathSeparators[0] ? 0 : static_cast<int>(static_cast<unsigned char>(ch)) + 1;
  };
  return std::lexicographical_compare(a.strPath.begin(), a.strPath.end(), b.strPath.begin(),
                                      b.strPath.end(),
                                      [&](char chA, char chB) { return key(chA) < key(chB); });
}

// Looks into the folders below the listed one, the nearer first: each is
// listed once, its sound files counted and its own subfolders taken in turn,
// until kcSubfoldersKept are named or none is left within kcSubfolderDepthMost.
// A folder met again through a link is passed over.
void walkSubfolders(const std::string& strBase, const std::vector<FolderToWalk>& vDirect,
                    ListingReport* pReport) {
  // The folders to look into, the nearer first: a queue read from its front.
  std::vector<FolderToWalk> vToWalk(vDirect);
  const std::string strSep(1, kszPathSeparators[0]);
  std::vector<FileIdentity> vidSeen;
  vidSeen.push_back(identityOf(folderOf(strBase)));
  pReport->cSubfoldersMet = pReport->cSubfolders;
  for (size_t iNext = 0; iNext < vToWalk.size() && pReport->vSubfolders.size() < kcSubfoldersKept;
       ++iNext) {
    const FolderToWalk folder = vToWalk[iNext];
    const std::string strFolder = strBase + folder.strPath + strSep;
    const FileIdentity id = identityOf(strFolder);
    if (std::any_of(vidSeen.begin(), vidSeen.end(),
                    [&](const FileIdentity& idSeen) { return isSameFile(id, idSeen); })) {
      --pReport->cSubfoldersMet;
      continue;
    }
    vidSeen.push_back(id);
    const FoundEntries found = findEntries((strFolder + "*").c_str());
    Subfolder subfolder{folder.strPath, 0, !found.eRead};
    size_t iEntry = 0;
    forEachEntryName(found.mszNames, [&](std::string_view svName) {
      const bool fFolder = found.vfFolders[iEntry++];
      if (svName == "." || svName == "..")
        return;
      if (!fFolder) {
        subfolder.cSounds += hasSoundExtension(svName) ? 1 : 0;
        return;
      }
      ++pReport->cSubfoldersMet;
      if (folder.cDepth < kcSubfolderDepthMost)
        vToWalk.push_back({folder.strPath + strSep + std::string(svName), folder.cDepth + 1});
    });
    pReport->vSubfolders.push_back(std::move(subfolder));
  }
  std::sort(pReport->vSubfolders.begin(), pReport->vSubfolders.end(), comesBefore);
}

}  // namespace

FolderListing listFolderEntries(const char* chFolderpath) {
  FolderListing listing;
  FoundEntries found = findEntries(chFolderpath);
  listing.report.eRead = found.eRead;
  listing.report.strFolder = std::move(found.strFolder);

  // The names that stay are moved up over those that go, inside the platform's
  // own storage: nothing is allocated, and there is no second list of names.
  std::string& mszNames = found.mszNames;
  std::vector<bool>& vfRegular = found.vfRegular;
  const bool fTellsRegular = vfRegular.size() == found.vfFolders.size();
  size_t ichWrite = 0;
  size_t iWrite = 0;
  size_t iEntry = 0;
  // (A vector, which allocates nothing while empty: a listing without
  // subfolders costs nothing more, and runs out of no memory for them.)
  std::vector<FolderToWalk> vSubfolders;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const size_t iRead = iEntry++;
    const bool fFolder = found.vfFolders[iRead];
    // A subdirectory is no sound file. "." and ".." are folders too, but none
    // that the user made: they are left out by name, and not counted.
    if (svName == "." || svName == "..")
      return;
    if (fFolder) {
      ++listing.report.cSubfolders;
      // Only as many as may be named are kept, the rest counted.
      if (vSubfolders.size() < kcSubfoldersKept)
        vSubfolders.push_back({std::string(svName), 1});
      return;
    }
    // The place written to never lies after the name read, so a forward copy is safe.
    std::copy(svName.begin(), svName.end(), mszNames.begin() + static_cast<ptrdiff_t>(ichWrite));
    ichWrite += svName.size();
    mszNames[ichWrite++] = '\0';
    if (fTellsRegular)
      vfRegular[iWrite] = vfRegular[iRead];
    ++iWrite;
  });
  mszNames.resize(ichWrite);
  listing.mszNames = std::move(mszNames);
  if (fTellsRegular) {
    vfRegular.resize(iWrite);
    listing.vfRegular = std::move(vfRegular);
  }
  // The walk is for the report alone: memory that runs out on the way ends it
  // with the folders named so far, never the listing.
  if (!vSubfolders.empty()) {
    try {
      walkSubfolders(splitPath(chFolderpath).strFolder, vSubfolders, &listing.report);
    } catch (const std::bad_alloc&) {
      listing.report.cSubfoldersMet =
          std::max(listing.report.cSubfoldersMet, listing.report.cSubfolders);
    }
  }
  return listing;
}
