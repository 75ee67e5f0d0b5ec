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

// How many folders below the listed one are looked into and named at most, and
// how deep: a folder of a whole disk's folders costs a few hundred listings,
// not a walk of the disk, and a link that leads back up ends at the depth.
constexpr size_t kcSubfoldersKept = 200;
constexpr size_t kcSubfolderDepthMost = 8;

// A folder below the listed one, at any depth, whose sounds are not listed.
struct Subfolder {
  std::string strPath;  // from the listed folder: its names joined by the platform's separator
  size_t cSounds = 0;   // the files in it whose names are those of sound files
  bool fRead = true;    // false: it could not be listed
};

// What a listing met beside the names it gave.
struct ListingReport {
  size_t cSubfolders = 0;  // entries passed over as subfolders
  // The folders below the listed one, at every depth, the nearer first, up to
  // kcSubfoldersKept of them, in the order of their paths: each folder is
  // looked into once, whatever link leads to it again.
  std::vector<Subfolder> vSubfolders;
  // How many folders below the listed one were met, the named ones among them
  // (those beyond the bounds were met but not looked into).
  size_t cSubfoldersMet = 0;
  // Why the folder is there but could not be read in full (no permission, a read
  // error, no memory left), with errno's or GetLastError's value; then no names
  // are given. Empty when the listing reached its end.
  std::error_code eRead;
  std::string strFolder;  // with eRead: the folder that could not be read, for its reason
};

struct FolderListing {
  PackedNames mszNames;
  // For each name: whether the listing saw a regular file there, which needs
  // no look of its own before it is opened; empty where the platform does not
  // tell.
  std::vector<bool> vfRegular;
  ListingReport report;
};

// Lists the entries that the search pattern matches (the typed path and "*",
// as the platform takes it: up to its NUL), in the platform's order,
// leaving out "." and ".." and subdirectories. A pattern that matches nothing, or
// a folder that is not there, gives the empty list; a folder that could not be
// read in full is told in the report. The subdirectories are looked into in
// turn, to the bounds above, for the report.
FolderListing listFolderEntries(const char* chFolderpath);

#endif  // KESTRIMO_LISTING_H_
