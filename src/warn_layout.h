// Where the game will look for this run's sounds.json and its sounds: a
// resource pack (the folder that holds pack.mcmeta and assets) has its
// sounds.json read only as assets/<namespace>/sounds.json, and a sound
// "custom/<name>" looked for as assets/minecraft/sounds/custom/<name>.ogg of
// that pack, whatever the namespace. Made from the facts of the run alone.
#ifndef KESTRIMO_WARN_LAYOUT_H_
#define KESTRIMO_WARN_LAYOUT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "listing.h"

// The layout as the file system tells it.
struct PackLayout {
  // The full path of the working directory, where sounds.json goes; empty
  // when it could not be told, and then nothing is said of the pack.
  std::string strWorking;
  // The working directory is assets/<namespace> of a pack: its parent is named
  // "assets", and pack.mcmeta is beside that parent.
  bool fInPack = false;
  // With fInPack: the full path of the pack's assets/minecraft/sounds/custom,
  // ended by a separator, and whether the listed folder is that folder, as the
  // file system knows it (through a link, or another spelling, it still is).
  std::string strCustom;
  bool fListedIsCustom = false;
  // With fInPack: the pack's folders on the way to sounds.json and to the
  // sounds whose names are not exactly the ones the game looks for ("Assets",
  // "Minecraft", "Sounds", "Custom", a namespace with a capital or a space),
  // from the pack's root down: each folder's full path and its right name.
  struct FolderRename {
    std::string strPath;
    std::string strName;
  };
  std::vector<FolderRename> vRenames;
  // With fInPack: the name of the namespace folder that sounds.json is in, as
  // the file system holds it.
  std::string strNamespace;
};

// The notes, each line ended by a line feed; empty when the layout is right.
// Nothing is said when the run listed no file (fListedAny false), since the
// typed path's warning says what to do first. vSubfolders are the folders
// below the listed one, at every depth, that the listing looked into, each
// named with how many sound files it holds; cSubfolders how many it met in
// all. They are named only when the typed path ends in a separator or is
// empty, so that the whole of one folder was listed (else the subfolders were
// beside it).
std::string warnAboutLayout(const PackLayout& layout, const std::string& strTyped, bool fListedAny,
                            const std::vector<Subfolder>& vSubfolders, size_t cSubfolders);

// The note that the events of a sounds.json in assets/<namespace>, with a
// namespace other than minecraft, are <namespace>:<name>, with a /playsound of
// the first listed sound the game takes; empty for minecraft, outside a pack,
// for a namespace the game refuses (which the renames tell of) and when
// nothing was listed.
std::string warnAboutNamespace(const PackLayout& layout, const PackedNames& mszNames);

#endif  // KESTRIMO_WARN_LAYOUT_H_
