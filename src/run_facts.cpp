#include "run_facts.h"

#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "console.h"
#include "error_code.h"
#include "file_content.h"
#include "file_identity.h"
#include "find.h"
#include "path_parts.h"
#include "rename_command.h"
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
  const std::string strPrefix = splitPath(strFolderpath).strFolder;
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

// Whether the name is "assets" in any letter case, as the file systems of
// Windows and macOS take it.
bool isAssetsName(const std::string& strName) {
  return lowerAscii(strName) == "assets";
}

// The pack's pack.mcmeta, read and judged, or the file beside it that was
// meant to be it. The pack's folder is listed, so that the name is compared
// exactly, as the game and a zip compare it, also where the file system takes
// Pack.mcmeta for pack.mcmeta. strPackOpen is the pack's folder as it is
// opened (from the working directory up), strPack its full path as it is told.
PackMetaFacts lookAtPackMeta(const std::string& strPack, const std::string& strPackOpen) {
  PackMetaFacts meta;
  const std::string strSep(1, kszPathSeparators[0]);
  meta.strPath = strPack + strSep + "pack.mcmeta";
  const FoundEntries found = findEntries((strPackOpen + strSep + "*").c_str());
  bool fExact = !!found.eRead;  // a folder that cannot be listed is read by the name alone
  forEachEntryName(found.mszNames, [&](std::string_view svName) {
    const std::string strName(svName);
    if (strName == "pack.mcmeta")
      fExact = true;
    else if (meta.strMisnamed.empty() && isMisnamedPackMeta(strName))
      meta.strMisnamed = strName;
  });
  if (!fExact) {
    meta.file.outcome = SmallFileOutcome::kMissing;
    if (!meta.strMisnamed.empty())
      meta.strMisnamedPath = strPack + strSep + meta.strMisnamed;
    return meta;
  }
  meta.strMisnamed.clear();
  meta.file = readSmallFile(strPackOpen + strSep + "pack.mcmeta", kcbMostPackMeta);
  if (meta.file.outcome == SmallFileOutcome::kRead) {
    meta.vFindings = judgePackMeta(meta.file.strBytes);
    meta.file.strBytes = std::string();
  }
  return meta;
}

// The name made into one the game takes for a namespace: small letters, and
// each run of other characters one "_".
std::string namespaceNameFor(const std::string& strName) {
  std::string str;
  for (char ch : lowerAscii(strName)) {
    if (isGameCharacter(ch))
      str += ch;
    else if (str.empty() || str.back() != '_')
      str += '_';
  }
  return str;
}

// The name of the folder in strParent that is strName in any letter case, as
// the file system holds it: strName itself where that is there, else the first
// other spelling; empty where there is none.
std::string folderNameAnyCase(const std::string& strParent, const std::string& strName) {
  const std::string strSep(1, kszPathSeparators[0]);
  const FoundEntries found = findEntries((strParent + strSep + "*").c_str());
  std::string strFound;
  size_t i = 0;
  forEachEntryName(found.mszNames, [&](std::string_view svName) {
    const bool fFolder = i < found.vfFolders.size() && found.vfFolders[i];
    ++i;
    if (!fFolder || lowerAscii(svName) != strName)
      return;
    if (svName == strName || strFound.empty())
      strFound = std::string(svName);
  });
  return strFound;
}

// The pack's folders whose names the game does not take as they are: "assets"
// and the namespace of the working directory, then assets/minecraft/sounds/
// custom, as far as each is there in some letter case. Each folder is listed
// under strPackOpen (the pack's folder from the working directory up) and told
// under strPack (its full path). *pstrNamespace becomes the namespace's name as
// the file system holds it, *pstrCustomOpen the path of the custom folder as
// it is spelt on the disk, from the working directory up, where it is there.
std::vector<PackLayout::FolderRename> folderRenames(
    const std::string& strPack, const std::string& strPackOpen, const PathParts& assets,
    const PathParts& namespaceFolder, std::string* pstrNamespace, std::string* pstrCustomOpen) {
  const std::string strSep(1, kszPathSeparators[0]);
  std::vector<PackLayout::FolderRename> vRenames;
  // The names as the file system holds them, which on Windows may be another
  // letter case than the working directory's path shows.
  std::string strAssets = folderNameAnyCase(strPackOpen, lowerAscii(assets.strName));
  if (strAssets.empty())
    strAssets = assets.strName;
  if (strAssets != "assets")
    vRenames.push_back({strPack + strSep + strAssets, "assets"});
  std::string strNamespace =
      folderNameAnyCase(strPackOpen + strSep + strAssets, lowerAscii(namespaceFolder.strName));
  if (strNamespace.empty())
    strNamespace = namespaceFolder.strName;
  *pstrNamespace = strNamespace;
  if (!isNamespaceName(strNamespace))
    vRenames.push_back(
        {strPack + strSep + strAssets + strSep + strNamespace, namespaceNameFor(strNamespace)});
  // The path below the pack's folder.
  std::string strInPack = strAssets;
  for (const char* szName : {"minecraft", "sounds", "custom"}) {
    const std::string strFound = folderNameAnyCase(strPackOpen + strSep + strInPack, szName);
    if (strFound.empty())
      return vRenames;
    strInPack += strSep + strFound;
    const std::string strPath = strPack + strSep + strInPack;
    if (strFound != szName && (vRenames.empty() || vRenames.back().strPath != strPath))
      vRenames.push_back({strPath, szName});
  }
  *pstrCustomOpen = strPackOpen + strSep + strInPack;
  return vRenames;
}

// Where the working directory and the listed folder stand in a pack, and the
// pack's pack.mcmeta. A pack.mcmeta of any kind, or a file meant to be it,
// makes the folder a pack: what is wrong with it is told, and sounds.json is
// where it belongs.
PackLayout lookAtLayout(const std::string& strFolderpath, PackMetaFacts* pMeta) {
  PackLayout layout;
  layout.strWorking = workingFolderPath();
  // The working directory is the namespace's folder, in assets, in the pack's
  // folder: each is named without the separator that follows it, and a root
  // (which ends in one) is none of them.
  const PathParts namespaceFolder = splitPath(layout.strWorking);
  const std::string strAssets =
      namespaceFolder.strFolder.substr(0, namespaceFolder.strFolder.size() - 1);
  const PathParts assets = splitPath(strAssets);
  const std::string strPack = assets.strFolder.substr(0, assets.strFolder.size() - 1);
  if (namespaceFolder.strName.empty() || strAssets.empty() || strPack.empty() ||
      !isAssetsName(assets.strName))
    return layout;
  // The files of the pack are looked at from the working directory up, as a
  // full path deeper than PATH_MAX could not be, and told by their full paths.
  const std::string strSep(1, kszPathSeparators[0]);
  const std::string strUp = ".." + strSep;
  const std::string strPackOpen = strUp + "..";
  PackMetaFacts meta = lookAtPackMeta(strPack, strPackOpen);
  if (meta.file.outcome == SmallFileOutcome::kMissing && meta.strMisnamed.empty())
    return layout;
  meta.fLooked = true;
  *pMeta = std::move(meta);
  layout.fInPack = true;
  layout.strCustom =
      strAssets + strSep + "minecraft" + strSep + "sounds" + strSep + "custom" + strSep;
  std::string strCustomAsSpelt;
  layout.vRenames = folderRenames(strPack, strPackOpen, assets, namespaceFolder,
                                  &layout.strNamespace, &strCustomAsSpelt);
  // The custom folder under another spelling is the one its renames tell of.
  const FileIdentity idListed = identityOf(folderOf(strFolderpath));
  layout.fListedIsCustom =
      isSameFile(idListed,
                 identityOf(strUp + "minecraft" + strSep + "sounds" + strSep + "custom")) ||
      (!strCustomAsSpelt.empty() && isSameFile(idListed, identityOf(strCustomAsSpelt)));
  return layout;
}

// What each zip among the shown names holds, from its central directory.
std::vector<std::pair<uint32_t, ZipSounds>> lookIntoZips(const std::string& strFolderpath,
                                                         const NamesSorted& sorted,
                                                         const SoundLooks& looks) {
  std::vector<std::pair<uint32_t, ZipSounds>> vZips;
  const std::string strPrefix = splitPath(strFolderpath).strFolder;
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
  const std::string strPrefix = splitPath(strFolderpath).strFolder;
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

RunFacts gatherRunFacts(const std::string& strFolderpath, bool fTooLong,
                        const std::function<void(const PackedNames&)>& fnWithNames) {
  RunFacts facts;
  // The search pattern, formed once. The platform takes it as a zero-terminated
  // string: a NUL that was typed or piped in would cut it short and list a
  // folder nobody named.
  const std::string strPattern = strFolderpath + "*";
  const char* const chFolderpath = strPattern.c_str();
  if (!fTooLong && strFolderpath.find('\0') == std::string::npos)
    *facts.pListing = listFolderEntries(chFolderpath);
  if (facts.pListing->report.eRead)
    return facts;
  try {
    // Only the files that a warning would rename are looked into for copies,
    // and the sound files read meanwhile tell which have their sizes.
    facts.sorted = sortNames(facts.pListing->mszNames);
    const std::vector<std::string_view> vsvRenamed = namesToRename(facts.sorted);
    // While the sound files are read, this thread looks at all that needs the
    // names alone, and does what it was given to do with them.
    facts.looks = lookIntoSoundFiles(
        strFolderpath, facts.pListing->mszNames, sizesToMatch(strFolderpath, vsvRenamed),
        [&] {
          facts.own = findOwnFiles(strFolderpath, facts.pListing->mszNames);
          facts.fOnlyOwnFiles = holdsOnlyOwnFiles(facts.pListing->mszNames, facts.own);
          facts.layout = lookAtLayout(strFolderpath, &facts.meta);
          facts.typed = lookAtTypedPath(strFolderpath, fTooLong, !facts.pListing->mszNames.empty());
          facts.strOutputAway = outputFolderAwayFromProgram();
          if (fnWithNames)
            fnWithNames(facts.pListing->mszNames);
        },
        facts.pListing->vfRegular);
    facts.copies = lookForCopies(strFolderpath, facts.pListing->mszNames, vsvRenamed, &facts.looks);
    facts.vZips = lookIntoZips(strFolderpath, facts.sorted, facts.looks);
    facts.vPairLengths = lookAtPairLengths(strFolderpath, facts.pListing->mszNames, facts.sorted);
    if (facts.sorted.acAll[static_cast<int>(NameTrouble::kTrailing)] > 0)
      facts.strRenameFolder = renameCommandFolder(splitPath(strFolderpath).strFolder);
  } catch (const std::bad_alloc&) {
    facts.e = outOfMemoryError();
  }
  return facts;
}
