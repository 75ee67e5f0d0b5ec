// The one thing a folder listing needs from the platform: the entries that a
// search pattern matches, read in one call that opens the folder, reads it to its
// end and closes it again.
#ifndef KESTRIMO_FIND_H_
#define KESTRIMO_FIND_H_

#include <string>
#include <system_error>
#include <vector>

#include "listing.h"

// Every entry that the pattern matched, as the platform gave it: "." and ".."
// among them where the platform lists those, folders beside files.
struct FoundEntries {
  PackedNames mszNames;         // in the order in which they are to be listed
  std::vector<bool> vfFolders;  // for each name, in the same order: whether it leads to a folder
  // For each name, in the same order: whether the entry itself says that it is
  // a regular file (no link); empty where the platform does not tell.
  std::vector<bool> vfRegular;
  // Why the folder could not be read in full (no permission, a read error, no
  // memory left); then there are no names. Empty when it was read, or when the
  // pattern names nothing there.
  std::error_code eRead;
  std::string strFolder;  // with eRead: the folder that could not be read, named for the user
};

// Lists what the search pattern matches. A pattern that names no folder gives no
// entries and no error. Whatever happens, the folder is closed before it returns,
// and running out of memory is an error of the listing, never an exception.
FoundEntries findEntries(const char* chFolderpath);

// Whether the path names a folder that is there (through links, as a listing
// would reach it).
bool findIsFolder(const std::string& strPath);

// The characters that end a folder in a typed path (on Windows, a drive's colon
// among them); the first is the one to type.
extern const char kszPathSeparators[];

#endif  // KESTRIMO_FIND_H_
