// What is wrong with each listed name, found in one look at each: the
// classification that the run's facts carry (run_facts.h), from which the
// files to look into are chosen and the name warnings are made
// (warn_names.h), and Kestrimo's own files among the names.
#ifndef KESTRIMO_NAME_TROUBLES_H_
#define KESTRIMO_NAME_TROUBLES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "listing.h"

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

// Whether the name is that of a file that Kestrimo itself writes: sounds.json
// and its backup, which an earlier run may have left in the sound folder, and
// the temporary file ".sounds.json.<ten letters or digits>.tmp" that a run
// stopped while writing leaves.
bool isEarlierRunsFile(std::string_view svName);

// The name that the shown file's new name is made of: without the dots and
// spaces after its ".ogg" where those are what is wrong.
std::string_view renamedName(const TroubledName& shown);

// The name the file should have, numbered from 2 on where iNumber says so.
std::string wantedName(const TroubledName& shown, int iNumber = 1);

// A listed name that a rename could take: how many listed names it is, in any
// letter case, and the first of them as it is spelled.
struct Taken {
  uint32_t cNames = 0;
  std::string_view svFirst;
};

// The listed names that the renames of the shown names could take, in lower
// case, since Windows and macOS do not tell names apart by case: those that are
// a wanted name, or one with a number behind its stem, and the longest, which
// a rename cuts short.
std::unordered_map<std::string, Taken> namesTakenByRenames(const PackedNames& mszNames,
                                                           const std::vector<TroubledName>& vShown);

#endif  // KESTRIMO_NAME_TROUBLES_H_
