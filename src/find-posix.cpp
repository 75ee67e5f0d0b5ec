// The find-file operations on POSIX systems, from opendir and readdir.
//
// The whole folder is read when the listing opens and handed out in byte order,
// so that the same folder gives the same sounds.json on every run and machine;
// the order that readdir gives depends on the file system and its history.

#include <dirent.h>
#include <errno.h>
#include <stdint.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>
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

// False when the entry's kind could not be told.
bool isDirectoryEntry(DIR* pDir, const dirent* pDirent, bool* pfDirectory) {
  if (pDirent->d_type != DT_UNKNOWN && pDirent->d_type != DT_LNK) {
    *pfDirectory = pDirent->d_type == DT_DIR;
    return true;
  }
  // The file system did not say, or the entry is a link: ask for what it leads
  // to. A link to a folder is passed over like the folder; a broken link, or one
  // in a loop, is listed like a file. Any other failure leaves the kind unknown,
  // and a folder listed as a sound would be as wrong as a sound left out.
  struct stat st;
  if (fstatat(dirfd(pDir), pDirent->d_name, &st, 0) == 0) {
    *pfDirectory = S_ISDIR(st.st_mode);
    return true;
  }
  *pfDirectory = false;
  return errno == ENOENT || errno == ELOOP;
}

}  // namespace

struct FindListing {
  std::string strNames;
  std::vector<Entry> vEntries;
  size_t iNext = 0;
};

namespace {

// Room for the folder's names and entries at once, as far as its size tells: a
// listing that grows by doubling writes a huge folder's names twice over, and
// touches twice the memory. Most file systems give a folder a size that grows with
// its names (ext4: one record of 12 bytes or more each); reserved room that goes
// unused costs address space only. The hint is capped, so that a file system that
// reports something else costs at most that.
void reserveForFolder(DIR* pDir, FindListing* pListing) {
  constexpr off_t kcbMostReserved = off_t{64} << 20;
  struct stat st;
  if (fstat(dirfd(pDir), &st) != 0 || st.st_size <= 0)
    return;
  const size_t cbHint = static_cast<size_t>(std::min(st.st_size, kcbMostReserved));
  pListing->strNames.reserve(cbHint);
  pListing->vEntries.reserve(cbHint / 12);
}

void fillRecord(FindListing* pListing, FindRecord* pRecord) {
  const Entry& entry = pListing->vEntries[pListing->iNext++];
  pRecord->svFileName = std::string_view(pListing->strNames).substr(entry.ichName, entry.cchName);
  pRecord->fDirectory = entry.fDirectory;
}

// Reads the entries of the folder that the wildcard matches into the listing.
void gatherEntries(DIR* pDir, std::string_view svWildcard, FindListing* pListing, bool* pfFailed) {
  reserveForFolder(pDir, pListing);
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells
    // them apart.
    errno = 0;
    const dirent* pDirent = readdir(pDir);
    if (pDirent == nullptr) {
      *pfFailed = errno != 0;
      return;
    }
    const std::string_view svName = pDirent->d_name;
    if (!matchesWildcard(svWildcard, svName))
      continue;
    bool fDirectory = false;
    if (!isDirectoryEntry(pDir, pDirent, &fDirectory)) {
      *pfFailed = true;
      return;
    }
    pListing->vEntries.push_back(
        {pListing->strNames.size(), static_cast<uint32_t>(svName.size()), fDirectory, 0});
    pListing->strNames.append(svName);
  }
}

}  // namespace

FindListing* findFirstEntry(const std::string& strPattern, FindRecord* pRecord, bool* pfFailed) {
  // Only "/" separates: a backslash is an ordinary character in a POSIX name.
  const size_t ichSlash = strPattern.rfind('/');
  const std::string strFolder =
      ichSlash == std::string::npos ? std::string(".") : strPattern.substr(0, ichSlash + 1);
  const std::string_view svWildcard = ichSlash == std::string::npos
                                          ? std::string_view(strPattern)
                                          : std::string_view(strPattern).substr(ichSlash + 1);

  *pfFailed = false;
  DIR* pDir = opendir(strFolder.c_str());
  if (pDir == nullptr) {
    // A folder that is not there, or a path that cannot name one, simply matches
    // nothing; a folder that is there but cannot be read is a failure.
    *pfFailed = errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
    return nullptr;
  }
  FindListing* pListing = new (std::nothrow) FindListing;
  if (pListing == nullptr) {
    closedir(pDir);
    *pfFailed = true;
    return nullptr;
  }
  try {
    gatherEntries(pDir, svWildcard, pListing, pfFailed);
  } catch (const std::bad_alloc&) {
    // A folder too big for the memory left is one that could not be read.
    *pfFailed = true;
  }
  closedir(pDir);

  if (pListing->vEntries.empty() || *pfFailed) {
    delete pListing;
    return nullptr;
  }
  Entry* const pEntries = pListing->vEntries.data();
  sortByName(pListing->strNames, pEntries, pEntries + pListing->vEntries.size());
  fillRecord(pListing, pRecord);
  return pListing;
}

bool findNextEntry(FindListing* pListing, FindRecord* pRecord, bool*) {
  if (pListing->iNext == pListing->vEntries.size())
    return false;
  fillRecord(pListing, pRecord);
  return true;
}

void findCloseListing(FindListing* pListing) {
  delete pListing;
}

bool findIsFolder(const std::string& strPath) {
  struct stat st;
  return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char kszPathSeparators[] = "/";
