#include "run_facts.h"

#include <new>
#include <string_view>
#include <vector>

#include "console.h"
#include "error_code.h"
#include "file_content.h"
#include "file_identity.h"
#include "find.h"
#include "sound_length.h"
#include "sound_name.h"
#include "soundfile.h"

namespace {

// Kestrimo's own files among the listed names. The program is looked for by its
// identity among the names that are no sound, of which a folder of good names
// has none; the how-to text by the name it comes with.
OwnFiles findOwnFiles(const std::string& strFolderpath, const PackedNames& mszNames) {
  OwnFiles own;
  const FileIdentity idProgram = programIdentity();
  const std::string strPrefix = folderPartOf(strFolderpath);
  forEachEntryName(mszNames, [&](std::string_view svName) {
    if (svName == kszHowToName)
      own.strHowTo = svName;
    else if (own.strProgram.empty() && idProgram.fKnown && !endsInOggAnyCase(svName) &&
             !isSystemFile(svName) &&
             isSameFile(identityOf(strPrefix + std::string(svName)), idProgram))
      own.strProgram = svName;
  });
  return own;
}

// Whether every listed name is one of Kestrimo's own files, or one it writes.
bool holdsOnlyOwnFiles(const PackedNames& mszNames, const OwnFiles& own) {
  bool fOnlyOwn = !mszNames.empty();
  forEachEntryName(mszNames, [&](std::string_view svName) {
    fOnlyOwn = fOnlyOwn &&
               (isEarlierRunsFile(svName) || svName == own.strProgram || svName == own.strHowTo);
  });
  return fOnlyOwn;
}

// The folder that holds the path, without the separator between, and the
// path's last name; the folder is empty for a path of one name or a root.
struct PathParts {
  std::string strFolder;
  std::string strName;
};
PathParts splitLast(const std::string& strPath) {
  const size_t ich = strPath.find_last_of(kszPathSeparators);
  if (ich == std::string::npos || ich + 1 == strPath.size())
    return {std::string(), strPath};
  return {strPath.substr(0, ich), strPath.substr(ich + 1)};
}

// Whether the name is "assets" in any letter case, as the file systems of
// Windows and macOS take it.
bool isAssetsName(const std::string& strName) {
  return lowerAscii(strName) == "assets";
}

// Where the working directory and the listed folder stand in a pack.
PackLayout lookAtLayout(const std::string& strFolderpath) {
  PackLayout layout;
  layout.strWorking = workingFolderPath();
  const PathParts namespaceFolder = splitLast(layout.strWorking);
  const PathParts assets = splitLast(namespaceFolder.strFolder);
  if (layout.strWorking.empty() || namespaceFolder.strFolder.empty() || assets.strFolder.empty() ||
      !isAssetsName(assets.strName))
    return layout;
  const std::string strSep(1, kszPathSeparators[0]);
  if (regularFileSize(assets.strFolder + strSep + "pack.mcmeta") < 0)
    return layout;
  layout.fInPack = true;
  layout.strCustom = namespaceFolder.strFolder + strSep + "minecraft" + strSep + "sounds" + strSep +
                     "custom" + strSep;
  const std::string strListed = folderPartOf(strFolderpath);
  layout.fListedIsCustom =
      isSameFile(identityOf(strListed.empty() ? "." : strListed), identityOf(layout.strCustom));
  return layout;
}

// What each zip among the shown names holds, from its central directory.
std::vector<std::pair<uint32_t, ZipSounds>> lookIntoZips(const std::string& strFolderpath,
                                                         const NamesSorted& sorted,
                                                         const SoundLooks& looks) {
  std::vector<std::pair<uint32_t, ZipSounds>> vZips;
  const std::string strPrefix = folderPartOf(strFolderpath);
  for (const TroubledName& shown : sorted.vShown) {
    if (shown.iName >= looks.vLooks.size() ||
        looks.vLooks[shown.iName].outcome != SoundLookOutcome::kRead ||
        looks.vLooks[shown.iName].facts.kind != SoundKind::kZip)
      continue;
    const FileTail tail = regularFileTail(strPrefix + std::string(shown.svName), kcbZipTail);
    vZips.emplace_back(shown.iName,
                       tail.fRead ? zipSoundsOf(tail.strBytes, tail.cbFile) : ZipSounds());
  }
  return vZips;
}

// The length of the file in milliseconds, from its start and its end, or -1.
int64_t lengthOfFile(const std::string& strPath) {
  std::vector<char> vchStart(kcbLengthStart);
  std::string strStart;
  const SoundFileOutcome outcome =
      readSoundFile(strPath, vchStart.data(), vchStart.size(), [&](std::string_view svPiece) {
        strStart.assign(svPiece);
        return false;
      });
  if (outcome.read != SoundFileRead::kRead)
    return -1;
  const FileTail tail = regularFileTail(strPath, kcbLengthEnd);
  return tail.fRead ? millisecondsOf(strStart, tail.strBytes, tail.cbFile) : -1;
}

// The lengths of each file to convert and of the .ogg beside it under its name.
std::vector<PairLengths> lookAtPairLengths(const std::string& strFolderpath,
                                           const PackedNames& mszNames, const NamesSorted& sorted) {
  std::vector<PairLengths> vLengths;
  const std::vector<ConvertedBeside> vBeside = convertedBeside(mszNames, sorted);
  if (vBeside.empty())
    return vLengths;
  const std::string strPrefix = folderPartOf(strFolderpath);
  // The names of the files to convert, found in one walk of the list: the
  // pairs are in list order.
  uint32_t iName = 0;
  size_t iBeside = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    for (; iBeside < vBeside.size() && vBeside[iBeside].iName == iName; ++iBeside) {
      // A file beside several numbered .ogg files is read once.
      const int64_t msFile = !vLengths.empty() && vLengths.back().iName == iName
                                 ? vLengths.back().msFile
                                 : lengthOfFile(strPrefix + std::string(svName));
      vLengths.push_back({iName, std::string(vBeside[iBeside].svThere), msFile,
                          lengthOfFile(strPrefix + std::string(vBeside[iBeside].svThere))});
    }
    ++iName;
  });
  return vLengths;
}

}  // namespace

RunFacts gatherRunFacts(const std::string& strFolderpath, bool fTooLong) {
  RunFacts facts;
  // The search pattern, formed once. The platform takes it as a zero-terminated
  // string: a NUL that was typed or piped in would cut it short and list a
  // folder nobody named.
  const std::string strPattern = strFolderpath + "*";
  const char* const chFolderpath = strPattern.c_str();
  if (!fTooLong && strFolderpath.find('\0') == std::string::npos)
    facts.listing = listFolderEntries(chFolderpath);
  if (facts.listing.report.eRead)
    return facts;
  try {
    // Only the files that a warning would rename are looked into for copies,
    // and the sound files read meanwhile tell which have their sizes.
    const NamesSorted sorted = sortNames(facts.listing.mszNames);
    const std::vector<std::string_view> vsvRenamed = namesToRename(sorted);
    facts.looks = lookIntoSoundFiles(strFolderpath, facts.listing.mszNames,
                                     sizesToMatch(strFolderpath, vsvRenamed));
    facts.own = findOwnFiles(strFolderpath, facts.listing.mszNames);
    facts.fOnlyOwnFiles = holdsOnlyOwnFiles(facts.listing.mszNames, facts.own);
    facts.layout = lookAtLayout(strFolderpath);
    facts.copies = lookForCopies(strFolderpath, facts.listing.mszNames, vsvRenamed, &facts.looks);
    facts.vZips = lookIntoZips(strFolderpath, sorted, facts.looks);
    facts.vPairLengths = lookAtPairLengths(strFolderpath, facts.listing.mszNames, sorted);
    facts.typed = lookAtTypedPath(strFolderpath, fTooLong, !facts.listing.mszNames.empty());
    facts.strOutputAway = outputFolderAwayFromProgram();
  } catch (const std::bad_alloc&) {
    facts.e = outOfMemoryError();
  }
  return facts;
}
