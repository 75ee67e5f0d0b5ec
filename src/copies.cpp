#include "copies.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "file_content.h"
#include "find.h"
#include "path_parts.h"
#include "sound_name.h"
#include "soundfile.h"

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

// A checksum of the file's bytes (64-bit FNV-1a), to tell files of one size
// apart before they are compared; 0 for a file that could not be read whole,
// which the comparison then tells.
uint64_t contentChecksum(const std::string& strPath, std::vector<char>* pvchBuffer) {
  uint64_t u = 0xcbf29ce484222325u;
  const SoundFileOutcome outcome =
      readSoundFile(strPath, pvchBuffer->data(), pvchBuffer->size(), [&](std::string_view sv) {
        for (const char ch : sv)
          u = (u ^ static_cast<unsigned char>(ch)) * 0x100000001b3u;
        return true;
      });
  return outcome.read == SoundFileRead::kRead ? u : 0;
}

}  // namespace

std::vector<uint64_t> sizesToMatch(const std::string& strFolderpath,
                                   const std::vector<std::string_view>& vsvRenamed) {
  const std::string strPrefix = splitPath(strFolderpath).strFolder;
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
  const std::string strPrefix = splitPath(strFolderpath).strFolder;
  std::string strPath;
  const auto pathOf = [&](std::string_view svName) -> const std::string& {
    strPath.assign(strPrefix);
    strPath.append(svName);
    return strPath;
  };
  // An empty file is the same as every other empty file, and a copy of none.
  std::unordered_set<int64_t> setRenamedSizes;
  for (const std::string_view svRenamed : vsvRenamed) {
    const int64_t cb = regularFileSize(pathOf(svRenamed));
    if (cb > 0)
      setRenamedSizes.insert(cb);
  }
  if (setRenamedSizes.empty())
    return Copies();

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
  // The listed files of each size that a renamed file has, in list order.
  std::unordered_map<int64_t, std::vector<std::string_view>> mapListedBySize;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const uint32_t iPlace = iName++;
    if (isSystemFile(svName) || isReadAndOfOtherSize(iPlace))
      return;
    const int64_t cb = regularFileSize(pathOf(svName));
    if (setRenamedSizes.count(cb) > 0)
      mapListedBySize[cb].push_back(svName);
  });

  // The files of one content, by the place of their names' bytes: each file
  // is compared with the first file of each group of its size (and, among many
  // of one size, of its checksum) until one holds the same bytes, so that a
  // thousand files of one size cost a thousand comparisons, not a million.
  std::unordered_map<const char*, size_t> mapGroupOf;
  std::vector<std::vector<std::string_view>> vvsvGroups;
  std::vector<char> vchBuffer;
  for (const auto& [cb, vsvListed] : mapListedBySize) {
    if (vsvListed.size() < 2)
      continue;
    // Many files of one size are told apart by a checksum of their bytes
    // first, each file read once; the comparison then only confirms.
    std::vector<uint64_t> vuSums(vsvListed.size(), 0);
    if (vsvListed.size() > 2) {
      vchBuffer.resize(1 << 16);
      for (size_t i = 0; i < vsvListed.size(); ++i)
        vuSums[i] = contentChecksum(pathOf(vsvListed[i]), &vchBuffer);
    }
    std::unordered_map<uint64_t, std::vector<size_t>> mapGroupsOfSum;
    for (size_t i = 0; i < vsvListed.size(); ++i) {
      std::vector<size_t>& viGroups = mapGroupsOfSum[vuSums[i]];
      strOther = pathOf(vsvListed[i]);
      const auto itGroup = std::find_if(viGroups.begin(), viGroups.end(), [&](size_t iGroup) {
        return haveSameContent(pathOf(vvsvGroups[iGroup].front()), strOther);
      });
      size_t iGroup;
      if (itGroup != viGroups.end()) {
        iGroup = *itGroup;
      } else {
        iGroup = vvsvGroups.size();
        vvsvGroups.emplace_back();
        viGroups.push_back(iGroup);
      }
      vvsvGroups[iGroup].push_back(vsvListed[i]);
      mapGroupOf[vsvListed[i].data()] = iGroup;
    }
  }

  Copies copies;
  for (const std::string_view svRenamed : vsvRenamed) {
    const auto itGroup = mapGroupOf.find(svRenamed.data());
    if (itGroup == mapGroupOf.end())
      continue;
    // The file that stays of those with the same content, the renamed one aside.
    const std::vector<std::string_view>& vsvGroup = vvsvGroups[itGroup->second];
    const std::string_view* psvStays = nullptr;
    for (const std::string_view& svOther : vsvGroup) {
      if (svOther.data() != svRenamed.data() &&
          (psvStays == nullptr || staysBefore(svOther, *psvStays)))
        psvStays = &svOther;
    }
    if (psvStays != nullptr && staysBefore(*psvStays, svRenamed))
      copies.push_back({std::string(svRenamed), std::string(*psvStays)});
  }
  return copies;
}

const CopyOf* findCopy(const Copies& copies, std::string_view svName) {
  // Only names that a warning shows are looked into, so there are few copies.
  const auto it = std::find_if(copies.begin(), copies.end(),
                               [&](const CopyOf& copy) { return copy.strCopy == svName; });
  return it != copies.end() ? &*it : nullptr;
}
