// What the game will make of the sounds.json that was written: the names it will
// refuse or not find, the sounds named twice, and why nothing was listed at all.
// Each kind of problem is a line that begins with "Warning: ", then the names it
// concerns, indented, at most kcShownPerWarning of them. A list in which every
// name is plain "<key>.ogg" with game-safe characters gives no warning.
#ifndef KESTRIMO_WARNINGS_H_
#define KESTRIMO_WARNINGS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "listing.h"

constexpr size_t kcShownPerWarning = 10;

// The warnings about the listed names, each line ended by a line feed; empty when
// there are none. Linear in the total length of the names.
std::string warnAboutNames(const EntryNames& mszNames);

// Whether the game will look for the file of this name as a sound: a plain
// "<key>.ogg" with game-safe characters, which no warning about names concerns.
bool isFoundByGame(std::string_view svName);

// What the file system says of the typed path, for telling why nothing was listed.
struct TypedPathFacts {
  bool fNamesFolder = false;  // the path as typed is an existing folder
  bool fFolderThere = false;  // the folder the listing looked in exists
};
TypedPathFacts lookUpTypedPath(const std::string& strFolderpath);

// The warning for a listing that gave no name, with the likeliest reason.
std::string warnAboutEmptyListing(const std::string& strFolderpath, bool fTooLong,
                                  const ListingReport& report, const TypedPathFacts& facts);

// The note that tells where sounds.json went, when that is not beside the
// program; empty for an empty folder.
std::string noteWhereWritten(const std::string& strFolder);

#endif  // KESTRIMO_WARNINGS_H_
