// Copies among the listed files: a file whose content is byte for byte that of
// another listed file is no sound of its own, and is to be deleted rather than
// renamed ("rain - Copy.ogg" beside "rain.ogg").
#ifndef KESTRIMO_COPIES_H_
#define KESTRIMO_COPIES_H_

#include <string>
#include <string_view>
#include <vector>

#include <cstdint>

#include "listing.h"
#include "sound_looks.h"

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
// be read are no copies. With pLooks, the sound files looked into with
// sizesToMatch(vsvRenamed) as the sizes wanted: a file that was read is
// compared only if it has one of those sizes, and no other is asked about
// again, so that one bad name in a folder of a million good ones costs a few
// looks, not a million.
Copies lookForCopies(const std::string& strFolderpath, const PackedNames& mszNames,
                     const std::vector<std::string_view>& vsvRenamed,
                     const SoundLooks* pLooks = nullptr);

// The sizes that a copy of one of the files of vsvRenamed would have, in
// ascending order, each once; empty files aside.
std::vector<uint64_t> sizesToMatch(const std::string& strFolderpath,
                                   const std::vector<std::string_view>& vsvRenamed);

// The original of the name if it is a copy, else null.
const CopyOf* findCopy(const Copies& copies, std::string_view svName);

#endif  // KESTRIMO_COPIES_H_
