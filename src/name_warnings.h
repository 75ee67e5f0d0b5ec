// What the game will make of the listed names: files it cannot play, names it
// refuses or will not find, files the system made, and sounds named twice.
#ifndef KESTRIMO_NAME_WARNINGS_H_
#define KESTRIMO_NAME_WARNINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "copies.h"
#include "listing.h"
#include "warn_summary.h"

// The warnings about the listed names, each line ended by a line feed, and what
// they count for the summary.
struct NameWarnings {
  std::string strText;
  WarnCounts counts;
};

// The warnings are empty when there are none, as for a folder in which every
// name is "<key>.ogg" with only a-z, 0-9, "_", "-" and "." in it. Each rename
// shown, "  Old.ogg -> new.ogg", is to a name that gives no warning and that
// neither another listed file nor another rename has. A file to be converted
// whose name a listed sound already has is told that the sound is there; a
// copy (copies, looked for in the same list) is told to be deleted. Linear in
// the total length of the names.
NameWarnings warnAboutNames(const EntryNames& mszNames, const Copies& copies);

// The names whose lines in the warnings would rename or convert them, in list
// order: the ones that may be copies. None for a folder of good names, which
// costs one look at each name.
std::vector<std::string_view> namesToRename(const EntryNames& mszNames);

// Whether the name is that of a file that Kestrimo itself writes: sounds.json
// and its backup, which an earlier run may have left in the sound folder.
bool isEarlierRunsFile(std::string_view svName);

#endif  // KESTRIMO_NAME_WARNINGS_H_
