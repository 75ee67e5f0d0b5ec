// The find-file operations on POSIX systems, from opendir and readdir.
//
// The whole folder is read when the listing opens and handed out in byte order,
// so that the same folder gives the same sounds.json on every run and machine;
// the order that readdir gives depends on the file system and its history.

#include <dirent.h>
#include <errno.h>
#include <stdint.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "find.h"
#include "name_sort.h"
#include "wildcard.h"

namespace {

// A huge folder holds a million of these, so they are kept small.
struct Entry {
  size_t ichName;    // offset of the name in the listing's name storage
  uint32_t cchName;  // no file system allows names near 4 GiB
  bool fDirectory;
  uint64_t uChunk;  // for sortByName
};

bool isDirectoryEntry(DIR* pDir, const dirent* pDirent) {
  if (pDirent->d_type != DT_UNKNOWN && pDirent->d_type != DT_LNK)
    return pDirent->d_type == DT_DIR;
  // The file system did not say, or the entry is a link: ask for what it leads
  // to. A link to a folder is passed over like the folder; a broken link is
  // listed like a file.
  struct stat st;
  return fstatat(dirfd(pDir), pDirent->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

struct FindListing {
  std::string strNames;
  std::vector<Entry> vEntries;
  size_t iNext = 0;
};

namespace {

void fillRecord(FindListing* pListing, FindRecord* pRecord) {
  const Entry& entry = pListing->vEntries[pListing->iNext++];
  pRecord->svFileName = std::string_view(pListing->strNames).substr(entry.ichName, entry.cchName);
  pRecord->fDirectory = entry.fDirectory;
}

}  // namespace

FindListing* findFirstEntry(const std::string& strPattern, FindRecord* pRecord) {
  // Only "/" separates: a backslash is an ordinary character in a POSIX name.
  const size_t ichSlash = strPattern.rfind('/');
  const std::string strFolder =
      ichSlash == std::string::npos ? std::string(".") : strPattern.substr(0, ichSlash + 1);
  const std::string_view svWildcard =
      ichSlash == std::string::npos ? std::string_view(strPattern)
                                    : std::string_view(strPattern).substr(ichSlash + 1);

  DIR* pDir = opendir(strFolder.c_str());
  if (pDir == nullptr)
    return nullptr;
  FindListing* pListing = new FindListing;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells
    // them apart. Either way the listing ends with what was gathered.
    errno = 0;
    const dirent* pDirent = readdir(pDir);
    if (pDirent == nullptr)
      break;
    const std::string_view svName = pDirent->d_name;
    if (!matchesWildcard(svWildcard, svName))
      continue;
    pListing->vEntries.push_back({pListing->strNames.size(), static_cast<uint32_t>(svName.size()),
                                  isDirectoryEntry(pDir, pDirent), 0});
    pListing->strNames.append(svName);
  }
  closedir(pDir);

  if (pListing->vEntries.empty()) {
    delete pListing;
    return nullptr;
  }
  Entry* const pEntries = pListing->vEntries.data();
  sortByName(pListing->strNames, pEntries, pEntries + pListing->vEntries.size());
  fillRecord(pListing, pRecord);
  return pListing;
}

bool findNextEntry(FindListing* pListing, FindRecord* pRecord) {
  if (pListing->iNext == pListing->vEntries.size())
    return false;
  fillRecord(pListing, pRecord);
  return true;
}

void findCloseListing(FindListing* pListing) {
  delete pListing;
}
