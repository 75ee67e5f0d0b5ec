#ifndef KESTRIMO_LISTING_H_
#define KESTRIMO_LISTING_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The entry names of one listing, in listing order, packed one after another, each
// ended by a NUL byte. No file system lets a name hold a NUL, so nothing is lost,
// and a folder of a million names costs a few allocations instead of a million.
using PackedNames = std::string;

// Calls fn(std::string_view) for each name of the list, in order.
template <typename Fn>
void forEachEntryName(const PackedNames& mszNames, Fn fn) {
  std::string_view svRest = mszNames;
  while (!svRest.empty()) {
    const size_t cchName = svRest.find('\0');
    fn(svRest.substr(0, cchName));
    svRest.remove_prefix(cchName == std::string_view::npos ? svRest.size() : cchName + 1);
  }
}

constexpr size_t kcSubfoldersKept = 10;

// What a listing met beside the names it gave.
struct ListingReport {
  size_t cSubfolders = 0;  // entries passed over as subfolders
  // The names of the first kcSubfoldersKept of them, in listing order.
  std::vector<std::string> vstrSubfolders;
  // Why the folder is there but could not be read in full (no permission, a read
  // error, no memory left), with errno's or GetLastError's value; then no names
  // are given. Empty when the listing reached its end.
  std::error_code eRead;
  std::string strFolder;  // with eRead: the folder that could not be read, for its reason
};

struct FolderListing {
  PackedNames mszNames;
  ListingReport report;
};

// Lists the entries that the search pattern matches (the typed path and "*",
// as the platform takes it: up to its NUL), in the platform's order,
// leaving out "." and ".." and subdirectories. A pattern that matches nothing, or
// a folder that is not there, gives the empty list; a folder that could not be
// read in full is told in the report.
FolderListing listFolderEntries(const char* chFolderpath);

// The path up to and with its last separator: the folder that a listing of the
// path looks in. Empty for a path without one, which lists the working directory.
std::string folderPartOf(const std::string& strPath);

#endif  // KESTRIMO_LISTING_H_
