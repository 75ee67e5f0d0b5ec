// The facts of one run: everything the program learns from the file system and
// the environment before it makes a single line of text. They are gathered by
// one function, in one pass; every text of the run is made from them alone
// (run_texts.h), and the document from the listing alone, while the sound
// files are read.
#ifndef KESTRIMO_RUN_FACTS_H_
#define KESTRIMO_RUN_FACTS_H_

#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "copies.h"
#include "listing.h"
#include "name_troubles.h"
#include "sound_looks.h"
#include "typed_path.h"
#include "warn_layout.h"
#include "warn_pack_meta.h"
#include "zip_names.h"

struct RunFacts {
  RunFacts() = default;
  // The names that sorted holds are views into pListing->mszNames: a copy would
  // hold them into another's list. A move hands the listing on where it lies,
  // so that they still view it then; the facts moved from hold none.
  RunFacts(const RunFacts&) = delete;
  RunFacts& operator=(const RunFacts&) = delete;
  RunFacts(RunFacts&&) = default;
  RunFacts& operator=(RunFacts&&) = default;

  TypedPathFacts typed;  // the line as typed, and what the paths it could mean name
  // What the search pattern listed. On the heap, since a short list of names
  // lies inside its string, and a move of the string there would leave the
  // views of sorted looking at the facts moved from.
  std::unique_ptr<FolderListing> pListing = std::make_unique<FolderListing>();
  NamesSorted sorted;  // what is wrong with the listed names, found once for the whole run
  SoundLooks looks;    // what each listed sound file holds
  Copies copies;       // the files that the names' warnings would rename, found to be copies
  // The zips among the names that the warnings show, by their places, in order.
  std::vector<std::pair<uint32_t, ZipSounds>> vZips;
  // The lengths of the files to convert beside an .ogg of the name they are to
  // be converted to, and of those .ogg files, in list order.
  std::vector<PairLengths> vPairLengths;
  OwnFiles own;  // Kestrimo's own files among the listed ones
  // Something was listed, and all of it is Kestrimo's own (its files and the
  // ones it writes): no sound, as an Enter by mistake lists the working directory.
  bool fOnlyOwnFiles = false;
  // Where a listed name ends in a dot or a space: the listed folder as the
  // command that renames such a file names it (rename_command.h); empty where
  // the file is renamed as shown.
  std::string strRenameFolder;
  PackLayout layout;   // where the game will look for sounds.json and the sounds
  PackMetaFacts meta;  // the pack's pack.mcmeta, when the working directory is in a pack
  // Where sounds.json goes: the working directory's full path when it is not the
  // program's own folder; empty when it is.
  std::string strOutputAway;
  // The memory ran out after the listing; the facts are not whole. (A listing
  // that could not be read is told in pListing->report, and ends the gathering.)
  std::error_code e;
};

// Lists the folder of the typed path and looks at all that the texts speak of.
// A line too long to name a folder, or one that holds a NUL (which the platform
// would take only up to it, listing a folder nobody named), lists nothing, as a
// folder that is not there. fnWithNames, where given, is called with the listed
// names on this thread while the other threads read the sound files: work that
// needs the names alone (the document) is done side by side with the reads.
// Memory that runs out in it is told in e, as any other.
RunFacts gatherRunFacts(const std::string& strFolderpath, bool fTooLong,
                        const std::function<void(const PackedNames&)>& fnWithNames = {});

#endif  // KESTRIMO_RUN_FACTS_H_
