// What the game will make of the listed names: files it cannot play, names it
// refuses or will not find, files the system made, and sounds named twice.
#ifndef KESTRIMO_WARN_NAMES_H_
#define KESTRIMO_WARN_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "copies.h"
#include "listing.h"
#include "name_troubles.h"
#include "sound_looks.h"
#include "warn_summary.h"
#include "zip_names.h"

// The warnings about the listed names, each line ended by a line feed, and what
// they count for the summary.
struct NameWarnings {
  std::string strText;
  WarnCounts counts;
};

// What the files of the listed names hold, as their lines tell it: a file to
// be renamed is judged by its content like any other. Null: not looked into.
struct NameContents {
  const SoundLooks* pLooks = nullptr;  // a look for each listed name
  // The zips among the shown names, by their places in the list, in order.
  const std::vector<std::pair<uint32_t, ZipSounds>>* pvZips = nullptr;
  // The lengths of the files to convert beside an .ogg of their name, in list
  // order: only a pair of the same length is told "delete it if converted";
  // where every .ogg of the name is another sound, the file gets a free name.
  const std::vector<PairLengths>* pvLengths = nullptr;
  // The listed folder as the command that renames a name that ends in a dot
  // or a space names it (rename_command.h): given, each such file's line is
  // that command; empty, it is renamed as shown.
  std::string_view svRenameFolder = std::string_view();
};

// The warnings are empty when there are none, as for a folder in which every
// name is "<key>.ogg" with only a-z, 0-9, "_", "-" and "." in it. Each rename
// shown, "  Old.ogg -> new.ogg", is to a name that gives no warning and that
// neither another listed file nor another rename has. A file to be converted
// is told to be deleted once converted, so that the advice followed once
// leaves nothing to say; one whose name a listed sound already has is told that
// the sound is there, to be deleted if converted, unless their lengths tell
// that the two are different sounds (then it is given a free name); a copy
// (copies, looked for in the same list) is told to be deleted; Kestrimo's own
// files are told as its own, to be taken out. With contents, a rename line
// also says what else to do with the file (export it as Ogg Vorbis under its
// new name and delete it, mix it down), and a file that is no sound at all (a
// text, an image, a program) is told to be taken out, a zip to be unpacked,
// never to be renamed to .ogg. Linear in the total length of the names.
NameWarnings warnAboutNames(const PackedNames& mszNames, const NamesSorted& sorted,
                            const Copies& copies, const OwnFiles& own,
                            const NameContents& contents = NameContents());

// The same for names not sorted yet.
NameWarnings warnAboutNames(const PackedNames& mszNames, const Copies& copies,
                            const OwnFiles& own = OwnFiles());

#endif  // KESTRIMO_WARN_NAMES_H_
