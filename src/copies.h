// Copies among the listed files: a file whose content is byte for byte that of
// another listed file is no sound of its own, and is to be deleted rather than
// renamed ("rain - Copy.ogg" beside "rain.ogg").
#ifndef KESTRIMO_COPIES_H_
#define KESTRIMO_COPIES_H_

#include <string>
#include <string_view>
#include <vector>

#include "listing.h"

// One copy, by the names of the two files; held as their own strings, so that
// the copies stay whole apart from the list that was looked into.
struct CopyOf {
  std::string strCopy;
  std::string strOriginal;  // the file of the group that stays
};

// In list order of the copies; at most as many as the names looked into.
using Copies = std::vector<CopyOf>;

// Looks into the files of vsvRenamed, the names that the name warnings would
// rename or convert (namesToRename), and only if there are any: each that is
// not empty is compared with the listed files of its size. Of a group of files
// with the same content, the one that stays is a name the game takes if there
// is one, else the shortest name, else the first in the list; the others are
// its copies. A folder of good names costs no look at all. Files that cannot
// be read are no copies.
Copies lookForCopies(const std::string& strFolderpath, const PackedNames& mszNames,
                     const std::vector<std::string_view>& vsvRenamed);

// The original of the name if it is a copy, else null.
const CopyOf* findCopy(const Copies& copies, std::string_view svName);

#endif  // KESTRIMO_COPIES_H_
