#include "copies.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "file_content.h"
#include "find.h"
#include "sound_name.h"

namespace {

// Whether the file of name A rather than that of name B stays of two with the
// same content: a name the game takes, else the shorter name, else the first.
bool staysBefore(std::string_view svA, std::string_view svB) {
  const bool fSafeA = isGameSafeSound(svA);
  const bool fSafeB = isGameSafeSound(svB);
  if (fSafeA != fSafeB)
    return fSafeA;
  if (svA.size() != svB.size())
    return svA.size() < svB.size();
  return std::less<const char*>()(svA.data(), svB.data());
}

}  // namespace

std::vector<uint64_t> sizesToMatch(const std::string& strFolderpath,
                                   const std::vector<std::string_view>& vsvRenamed) {
  const std::string strPrefix = folderPartOf(strFolderpath);
  std::vector<uint64_t> vcb;
  for (const std::string_view svName : vsvRenamed) {
    const int64_t cb = regularFileSize(strPrefix + std::string(svName));
    if (cb > 0)
      vcb.push_back(static_cast<uint64_t>(cb));
  }
  std::sort(vcb.begin(), vcb.end());
  vcb.erase(std::unique(vcb.begin(), vcb.end()), vcb.end());
  return vcb;
}

Copies lookForCopies(const std::string& strFolderpath, const PackedNames& mszNames,
                     const std::vector<std::string_view>& vsvRenamed, const SoundLooks* pLooks) {
  if (vsvRenamed.empty())
    return Copies();

  // The folder that the listing looked in, to be put before each name.
  const std::string strPrefix = folderPartOf(strFolderpath);
  std::string strPath;
  const auto pathOf = [&](std::string_view svName) -> const std::string& {
    strPath.assign(strPrefix);
    strPath.append(svName);
    return strPath;
  };
  // An empty file is the same as every other empty file, and a copy of none.
  std::unordered_map<int64_t, std::vector<size_t>> mapRenamedBySize;
  for (size_t i = 0; i < vsvRenamed.size(); ++i) {
    const int64_t cb = regularFileSize(pathOf(vsvRenamed[i]));
    if (cb > 0)
      mapRenamedBySize[cb].push_back(i);
  }
  if (mapRenamedBySize.empty())
    return Copies();

  // For each renamed file, the listed files with its content.
  std::vector<std::vector<std::string_view>> vvsvSame(vsvRenamed.size());
  std::string strOther;
  uint32_t iName = 0;
  size_t iWanted = 0;
  // Whether the name's file was read with the sounds and found of another size
  // than every renamed file: then it is asked about no more.
  const auto isReadAndOfOtherSize = [&](uint32_t i) {
    if (pLooks == nullptr || i >= pLooks->vLooks.size() ||
        pLooks->vLooks[i].outcome == SoundLookOutcome::kNotLooked)
      return false;
    const std::vector<uint32_t>& vi = pLooks->viWantedSize;
    while (iWanted < vi.size() && vi[iWanted] < i)
      ++iWanted;
    return iWanted == vi.size() || vi[iWanted] != i;
  };
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const uint32_t iPlace = iName++;
    if (isSystemFile(svName) || isReadAndOfOtherSize(iPlace))
      return;
    const auto it = mapRenamedBySize.find(regularFileSize(pathOf(svName)));
    if (it == mapRenamedBySize.end())
      return;
    strOther = strPath;
    for (const size_t i : it->second) {
      if (vsvRenamed[i].data() != svName.data() && haveSameContent(pathOf(vsvRenamed[i]), strOther))
        vvsvSame[i].push_back(svName);
    }
  });

  Copies copies;
  for (size_t i = 0; i < vsvRenamed.size(); ++i) {
    if (vvsvSame[i].empty())
      continue;
    const std::string_view svStays =
        *std::min_element(vvsvSame[i].begin(), vvsvSame[i].end(), staysBefore);
    if (staysBefore(svStays, vsvRenamed[i]))
      copies.push_back({std::string(vsvRenamed[i]), std::string(svStays)});
  }
  return copies;
}

const CopyOf* findCopy(const Copies& copies, std::string_view svName) {
  // Only names that a warning shows are looked into, so there are few copies.
  const auto it = std::find_if(copies.begin(), copies.end(),
                               [&](const CopyOf& copy) { return copy.strCopy == svName; });
  return it != copies.end() ? &*it : nullptr;
}
