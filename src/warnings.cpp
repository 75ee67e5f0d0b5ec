#include "warnings.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document.h"
#include "find.h"

namespace {

constexpr std::string_view kszOgg = ".ogg";

// What is wrong with a character, for the game: it takes a-z, 0-9, "_", "-" and
// "." in a sound's name and path, and nothing else.
enum : uint8_t { kCapital = 1, kSpace = 2, kOther = 4 };

struct CharKinds {
  uint8_t auKind[256];
  constexpr CharKinds() : auKind() {
    for (int ch = 0; ch < 256; ++ch) {
      const bool fAllowed = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                            ch == '-' || ch == '.';
      auKind[ch] = fAllowed ? 0 : ch >= 'A' && ch <= 'Z' ? kCapital : ch == ' ' ? kSpace : kOther;
    }
  }
};
constexpr CharKinds kCharKinds;

uint8_t kindsOf(std::string_view sv) {
  uint8_t uKinds = 0;
  for (const char ch : sv)
    uKinds |= kCharKinds.auKind[static_cast<unsigned char>(ch)];
  return uKinds;
}

// A name as the user can read it: its bytes, but a control character, which
// would break the line or steer the terminal, as \xNN.
std::string shown(std::string_view sv) {
  static constexpr char kszHex[] = "0123456789abcdef";
  std::string str;
  for (const char ch : sv) {
    const unsigned char uch = static_cast<unsigned char>(ch);
    if (uch < 0x20 || uch == 0x7f) {
      str += "\\x";
      str += kszHex[uch >> 4];
      str += kszHex[uch & 0xf];
    } else {
      str += ch;
    }
  }
  return str;
}

// One warning: its line, then the first kcShownPerWarning lines of what it
// concerns, then how many more there are.
struct Warning {
  const char* szHeadline;
  std::string strLines;
  size_t cAll = 0;
};

bool wantsMore(const Warning& warning) {
  return warning.cAll < kcShownPerWarning;
}

// Counts one more line, and keeps it while fewer than kcShownPerWarning are kept.
void addLine(Warning* pWarning, const std::string& strLine) {
  if (pWarning->cAll++ < kcShownPerWarning)
    pWarning->strLines += "  " + strLine + "\n";
}

void countLine(Warning* pWarning) {
  ++pWarning->cAll;
}

std::string warningText(const Warning& warning) {
  if (warning.cAll == 0)
    return std::string();
  std::string str = std::string("Warning: ") + warning.szHeadline + "\n" + warning.strLines;
  if (warning.cAll > kcShownPerWarning)
    str += "  and " + std::to_string(warning.cAll - kcShownPerWarning) + " more\n";
  return str;
}

std::string kindsText(uint8_t uKinds) {
  std::string str;
  for (const auto& [uKind, szText] : {std::pair<uint8_t, const char*>{kCapital, "capital letters"},
                                      {kSpace, "spaces"},
                                      {kOther, "other characters"}}) {
    if (uKinds & uKind)
      str += (str.empty() ? "" : ", ") + std::string(szText);
  }
  return str;
}

// A name is plain when it is "<key>.ogg" and its key holds no ".ogg": then the
// game finds the file, and no other plain name can give the same key. An earlier
// ".ogg" cannot overlap the last one, since no end of ".ogg" begins it again.
bool isPlain(std::string_view svName) {
  return svName.size() >= kszOgg.size() &&
         svName.compare(svName.size() - kszOgg.size(), kszOgg.size(), kszOgg) == 0 &&
         svName.substr(0, svName.size() - kszOgg.size()).find(kszOgg) == std::string_view::npos;
}

// The keys of the names that are not plain, the only ones that can collide, with
// the places of their names; nothing of this is made for a folder of plain names.
struct OddKey {
  size_t ichKey;  // in OddKeys::strKeys
  uint32_t cchKey;
  uint32_t iName;  // the name's place in the list
};
struct OddKeys {
  size_t cbMost;  // the room that all keys together can take: the list's length
  std::string strKeys;
  std::vector<OddKey> vKeys;
};

std::string_view oddKey(const OddKeys& oddKeys, size_t iKey) {
  return std::string_view(oddKeys.strKeys)
      .substr(oddKeys.vKeys[iKey].ichKey, oddKeys.vKeys[iKey].cchKey);
}

// Adds the key of the name; returns it.
std::string_view addOddKey(OddKeys* pOddKeys, std::string_view svName, uint32_t iName) {
  // Reserved once, so that a folder of bad names does not copy its keys as the
  // storage grows; room that stays unused costs address space only.
  std::string& strKeys = pOddKeys->strKeys;
  if (strKeys.empty())
    strKeys.reserve(pOddKeys->cbMost);
  const size_t ichKey = strKeys.size();
  strKeys.resize(ichKey + svName.size());
  char* const pchKey = &strKeys[ichKey];
  strKeys.resize(ichKey + static_cast<size_t>(putSoundKey(pchKey, svName) - pchKey));
  pOddKeys->vKeys.push_back({ichKey, static_cast<uint32_t>(strKeys.size() - ichKey), iName});
  return oddKey(*pOddKeys, pOddKeys->vKeys.size() - 1);
}

// Pairs of places of names that give the same key: each further name with the
// first odd name of its key. The odd keys go into an open-addressing table; the
// plain names, which forEachPlain hands over with their keys, are only looked up.
template <typename FnEach>
std::vector<std::pair<uint32_t, uint32_t>> findCollisions(const OddKeys& oddKeys,
                                                          FnEach forEachPlain) {
  constexpr uint32_t kEmpty = UINT32_MAX;
  size_t cSlots = 16;
  while (cSlots < 2 * oddKeys.vKeys.size())
    cSlots *= 2;
  // Each slot keeps its key's hash beside its index, so that a look-up that finds
  // another key there need not read that key from the keys' storage.
  struct Slot {
    uint32_t uTag;
    uint32_t iKey;
  };
  std::vector<Slot> vSlots(cSlots, Slot{0, kEmpty});
  const std::hash<std::string_view> hash;
  // The slot that holds the key, or the empty one where it would go.
  const auto slotOf = [&](std::string_view svKey, uint32_t* puTag) {
    const uint64_t uHash = hash(svKey);
    *puTag = static_cast<uint32_t>(uHash >> 32 ^ uHash);
    size_t iSlot = static_cast<size_t>(uHash) & (cSlots - 1);
    while (vSlots[iSlot].iKey != kEmpty &&
           (vSlots[iSlot].uTag != *puTag || oddKey(oddKeys, vSlots[iSlot].iKey) != svKey))
      iSlot = (iSlot + 1) & (cSlots - 1);
    return iSlot;
  };
  std::vector<std::pair<uint32_t, uint32_t>> vPairs;
  uint32_t uTag = 0;
  for (size_t iKey = 0; iKey < oddKeys.vKeys.size(); ++iKey) {
    const size_t iSlot = slotOf(oddKey(oddKeys, iKey), &uTag);
    if (vSlots[iSlot].iKey == kEmpty)
      vSlots[iSlot] = {uTag, static_cast<uint32_t>(iKey)};
    else
      vPairs.emplace_back(oddKeys.vKeys[vSlots[iSlot].iKey].iName, oddKeys.vKeys[iKey].iName);
  }
  forEachPlain([&](std::string_view svKey, uint32_t iName) {
    const size_t iSlot = slotOf(svKey, &uTag);
    if (vSlots[iSlot].iKey != kEmpty)
      vPairs.emplace_back(oddKeys.vKeys[vSlots[iSlot].iKey].iName, iName);
  });
  return vPairs;
}

// The names at the given places, looked up in one walk of the list.
std::unordered_map<uint32_t, std::string_view> namesAt(const EntryNames& mszNames,
                                                       const std::vector<uint32_t>& viPlaces) {
  std::unordered_map<uint32_t, std::string_view> mapNames;
  for (const uint32_t iPlace : viPlaces)
    mapNames.emplace(iPlace, std::string_view());
  uint32_t iName = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const auto it = mapNames.find(iName++);
    if (it != mapNames.end())
      it->second = svName;
  });
  return mapNames;
}

// The warning about keys written twice, from the pairs of places that collide.
std::string warnAboutTwice(const EntryNames& mszNames,
                           std::vector<std::pair<uint32_t, uint32_t>> vPairs) {
  Warning twice{
      "these sounds are named more than once, and the game refuses a sounds.json that names a "
      "sound twice. Keep one file of each and rename or remove the others:",
      {}};
  // A key's pairs all name the first odd name of the key first: sorted, each
  // key's pairs stand together, its other names in order.
  std::sort(vPairs.begin(), vPairs.end());
  struct Key {
    uint32_t iLeast;  // the place of the key's first name in the list
    size_t iFirstPair;
    size_t iEndPair;
  };
  std::vector<Key> vKeys;
  for (size_t i = 0; i < vPairs.size();) {
    const size_t iFirstPair = i;
    while (i < vPairs.size() && vPairs[i].first == vPairs[iFirstPair].first)
      ++i;
    vKeys.push_back({std::min(vPairs[iFirstPair].first, vPairs[iFirstPair].second), iFirstPair, i});
  }
  // The keys in the order of their first name.
  const size_t cShown = std::min(vKeys.size(), kcShownPerWarning);
  std::partial_sort(vKeys.begin(), vKeys.begin() + static_cast<std::ptrdiff_t>(cShown), vKeys.end(),
                    [](const Key& a, const Key& b) { return a.iLeast < b.iLeast; });
  std::vector<std::vector<uint32_t>> vviShown;
  std::vector<uint32_t> viPlaces;
  for (size_t iKey = 0; iKey < cShown; ++iKey) {
    std::vector<uint32_t> viNames = {vPairs[vKeys[iKey].iFirstPair].first};
    for (size_t i = vKeys[iKey].iFirstPair; i < vKeys[iKey].iEndPair; ++i)
      viNames.push_back(vPairs[i].second);
    std::sort(viNames.begin(), viNames.end());
    viNames.resize(std::min(viNames.size(), kcShownPerWarning));
    viPlaces.insert(viPlaces.end(), viNames.begin(), viNames.end());
    vviShown.push_back(std::move(viNames));
  }
  const auto mapNames = namesAt(mszNames, viPlaces);
  for (size_t iKey = 0; iKey < cShown; ++iKey) {
    const std::vector<uint32_t>& viNames = vviShown[iKey];
    const std::string_view svFirst = mapNames.at(viNames.front());
    std::string strKey(svFirst.size(), '\0');
    strKey.resize(static_cast<size_t>(putSoundKey(&strKey[0], svFirst) - strKey.data()));
    std::string strLine = "\"" + shown(strKey) + "\" from ";
    for (size_t i = 0; i < viNames.size(); ++i)
      strLine += (i == 0 ? "" : ", ") + shown(mapNames.at(viNames[i]));
    const size_t cNames = vKeys[iKey].iEndPair - vKeys[iKey].iFirstPair + 1;
    if (cNames > viNames.size())
      strLine += " and " + std::to_string(cNames - viNames.size()) + " more";
    addLine(&twice, strLine);
  }
  for (size_t iKey = cShown; iKey < vKeys.size(); ++iKey)
    countLine(&twice);
  return warningText(twice);
}

}  // namespace

std::string warnAboutNames(const EntryNames& mszNames) {
  Warning refused{
      "the game takes only lower-case letters a-z, digits 0-9, _, - and . in a sound's name, "
      "and drops the whole sounds.json if a single name holds anything else. Rename these files:",
      {}};
  Warning notFound{
      "the game plays each sound from the file custom/<name>.ogg, so it will not find these "
      "files and their sounds stay silent. Rename each as shown, or take it out of the folder:",
      {}};

  OddKeys oddKeys{mszNames.size(), {}, {}};
  uint32_t iName = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    // The common path, taken by every name of a good folder: one look at each
    // character, one search for ".ogg".
    const uint8_t uKinds = kindsOf(svName);
    const bool fPlain = isPlain(svName);
    if (uKinds == 0 && fPlain) {
      ++iName;
      return;
    }
    // The rare path: what is wrong, and the key where it matters.
    if (!fPlain) {
      const std::string_view svKey = addOddKey(&oddKeys, svName, iName);
      if (wantsMore(notFound))
        addLine(&notFound, shown(svName) + "   (" +
                               (svKey == svName ? std::string() : "key " + shown(svKey) + "; ") +
                               "the game looks for custom/" + shown(svKey) + ".ogg)");
      else
        countLine(&notFound);
    }
    // Taking ".ogg" out leaves every character that the game refuses.
    if (uKinds != 0) {
      if (wantsMore(refused))
        addLine(&refused, shown(svName) + "   (" + kindsText(uKinds) + ")");
      else
        countLine(&refused);
    }
    ++iName;
  });

  std::string strTwice;
  if (!oddKeys.vKeys.empty()) {
    const auto forEachPlain = [&](const auto& fnLookUp) {
      uint32_t iPlain = 0;
      forEachEntryName(mszNames, [&](std::string_view svName) {
        if (isPlain(svName))
          fnLookUp(svName.substr(0, svName.size() - kszOgg.size()), iPlain);
        ++iPlain;
      });
    };
    strTwice = warnAboutTwice(mszNames, findCollisions(oddKeys, forEachPlain));
  }
  return warningText(refused) + warningText(notFound) + strTwice;
}

bool isFoundByGame(std::string_view svName) {
  return kindsOf(svName) == 0 && isPlain(svName);
}

namespace {

bool isSeparator(char ch) {
  return std::string_view(kszPathSeparators).find(ch) != std::string_view::npos;
}

// The folder that a listing of the typed path looks in: up to its last separator,
// or the working directory.
std::string folderOfTyped(const std::string& strFolderpath) {
  for (size_t ich = strFolderpath.size(); ich > 0; --ich) {
    if (isSeparator(strFolderpath[ich - 1]))
      return strFolderpath.substr(0, ich);
  }
  return ".";
}

bool isQuote(char ch) {
  return ch == '"' || ch == '\'';
}

}  // namespace

TypedPathFacts lookUpTypedPath(const std::string& strFolderpath) {
  TypedPathFacts facts;
  facts.fNamesFolder = !strFolderpath.empty() && findIsFolder(strFolderpath);
  facts.fFolderThere = findIsFolder(folderOfTyped(strFolderpath));
  return facts;
}

std::string warnAboutEmptyListing(const std::string& strFolderpath, bool fTooLong,
                                  const ListingReport& report, const TypedPathFacts& facts) {
  const std::string strHead = "Warning: sounds.json holds no sound: ";
  if (fTooLong)
    return strHead + "the typed line is too long to be the path of a folder.\n";
  const std::string strTyped = shown(strFolderpath);
  if (!strFolderpath.empty() && (isQuote(strFolderpath.front()) || isQuote(strFolderpath.back()))) {
    std::string strBare = strFolderpath;
    while (!strBare.empty() && (isQuote(strBare.back()) || strBare.back() == '\r'))
      strBare.pop_back();
    while (!strBare.empty() && isQuote(strBare.front()))
      strBare.erase(0, 1);
    return strHead +
           "the path was typed in quotes, which become part of it. Type it without them: " +
           shown(strBare) + "\n";
  }
  if (!strFolderpath.empty() && strFolderpath.back() == '\r')
    return strHead +
           "the typed line ends in a carriage return (a line end written on Windows), which "
           "becomes part of the path. End the line with a line feed alone.\n";
  const char chSeparator = kszPathSeparators[0];
  if (facts.fNamesFolder && !isSeparator(strFolderpath.back()))
    return strHead + "the path names a folder but lacks its final " + chSeparator +
           ", so the folder itself was matched, and skipped. Type it as: " + strTyped +
           chSeparator + "\n";
  const std::string strFolder = folderOfTyped(strFolderpath);
  const std::string strWhere =
      strFolder == "." ? "the working directory" : "the folder " + shown(strFolder);
  if (!facts.fFolderThere)
    return strHead + strWhere + " does not exist.\n";
  if (report.cSubfolders > 0)
    return strHead +
           "the path matches only subfolders, and the sounds in a subfolder are not listed. "
           "Type the path of the folder that holds the sound files, ending in " +
           chSeparator + "\n";
  return strHead + strWhere + " holds no file that the path matches.\n";
}

std::string noteWhereWritten(const std::string& strFolder) {
  if (strFolder.empty())
    return std::string();
  const bool fEndsInSeparator = isSeparator(strFolder.back());
  return "Note: sounds.json was written to " + shown(strFolder) +
         (fEndsInSeparator ? "" : std::string(1, kszPathSeparators[0])) +
         "sounds.json, the working directory, which is not the program's folder.\n";
}
