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
#include "sound_looks.h"
#include "warn_summary.h"
#include "zip_names.h"

// The warnings about the listed names, each line ended by a line feed, and what
// they count for the summary.
struct NameWarnings {
  std::string strText;
  WarnCounts counts;
};

// Kestrimo's own files in the listing besides those it writes: the program
// itself, as its identity tells it and not its name, and the how-to text that
// came with it. Each empty when it is not listed.
struct OwnFiles {
  std::string strProgram;
  std::string strHowTo;
};

// What is wrong with a name that a warning shows.
enum class NameTrouble {
  kSystemFile,  // made by Windows or macOS: delete it
  kNotSound,    // no .ogg at all: convert it or take it out
  kRefused,     // a character the game refuses: rename it
  kNotFound,    // a second ".ogg" in the name, so its key differs: rename it
  kTrailing,    // a dot or a space after its ".ogg", which Windows hides: rename it
};
constexpr int kcNameTroubles = 5;

struct TroubledName {
  NameTrouble trouble;
  std::string_view svName;
  uint32_t iName;  // its place in the list
};

// The names sorted by what is wrong with them, in one look at each name: the
// ones the warnings show, at most kcShownPerWarning of each trouble in list
// order; how many each trouble has in all; and the names that are not plain
// ASCII sounds, which may share a key. All empty for a folder of good names.
struct NamesSorted {
  std::vector<TroubledName> vShown;
  std::vector<std::string_view> vsvOdd;
  size_t acAll[kcNameTroubles] = {};
  // The names whose keys the game refuses (takesKeyOf), whatever else is wrong
  // with them: for each, it drops the whole sounds.json.
  size_t cKeysRefused = 0;
  size_t cTrailingRefused = 0;  // of kTrailing, the names whose keys the game refuses
};
NamesSorted sortNames(const PackedNames& mszNames);

// The shown names whose lines would rename or convert them, in list order: the
// ones that may be copies (lookForCopies).
std::vector<std::string_view> namesToRename(const NamesSorted& sorted);

// A file to be converted beside a listed .ogg that has the name it is to be
// converted to ("Splash.wav" beside "splash.ogg"), or a numbered one of that
// name ("splash_2.ogg", as an earlier run's advice gave it): the .ogg may be
// that file converted already, or another sound.
struct ConvertedBeside {
  uint32_t iName;            // the file to convert, by its place in the list
  std::string_view svThere;  // the .ogg under its name
};

// How many numbered names of a file to convert are looked at at most.
constexpr int kcNumberedBesideMost = 8;

// Those files among the shown names, in list order, and for each the .ogg
// files of its name and of its numbered names up to the first one missing.
std::vector<ConvertedBeside> convertedBeside(const PackedNames& mszNames,
                                             const NamesSorted& sorted);

// The lengths of such a pair, read from their headers (sound_length.h), in
// milliseconds; -1 where a file's length could not be told.
struct PairLengths {
  uint32_t iName;        // the file to convert, by its place in the list
  std::string strThere;  // the .ogg beside it
  int64_t msFile = -1;
  int64_t msThere = -1;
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

// Whether the name is that of a file that Kestrimo itself writes: sounds.json
// and its backup, which an earlier run may have left in the sound folder, and
// the temporary file ".sounds.json.<ten letters or digits>.tmp" that a run
// stopped while writing leaves.
bool isEarlierRunsFile(std::string_view svName);

#endif  // KESTRIMO_WARN_NAMES_H_
