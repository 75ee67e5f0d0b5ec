// What the game will make of the pack's pack.mcmeta, without which, or with
// one it cannot read, it does not load the pack at all, and so plays none of
// its sounds. Made from the facts of the run alone.
#ifndef KESTRIMO_WARN_PACK_META_H_
#define KESTRIMO_WARN_PACK_META_H_

#include <cstddef>
#include <string>
#include <vector>

#include "file_content.h"
#include "pack_meta.h"

// The most of pack.mcmeta that is read: a right one holds a few lines.
constexpr size_t kcbMostPackMeta = size_t{1} << 20;

// The pack's pack.mcmeta as the file system tells it.
struct PackMetaFacts {
  bool fLooked = false;                    // the working directory is assets/<namespace> of a pack
  std::string strPath;                     // the full path of pack.mcmeta, as the game opens it
  SmallFile file;                          // what reading it found (no bytes kept once judged)
  std::vector<PackMetaFinding> vFindings;  // with file.outcome kRead
  // With no pack.mcmeta: the name of the file beside it that was meant to be
  // it (pack.mcmeta.txt, Pack.mcmeta, "pack.mcmeta "), and its full path.
  std::string strMisnamed;
  std::string strMisnamedPath;
};

// The warnings and the note, each line ended by a line feed; empty when the
// game loads the pack as it is, or when no pack was looked at.
std::string warnAboutPackMeta(const PackMetaFacts& meta);

// Whether the game will not load the pack (for the run's closing summary): it
// finds no pack.mcmeta it reads, or one it refuses. One that the game may not
// read either, as its permissions keep the user who plays from it (this user,
// or its owner), counts too.
bool packRefused(const PackMetaFacts& meta);

// Whether the game may not load the pack, as its pack.mcmeta could not be read
// here though the game may read it: the read failed, or only its owner, another
// user, may read it. A pack.mcmeta too big to read is only noted.
bool packUnread(const PackMetaFacts& meta);

// Whether the name is one that was meant to be pack.mcmeta: another letter
// case, a space or a dot at the end, or an editor's .txt or .json after it.
bool isMisnamedPackMeta(const std::string& strName);

#endif  // KESTRIMO_WARN_PACK_META_H_
