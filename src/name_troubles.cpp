#include "name_troubles.h"

#include <algorithm>
#include <unordered_set>

#include "sound_name.h"
#include "temp_file.h"
#include "warn_text.h"

namespace {

// The listed names that a rename could take (namesTakenByRenames), for the
// stems of the names wanted. Only names of the right lengths are looked at further, so that a
// folder of a million names makes a few copies and not a million.
std::unordered_map<std::string, Taken> namesTaken(
    const PackedNames& mszNames, const std::unordered_set<std::string_view>& setStems) {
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
    if (fLong || setStems.count(svStem) > 0 ||
        (fNumbered && setStems.count(svStem.substr(0, ichNumber)) > 0)) {
      Taken& taken = mapTaken[strLower];
      if (taken.cNames++ == 0)
        taken.svFirst = svName;
    }
  });
  return mapTaken;
}

// The name without the dots and spaces at its end, if what is left ends in
// ".ogg" in any case; else empty. A copy from another system can leave "rain.ogg."
// or "wind.ogg " on Windows, which shows neither.
std::string_view soundBeforeTrailing(std::string_view svName) {
  const size_t cchKept = svName.find_last_not_of(". ");
  if (cchKept == std::string_view::npos || cchKept + 1 == svName.size())
    return std::string_view();
  const std::string_view svKept = svName.substr(0, cchKept + 1);
  return endsInOggAnyCase(svKept) ? svKept : std::string_view();
}

}  // namespace

std::string_view renamedName(const TroubledName& shown) {
  return shown.trouble == NameTrouble::kTrailing ? soundBeforeTrailing(shown.svName) : shown.svName;
}

std::string wantedName(const TroubledName& shown, int iNumber) {
  return gameName(renamedName(shown), iNumber);
}

std::unordered_map<std::string, Taken> namesTakenByRenames(
    const PackedNames& mszNames, const std::vector<TroubledName>& vShown) {
  std::vector<std::string> vstrWanted;
  vstrWanted.reserve(vShown.size());
  std::unordered_set<std::string_view> setStems;
  // The names without a word are numbered sound_1.ogg, sound_2.ogg, ...: every
  // listed sound_<number>.ogg may be taken.
  constexpr std::string_view ksvWordless = "sound";
  for (const TroubledName& shown : vShown) {
    if (isWordlessName(renamedName(shown))) {
      setStems.insert(ksvWordless);
      continue;
    }
    vstrWanted.push_back(wantedName(shown));
    setStems.insert(
        std::string_view(vstrWanted.back()).substr(0, vstrWanted.back().size() - ksvOgg.size()));
  }
  return namesTaken(mszNames, setStems);
}

bool isEarlierRunsFile(std::string_view svName) {
  constexpr std::string_view ksvFile = "sounds.json";
  const bool fBackup = svName.size() > ksvFile.size() &&
                       svName.substr(0, ksvFile.size()) == ksvFile &&
                       svName.substr(ksvFile.size()) == kszBackupSuffix;
  return svName == ksvFile || fBackup || isTempFileName(svName);
}

NamesSorted sortNames(const PackedNames& mszNames) {
  // The common path, taken by every name of a good folder: one look at each
  // character, one search for ".ogg".
  NamesSorted sorted;
  uint32_t iNext = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const uint32_t iName = iNext++;
    // A game-safe name is a plain ASCII sound too, so it is no odd one.
    if (isGameSafeSound(svName))
      return;
    // The rare path: what is wrong.
    const NameBytes bytes = bytesOf(svName);
    if (!bytes.fAscii || !isPlainSound(svName))
      sorted.vsvOdd.push_back(svName);
    const bool fTrailing = !soundBeforeTrailing(svName).empty();
    const NameTrouble trouble = isSystemFile(svName)        ? NameTrouble::kSystemFile
                                : fTrailing                 ? NameTrouble::kTrailing
                                : !endsInOggAnyCase(svName) ? NameTrouble::kNotSound
                                : !bytes.fGameOnly          ? NameTrouble::kRefused
                                                            : NameTrouble::kNotFound;
    // A key that the game refuses drops the whole file, whichever warning
    // names the file: "Door Creak.wav" as well as "Door Creak.ogg". The key
    // keeps what stands after the last ".ogg": a space, or a letter the game
    // refuses before it, drops the whole file; dots alone make a key whose
    // sound the game does not find.
    if (!bytes.fGameOnly && !takesKeyOf(svName)) {
      ++sorted.cKeysRefused;
      sorted.cTrailingRefused += fTrailing ? 1 : 0;
    }
    if (sorted.acAll[static_cast<int>(trouble)]++ < kcShownPerWarning)
      sorted.vShown.push_back({trouble, svName, iName});
  });
  return sorted;
}

std::vector<ConvertedBeside> convertedBeside(const PackedNames& mszNames,
                                             const NamesSorted& sorted) {
  std::vector<ConvertedBeside> vBeside;
  if (sorted.acAll[static_cast<int>(NameTrouble::kNotSound)] == 0)
    return vBeside;
  const std::unordered_map<std::string, Taken> mapTaken =
      namesTakenByRenames(mszNames, sorted.vShown);
  for (const TroubledName& shown : sorted.vShown) {
    if (shown.trouble != NameTrouble::kNotSound || isEarlierRunsFile(shown.svName) ||
        isWordlessName(renamedName(shown)))
      continue;
    for (int iNumber = 1; iNumber <= kcNumberedBesideMost; ++iNumber) {
      const auto itThere = mapTaken.find(wantedName(shown, iNumber));
      if (itThere == mapTaken.end())
        break;
      vBeside.push_back({shown.iName, itThere->second.svFirst});
    }
  }
  return vBeside;
}

std::vector<std::string_view> namesToRename(const NamesSorted& sorted) {
  std::vector<std::string_view> vsvNames;
  for (const TroubledName& shown : sorted.vShown) {
    if (shown.trouble != NameTrouble::kSystemFile && !isEarlierRunsFile(shown.svName))
      vsvNames.push_back(shown.svName);
  }
  return vsvNames;
}
