#include "name_warnings.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "copies.h"
#include "keys_twice.h"
#include "sound_name.h"
#include "warning_text.h"

namespace {

enum class Trouble {
  kSystemFile,  // made by Windows or macOS: delete it
  kNotSound,    // no .ogg at all: convert it or take it out
  kRefused,     // a character the game refuses: rename it
  kNotFound,    // a second ".ogg" in the name, so its key differs: rename it
};

// A name that a warning shows, in list order.
struct Shown {
  Trouble trouble;
  std::string_view svName;
};

// A listed name that a rename could take: how many listed names it is, in any
// letter case, and the first of them as it is spelled.
struct Taken {
  uint32_t cNames = 0;
  std::string_view svFirst;
};

// The listed names that a rename could take, in lower case, since Windows and
// macOS do not tell names apart by case: those that are a wanted name, or one
// with a number behind its stem, and the longest, which a rename cuts short.
// Only names of the right lengths are looked at further, so that a folder of a
// million names makes a few copies and not a million.
std::unordered_map<std::string, Taken> namesTaken(
    const EntryNames& mszNames, const std::unordered_set<std::string_view>& setStems) {
  constexpr size_t kcchNumberMost = 8;  // "_" and seven digits
  std::vector<bool> vfLength(256 + 1, false);
  for (const std::string_view svStem : setStems) {
    for (size_t cch = svStem.size() + ksvOgg.size();
         cch <= std::min<size_t>(256, svStem.size() + ksvOgg.size() + kcchNumberMost); ++cch)
      vfLength[cch] = true;
  }
  std::unordered_map<std::string, Taken> mapTaken;
  std::string strLower;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const bool fLong = svName.size() >= 250;
    if ((!fLong && !vfLength[svName.size()]) || !endsInOggAnyCase(svName))
      return;
    assignLowerAscii(&strLower, svName);
    std::string_view svStem(strLower);
    svStem.remove_suffix(ksvOgg.size());
    const size_t ichNumber = svStem.find_last_not_of("0123456789");
    const bool fNumbered = ichNumber != std::string_view::npos && ichNumber + 1 < svStem.size() &&
                           svStem[ichNumber] == '_';
    // A stem of one dot is numbered without it ("_2.ogg"), see gameName.
    const std::string_view svBeforeNumber = svStem.substr(0, ichNumber);
    if (fLong || setStems.count(svStem) > 0 ||
        (fNumbered && (setStems.count(svBeforeNumber) > 0 ||
                       (svBeforeNumber.empty() && setStems.count(".") > 0)))) {
      Taken& taken = mapTaken[strLower];
      if (taken.cNames++ == 0)
        taken.svFirst = svName;
    }
  });
  return mapTaken;
}

// The renames of the shown names, in list order, each to a name that no other
// file has and that no earlier rename took; where the name that the file should
// have is taken, the line says so.
std::vector<std::string> renames(const EntryNames& mszNames, const std::vector<Shown>& vShown,
                                 const Copies& copies) {
  std::vector<std::string> vstrWanted;
  vstrWanted.reserve(vShown.size());
  std::unordered_set<std::string_view> setStems;
  for (const Shown& shown : vShown) {
    vstrWanted.push_back(gameName(shown.svName));
    setStems.insert(
        std::string_view(vstrWanted.back()).substr(0, vstrWanted.back().size() - ksvOgg.size()));
  }
  const std::unordered_map<std::string, Taken> mapTaken = namesTaken(mszNames, setStems);
  std::unordered_set<std::string> setGiven;
  std::vector<std::string> vstrLines;
  for (const Shown& shown : vShown) {
    std::string strLine = shownName(shown.svName);
    if (shown.trouble == Trouble::kSystemFile) {
      vstrLines.push_back(strLine);
      continue;
    }
    if (isEarlierRunsFile(shown.svName)) {
      vstrLines.push_back(strLine + "   (an earlier run's: take it out)");
      continue;
    }
    // The same sound once more: renamed, it would be in the game twice.
    if (const CopyOf* const pCopy = findCopy(copies, shown.svName)) {
      vstrLines.push_back(strLine + "   (a copy of " + shownName(pCopy->svOriginal) +
                          ": delete it)");
      continue;
    }
    const std::string strSelf = lowerAscii(shown.svName);
    const auto isTaken = [&](const std::string& strName) {
      const auto it = mapTaken.find(strName);
      const uint32_t cOthers =
          it == mapTaken.end() ? 0 : it->second.cNames - (strName == strSelf ? 1 : 0);
      return cOthers > 0 || setGiven.count(strName) > 0;
    };
    const std::string strWanted = gameName(shown.svName);
    // A sound beside the file under the name it is to be converted to is most
    // likely that file converted already: a numbered name would only ask for
    // the same sound once more, and again on the next run.
    const auto itThere = mapTaken.find(strWanted);
    if (shown.trouble == Trouble::kNotSound && itThere != mapTaken.end()) {
      vstrLines.push_back(strLine + "   (" + shownName(itThere->second.svFirst) +
                          " is there: delete it if converted)");
      continue;
    }
    std::string strNew = strWanted;
    for (int iNumber = 2; isTaken(strNew); ++iNumber)
      strNew = gameName(shown.svName, iNumber);
    setGiven.insert(strNew);
    strLine += " -> " + strNew;
    if (strNew != strWanted)
      strLine += "   (" + strWanted + " is taken)";
    vstrLines.push_back(strLine);
  }
  return vstrLines;
}

// What is wrong with each name, as the warnings sort them: the names that they
// show, how many each warning has in all, and the odd ones that keys_twice
// looks at.
struct Sorted {
  std::vector<Shown> vShown;
  std::vector<std::string_view> vsvOdd;  // the names that are not plain ASCII sounds
  size_t acAll[4] = {};
};

Sorted sortNames(const EntryNames& mszNames) {
  // The common path, taken by every name of a good folder: one look at each
  // character, one search for ".ogg".
  Sorted sorted;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    // A game-safe name is a plain ASCII sound too, so it is no odd one.
    if (isGameSafeSound(svName))
      return;
    // The rare path: what is wrong.
    const NameBytes bytes = bytesOf(svName);
    if (!bytes.fAscii || !isPlainSound(svName))
      sorted.vsvOdd.push_back(svName);
    const Trouble trouble = isSystemFile(svName)        ? Trouble::kSystemFile
                            : !endsInOggAnyCase(svName) ? Trouble::kNotSound
                            : !bytes.fGameOnly          ? Trouble::kRefused
                                                        : Trouble::kNotFound;
    if (sorted.acAll[static_cast<int>(trouble)]++ < kcShownPerWarning)
      sorted.vShown.push_back({trouble, svName});
  });
  return sorted;
}

}  // namespace

bool isEarlierRunsFile(std::string_view svName) {
  return svName == "sounds.json" || svName == "sounds.json.bak";
}

std::vector<std::string_view> namesToRename(const EntryNames& mszNames) {
  std::vector<std::string_view> vsvNames;
  for (const Shown& shown : sortNames(mszNames).vShown) {
    if (shown.trouble != Trouble::kSystemFile && !isEarlierRunsFile(shown.svName))
      vsvNames.push_back(shown.svName);
  }
  return vsvNames;
}

NameWarnings warnAboutNames(const EntryNames& mszNames, const Copies& copies) {
  const Sorted sorted = sortNames(mszNames);
  const auto cAll = [&](Trouble trouble) { return sorted.acAll[static_cast<int>(trouble)]; };
  WarningList aLists[4];
  if (!sorted.vShown.empty()) {
    const std::vector<std::string> vstrLines = renames(mszNames, sorted.vShown, copies);
    for (size_t i = 0; i < sorted.vShown.size(); ++i)
      addWarningLine(&aLists[static_cast<int>(sorted.vShown[i].trouble)],
                     [&] { return vstrLines[i]; });
  }
  for (int iTrouble = 0; iTrouble < 4; ++iTrouble) {
    // The names beyond the shown ones are only counted.
    while (aLists[iTrouble].cAll < sorted.acAll[iTrouble])
      addWarningLine(&aLists[iTrouble], [] { return std::string(); });
  }
  const auto list = [&](Trouble trouble) -> const WarningList& {
    return aLists[static_cast<int>(trouble)];
  };
  const KeysTwice twice = warnAboutKeysTwice(sorted.vsvOdd, mszNames);
  NameWarnings warnings;
  warnings.strText =
      warningText("the game will drop the whole sounds.json for these names.",
                  "It takes only a-z, 0-9, _, - and . in a sound's name. Rename each file\n"
                  "as shown:\n",
                  list(Trouble::kRefused)) +
      warningText("the game will not find these sounds.",
                  "sounds.json takes every .ogg out of a name, and the game looks for\n"
                  "custom/<what is left>.ogg. Rename each file as shown:\n",
                  list(Trouble::kNotFound)) +
      warningText("the game cannot play these files: their names do not end in .ogg.",
                  "The game plays only Ogg Vorbis files. Convert each to one under the\n"
                  "name shown, or take it out of the folder:\n",
                  list(Trouble::kNotSound)) +
      warningText("the game cannot play these files: the system made them.",
                  "Windows or macOS puts them into folders by itself; they are not sounds.\n"
                  "Delete them:\n",
                  list(Trouble::kSystemFile)) +
      twice.strText;
  // A name of a key named twice that has a character the game refuses is
  // counted once.
  warnings.counts.cDropNames = cAll(Trouble::kRefused) + twice.cNamesNotRefused;
  warnings.counts.cNotFound = cAll(Trouble::kNotFound);
  warnings.counts.cNotPlayed = cAll(Trouble::kNotSound) + cAll(Trouble::kSystemFile);
  return warnings;
}
