#include "warn_names.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "copies.h"
#include "name_troubles.h"
#include "sound_length.h"
#include "sound_name.h"
#include "temp_file.h"
#include "warn_keys_twice.h"
#include "warn_text.h"

namespace {

// What a line says of one of Kestrimo's own files, or null for another file.
const char* ownFileNote(std::string_view svName, const OwnFiles& own) {
  if (!own.strProgram.empty() && svName == own.strProgram)
    return "Kestrimo itself: take it out of the folder";
  if (!own.strHowTo.empty() && svName == own.strHowTo)
    return "came with Kestrimo: take it out of the folder";
  if (isTempFileName(svName))
    return "Kestrimo's, left by a stopped run: delete it";
  if (isEarlierRunsFile(svName))
    return "an earlier run's: take it out";
  return nullptr;
}

// What a shown file's content asks for beside its rename.
enum class ContentAdvice {
  kRename,    // nothing more: a sound the game plays, or one not looked into
  kChannels,  // more channels than the game plays: mix it down
  kExport,    // no Ogg Vorbis, or damaged, under a name that ends in .ogg
  kTakeOut,   // no sound at all
  kUnpack,    // a zip
};

struct ContentNote {
  ContentAdvice advice = ContentAdvice::kRename;
  std::string strWhat;  // what the file holds, in a few words
};

ContentNote contentNoteOf(const TroubledName& shown, const NameContents& contents) {
  if (contents.pLooks == nullptr || shown.iName >= contents.pLooks->vLooks.size())
    return ContentNote();
  const SoundLook& look = contents.pLooks->vLooks[shown.iName];
  if (look.outcome == SoundLookOutcome::kNotRegular)
    return {ContentAdvice::kTakeOut, "not a file"};
  if (look.outcome != SoundLookOutcome::kRead)
    return ContentNote();
  const SoundKind kind = look.facts.kind;
  if (kind == SoundKind::kZip)
    return {ContentAdvice::kUnpack, soundKindText(kind)};
  if (kind == SoundKind::kNotAudio || kind == SoundKind::kAppleDouble)
    return {ContentAdvice::kTakeOut, "not a sound"};
  if (kind == SoundKind::kVorbis)
    return look.facts.cChannels > 2
               ? ContentNote{ContentAdvice::kChannels,
                             std::to_string(look.facts.cChannels) + " channels"}
               : ContentNote();
  // A sound of another format under a name without .ogg is one to convert, as
  // its warning says; an empty one holds nothing to convert.
  if (shown.trouble == NameTrouble::kNotSound)
    return kind == SoundKind::kEmpty ? ContentNote{ContentAdvice::kTakeOut, soundKindText(kind)}
                                     : ContentNote();
  return {ContentAdvice::kExport, soundKindText(kind)};
}

// What a zip's line says it holds and what to do with it.
std::string zipNote(const NameContents& contents, uint32_t iName) {
  const ZipSounds* pZip = nullptr;
  if (contents.pvZips != nullptr) {
    const auto it = std::lower_bound(
        contents.pvZips->begin(), contents.pvZips->end(), iName,
        [](const std::pair<uint32_t, ZipSounds>& zip, uint32_t i) { return zip.first < i; });
    if (it != contents.pvZips->end() && it->first == iName)
      pZip = &it->second;
  }
  constexpr std::string_view ksvThen = " into the folder, then take it out";
  if (pZip == nullptr || !pZip->fRead)
    return "a zip: unpack its sounds" + std::string(ksvThen);
  if (pZip->cSounds == 0)
    return "a zip without a sound: take it out of the folder";
  if (pZip->cSounds > kcZipSoundsNamed)
    return "a zip: unpack its " + std::to_string(pZip->cSounds) + " sounds" + std::string(ksvThen);
  std::string str = "a zip: unpack its sound" + std::string(pZip->cSounds == 1 ? "" : "s") +
                    std::string(ksvThen) + ": ";
  for (size_t i = 0; i < pZip->vstrSounds.size(); ++i)
    str += (i == 0 ? "" : ", ") + shownName(pZip->vstrSounds[i]);
  return str;
}

// Whether two lengths tell two different sounds; not where either is unknown,
// as the .ogg is most likely the file converted.
bool areOtherSounds(const PairLengths& lengths) {
  if (lengths.msFile < 0 || lengths.msThere < 0)
    return false;
  const int64_t msDifference = lengths.msFile - lengths.msThere;
  return msDifference > kcmsSameLength || -msDifference > kcmsSameLength;
}

// What the lengths tell of a file to convert beside .ogg files of its name:
// the one that is the same sound (null when every one is another sound), and
// the first of them. Both null where no lengths were read.
struct BesideVerdict {
  const PairLengths* pSame = nullptr;
  const PairLengths* pFirst = nullptr;
};
BesideVerdict besideVerdict(const NameContents& contents, uint32_t iName) {
  BesideVerdict verdict;
  if (contents.pvLengths == nullptr)
    return verdict;
  auto it =
      std::lower_bound(contents.pvLengths->begin(), contents.pvLengths->end(), iName,
                       [](const PairLengths& lengths, uint32_t i) { return lengths.iName < i; });
  for (; it != contents.pvLengths->end() && it->iName == iName; ++it) {
    if (verdict.pFirst == nullptr)
      verdict.pFirst = &*it;
    if (!areOtherSounds(*it)) {
      verdict.pSame = &*it;
      break;
    }
  }
  return verdict;
}

// The line of a file that gets a new name: renamed, or, in another format,
// exported under it and then deleted, since renamed it would still not play and
// left as it is it would be told again; then why the name is not the one
// wanted (strWhy, when there is a reason), then what else to do.
// A name that ends in a dot or a space is renamed by cmd's ren where the
// folder is given as that command names it (rename_command.h); its notes then
// follow a "& rem", so that the line still works when typed or pasted whole.
std::string lineToNewName(const TroubledName& shown, const std::string& strShown,
                          const std::string& strNew, const ContentNote& note,
                          const std::string& strWhy, std::string_view svRenameFolder) {
  std::string strLine = strShown;
  const bool fRen = note.advice != ContentAdvice::kExport &&
                    shown.trouble == NameTrouble::kTrailing && !svRenameFolder.empty();
  // A new name that differs only in letter case names the same file on Windows
  // and macOS, where exporting under it would write over the file, and the
  // delete after would take the sound: such a file is renamed first, then
  // exported again in its place.
  const bool fCaseOnly = lowerAscii(shown.svName) == lowerAscii(strNew);
  if (note.advice == ContentAdvice::kExport && !fCaseOnly)
    strLine +=
        "   (" + note.strWhat + ": export it as Ogg Vorbis under " + strNew + ", then delete it)";
  else if (fRen)
    strLine = "ren \"" + shownName(std::string(svRenameFolder) + std::string(shown.svName)) +
              "\" " + strNew;
  else
    strLine += " -> " + strNew;
  std::string strNotes;
  if (!strWhy.empty())
    strNotes += "   (" + strWhy + ")";
  if (note.advice == ContentAdvice::kExport && fCaseOnly)
    strNotes += "   (" + note.strWhat + ": export it as Ogg Vorbis again)";
  if (note.advice == ContentAdvice::kChannels)
    strNotes += "   (" + note.strWhat + ": mix it down to mono, or stereo for music)";
  if (fRen && !strNotes.empty())
    strLine += " & rem";
  return strLine + strNotes;
}

// The renames of the shown names, in list order, each to a name that no other
// file has and that no earlier rename took; where the name that the file should
// have is taken, the line says so.
std::vector<std::string> renames(const PackedNames& mszNames,
                                 const std::vector<TroubledName>& vShown, const Copies& copies,
                                 const OwnFiles& own, const NameContents& contents) {
  const std::unordered_map<std::string, Taken> mapTaken = namesTakenByRenames(mszNames, vShown);
  std::unordered_set<std::string> setGiven;
  int iWordless = 1;
  std::vector<std::string> vstrLines;
  for (const TroubledName& shown : vShown) {
    // In quotes, the dot or the space at the end of the name is seen.
    std::string strLine = shown.trouble == NameTrouble::kTrailing
                              ? "\"" + shownName(shown.svName) + "\""
                              : shownName(shown.svName);
    if (shown.trouble == NameTrouble::kSystemFile) {
      vstrLines.push_back(strLine);
      continue;
    }
    // Kestrimo's own files are no sounds to convert: they go out of the folder.
    if (const char* const szOwn = ownFileNote(shown.svName, own)) {
      vstrLines.push_back(strLine + "   (" + szOwn + ")");
      continue;
    }
    // The same sound once more: renamed, it would be in the game twice.
    if (const CopyOf* const pCopy = findCopy(copies, shown.svName)) {
      vstrLines.push_back(strLine + "   (a copy of " + shownName(pCopy->strOriginal) +
                          ": delete it)");
      continue;
    }
    // What is no sound at all is never told to become one.
    const ContentNote note = contentNoteOf(shown, contents);
    if (note.advice == ContentAdvice::kTakeOut) {
      vstrLines.push_back(strLine + "   (" + note.strWhat + ": take it out of the folder)");
      continue;
    }
    if (note.advice == ContentAdvice::kUnpack) {
      vstrLines.push_back(strLine + "   (" + zipNote(contents, shown.iName) + ")");
      continue;
    }
    const std::string strSelf = lowerAscii(shown.svName);
    const auto isTaken = [&](const std::string& strName) {
      const auto it = mapTaken.find(strName);
      const uint32_t cOthers =
          it == mapTaken.end() ? 0 : it->second.cNames - (strName == strSelf ? 1 : 0);
      return cOthers > 0 || setGiven.count(strName) > 0;
    };
    // A name without a word takes the next number of the names without one,
    // in list order; a number that is taken is passed over, as no other name
    // was wanted.
    if (isWordlessName(renamedName(shown))) {
      std::string strNew = wantedName(shown, iWordless);
      while (isTaken(strNew))
        strNew = wantedName(shown, ++iWordless);
      ++iWordless;
      setGiven.insert(strNew);
      vstrLines.push_back(
          lineToNewName(shown, strLine, strNew, note, std::string(), contents.svRenameFolder));
      continue;
    }
    const std::string strWanted = wantedName(shown);
    // A sound beside the file under the name it is to be converted to is most
    // likely that file converted already: a numbered name would only ask for
    // the same sound once more, and again on the next run.
    // A sound of another length is another sound: it keeps a name of its own.
    // Converted under that name, it is the same sound as its .ogg.
    const auto itThere = mapTaken.find(strWanted);
    const bool fBeside = shown.trouble == NameTrouble::kNotSound && itThere != mapTaken.end();
    const BesideVerdict beside = fBeside ? besideVerdict(contents, shown.iName) : BesideVerdict();
    const bool fAnother = beside.pFirst != nullptr && beside.pSame == nullptr;
    if (fBeside && !fAnother) {
      const std::string strThere = beside.pSame != nullptr ? shownName(beside.pSame->strThere)
                                                           : shownName(itThere->second.svFirst);
      vstrLines.push_back(strLine + "   (" + strThere + " is there: delete it if converted)");
      continue;
    }
    std::string strNew = strWanted;
    for (int iNumber = 2; isTaken(strNew); ++iNumber)
      strNew = wantedName(shown, iNumber);
    setGiven.insert(strNew);
    const std::string strWhy = fAnother ? shownName(beside.pFirst->strThere) + " is another sound"
                               : strNew != strWanted ? strWanted + " is taken"
                                                     : std::string();
    vstrLines.push_back(
        lineToNewName(shown, strLine, strNew, note, strWhy, contents.svRenameFolder));
  }
  return vstrLines;
}

}  // namespace

NameWarnings warnAboutNames(const PackedNames& mszNames, const Copies& copies,
                            const OwnFiles& own) {
  return warnAboutNames(mszNames, sortNames(mszNames), copies, own);
}

NameWarnings warnAboutNames(const PackedNames& mszNames, const NamesSorted& sorted,
                            const Copies& copies, const OwnFiles& own,
                            const NameContents& contents) {
  const auto cAll = [&](NameTrouble trouble) { return sorted.acAll[static_cast<int>(trouble)]; };
  WarningList aLists[kcNameTroubles];
  if (!sorted.vShown.empty()) {
    const std::vector<std::string> vstrLines =
        renames(mszNames, sorted.vShown, copies, own, contents);
    for (size_t i = 0; i < sorted.vShown.size(); ++i)
      addWarningLine(&aLists[static_cast<int>(sorted.vShown[i].trouble)],
                     [&] { return vstrLines[i]; });
  }
  for (int iTrouble = 0; iTrouble < kcNameTroubles; ++iTrouble) {
    // The names beyond the shown ones are only counted.
    addUnshownLines(&aLists[iTrouble], sorted.acAll[iTrouble] - aLists[iTrouble].cAll);
  }
  const auto list = [&](NameTrouble trouble) -> const WarningList& {
    return aLists[static_cast<int>(trouble)];
  };
  const KeysTwice twice = warnAboutKeysTwice(sorted.vsvOdd, mszNames);
  NameWarnings warnings;
  warnings.strText =
      warningText("the game will drop the whole sounds.json for these names.",
                  "It takes only a-z, 0-9, _, - and . in a sound's name. Rename each file\n"
                  "as shown:\n",
                  list(NameTrouble::kRefused)) +
      warningText("the game will not find these sounds.",
                  "sounds.json takes every .ogg out of a name, and the game looks for\n"
                  "custom/<what is left>.ogg. Rename each file as shown:\n",
                  list(NameTrouble::kNotFound)) +
      warningText("the game will not take these sounds: a dot or space ends their names.",
                  contents.svRenameFolder.empty()
                      ? "Windows does not show a dot or a space at the end of a name, which a "
                        "copy\nfrom another system can leave. Rename each file as shown:\n"
                      : "Windows does not show a dot or a space at the end of a name, which a "
                        "copy\nfrom another system can leave, and Explorer cannot rename such a "
                        "file.\nType each command shown into a Command Prompt:\n",
                  list(NameTrouble::kTrailing)) +
      warningText("the game cannot play these files: their names do not end in .ogg.",
                  "The game plays only Ogg Vorbis files. Convert each to one under the name\n"
                  "shown, then delete the original or move it out of the folder:\n",
                  list(NameTrouble::kNotSound)) +
      warningText("the game cannot play these files: the system made them.",
                  "Windows or macOS puts them into folders by itself; they are not sounds.\n"
                  "Delete them:\n",
                  list(NameTrouble::kSystemFile)) +
      twice.strText;
  // A name of a key named twice that has a character the game refuses is
  // counted once. A file that the game refuses and would not play either (a
  // WAV of a name it refuses) counts for both.
  warnings.counts.cDropNames = sorted.cKeysRefused + twice.cNamesNotRefused;
  warnings.counts.cNotFound =
      cAll(NameTrouble::kNotFound) + cAll(NameTrouble::kTrailing) - sorted.cTrailingRefused;
  warnings.counts.cNotPlayed = cAll(NameTrouble::kNotSound) + cAll(NameTrouble::kSystemFile);
  // A file under a name that ends in .ogg which the game would not play, even
  // once renamed, counts too: the sound files' warnings leave it to its line.
  for (const TroubledName& shown : sorted.vShown) {
    if (shown.trouble != NameTrouble::kNotSound && shown.trouble != NameTrouble::kSystemFile &&
        contentNoteOf(shown, contents).advice != ContentAdvice::kRename)
      ++warnings.counts.cNotPlayed;
  }
  return warnings;
}
