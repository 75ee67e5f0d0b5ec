// The folder listing on POSIX systems, from opendir and readdir.
//
// The whole folder is read and then handed out in byte order, so that the same
// folder gives the same sounds.json on every run and machine; the order that
// readdir gives depends on the file system and its history.

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "error_code.h"
#include "file_identity.h"
#include "find.h"
#include "name_sort.h"
#include "path_parts.h"
#include "wildcard.h"

namespace {

// A huge folder holds a million of these, so they are kept small.
struct Entry {
  size_t ichName;    // offset of the name in the names read
  uint32_t cchName;  // no file system allows names near 4 GiB
  bool fFolder;
  bool fRegular;    // as the entry itself says
  uint64_t uChunk;  // for sortByName
};

// Whether the entry leads to a folder. The file system says so in the entry
// itself, but for a link, or where it does not say: then the listing asks for
// what the entry leads to. A link to a folder is passed over like the folder.
// A link that leads nowhere the listing can look (a broken link, one in a loop,
// one whose path runs through a file, a component too long, a folder this user
// may not enter) is listed like a file: the entry is there, and a folder that
// could be read must be listed whatever its entries lead to.
bool leadsToFolder(DIR* pDir, const dirent* pDirent) {
  if (pDirent->d_type != DT_UNKNOWN && pDirent->d_type != DT_LNK)
    return pDirent->d_type == DT_DIR;
  struct stat st;
  return fstatat(dirfd(pDir), pDirent->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Room for the folder's names and entries at once, as far as its size tells: a
// listing that grows by doubling writes a huge folder's names twice over, and
// touches twice the memory. Most file systems give a folder a size that grows with
// its names (ext4: one record of 12 bytes or more each), and keep it when the
// names are removed again; reserved room that goes unused costs address space
// only. The hint is capped, so that a file system that reports something else
// costs at most that; and it is a hint only: where the memory left cannot hold
// it, the listing goes on without.
void reserveForFolder(DIR* pDir, std::string* pstrNames, std::vector<Entry>* pvEntries) {
  constexpr off_t kcbMostReserved = off_t{64} << 20;
  struct stat st;
  if (fstat(dirfd(pDir), &st) != 0 || st.st_size <= 0)
    return;
  const size_t cbHint = static_cast<size_t>(std::min(st.st_size, kcbMostReserved));
  try {
    pstrNames->reserve(cbHint);
    pvEntries->reserve(cbHint / 12);
  } catch (const std::bad_alloc&) {
    std::string().swap(*pstrNames);
    std::vector<Entry>().swap(*pvEntries);
  }
}

// Reads the entries of the folder that the wildcard matches, each name followed
// by a NUL; returns the error that ended the reading, if one did.
int readEntries(DIR* pDir, const Wildcard& wildcard, std::string* pstrNames,
                std::vector<Entry>* pvEntries) {
  reserveForFolder(pDir, pstrNames, pvEntries);
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells
    // them apart.
    errno = 0;
    const dirent* pDirent = readdir(pDir);
    if (pDirent == nullptr)
      return errno;
    const std::string_view svName = pDirent->d_name;
    if (!matchesWildcard(wildcard, svName))
      continue;
    pvEntries->push_back({pstrNames->size(), static_cast<uint32_t>(svName.size()),
                          leadsToFolder(pDir, pDirent), pDirent->d_type == DT_REG, 0});
    pstrNames->append(svName);
    *pstrNames += '\0';
  }
}

// The working directory's full path, for a reason that would otherwise name ".".
std::string workingDirectory() {
  const std::string strWorking = workingFolderPath();
  return strWorking.empty() ? "." : strWorking;
}

}  // namespace

FoundEntries findEntries(const char* chFolderpath) {
  FoundEntries found;
  DIR* pDir = nullptr;
  int iError = 0;
  // Everything the listing holds is allocated by the standard containers, and
  // running out of memory for any of it is caught here alone, where the folder is
  // closed on every path.
  try {
    // Only "/" separates: a backslash is an ordinary character in a POSIX name.
    const PathParts pattern = splitPath(chFolderpath);
    found.strFolder = folderOf(chFolderpath);
    pDir = opendir(found.strFolder.c_str());
    if (pDir == nullptr) {
      // A folder that is not there, or a path that cannot name one, simply
      // matches nothing; a folder that is there but cannot be read is a failure.
      if (errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG)
        iError = errno;
    } else {
      std::string strNames;
      std::vector<Entry> vEntries;
      iError = readEntries(pDir, makeWildcard(pattern.strName), &strNames, &vEntries);
      sortByName(strNames, vEntries.data(), vEntries.data() + vEntries.size());
      // The one copy of the names: into their order.
      found.mszNames.reserve(strNames.size());
      found.vfFolders.reserve(vEntries.size());
      found.vfRegular.reserve(vEntries.size());
      for (const Entry& entry : vEntries) {
        found.mszNames.append(strNames, entry.ichName, entry.cchName + size_t{1});
        found.vfFolders.push_back(entry.fFolder);
        found.vfRegular.push_back(entry.fRegular);
      }
    }
    if (iError != 0 && pattern.strFolder.empty())
      found.strFolder = workingDirectory();
  } catch (const std::bad_alloc&) {
    iError = ENOMEM;
  }
  if (pDir != nullptr)
    closedir(pDir);
  if (iError != 0) {
    // What was read is only part of the folder, and in no order: none of it is
    // given.
    found.mszNames.clear();
    found.vfFolders.clear();
    found.vfRegular.clear();
    found.eRead = systemError(iError);
  }
  return found;
}

bool findIsFolder(const std::string& strPath) {
  struct stat st;
  return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char kszPathSeparators[] = "/";
