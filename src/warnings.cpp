#include "warnings.h"

#include <algorithm>
#include <cstdint>
#include <deque>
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
class Warning {
 public:
  explicit Warning(const char* szHeadline) : szHeadline_(szHeadline) {}
  bool wantsMore() const {
    return cAll_ < kcShownPerWarning;
  }
  void add(const std::string& strLine) {
    if (cAll_++ < kcShownPerWarning)
      strLines_ += "  " + strLine + "\n";
  }
  void count() {
    ++cAll_;
  }
  std::string text() const {
    if (cAll_ == 0)
      return std::string();
    std::string str = std::string("Warning: ") + szHeadline_ + "\n" + strLines_;
    if (cAll_ > kcShownPerWarning)
      str += "  and " + std::to_string(cAll_ - kcShownPerWarning) + " more\n";
    return str;
  }

 private:
  const char* szHeadline_;
  std::string strLines_;
  size_t cAll_ = 0;
};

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

// A name that is not plain "<key>.ogg", with its key.
struct OddName {
  std::string_view svName;
  std::string strKey;
  size_t iName;  // its place in the list
};

}  // namespace

std::string warnAboutNames(const EntryNames& mszNames) {
  Warning refused(
      "the game takes only lower-case letters a-z, digits 0-9, _, - and . in a sound's name, "
      "and drops the whole sounds.json if a single name holds anything else. Rename these files:");
  Warning notFound(
      "the game plays each sound from the file custom/<name>.ogg, so it will not find these "
      "files and their sounds stay silent. Rename each as shown, or take it out of the folder:");
  Warning twice(
      "these sounds are named more than once, and the game refuses a sounds.json that names a "
      "sound twice. Keep one file of each and rename or remove the others:");

  // Two distinct plain names give distinct keys, so only the keys of the others
  // can collide, and only they are kept and hashed.
  std::deque<OddName> dqOdd;
  size_t iName = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const size_t ichOgg = svName.find(kszOgg);
    const bool fPlain = svName.size() >= kszOgg.size() && ichOgg == svName.size() - kszOgg.size();
    uint8_t uKinds = kindsOf(svName);
    if (!fPlain) {
      dqOdd.push_back({svName, soundKey(svName), iName});
      const std::string& strKey = dqOdd.back().strKey;
      uKinds = kindsOf(strKey);
      if (notFound.wantsMore()) {
        notFound.add(shown(svName) + "   (" +
                     (strKey == svName ? std::string() : "key " + shown(strKey) + "; ") +
                     "the game looks for custom/" + shown(strKey) + ".ogg)");
      } else {
        notFound.count();
      }
    }
    if (uKinds != 0) {
      if (refused.wantsMore())
        refused.add(shown(svName) + "   (" + kindsText(uKinds) + ")");
      else
        refused.count();
    }
    ++iName;
  });

  if (!dqOdd.empty()) {
    // Each key that an odd name gives, with the places of the names that give it.
    std::unordered_map<std::string_view, std::vector<size_t>> mapKeys;
    mapKeys.reserve(dqOdd.size());
    for (const OddName& odd : dqOdd)
      mapKeys[odd.strKey].push_back(odd.iName);
    std::vector<std::string_view> vsvNames;  // by place, for the names of a key
    iName = 0;
    forEachEntryName(mszNames, [&](std::string_view svName) {
      vsvNames.push_back(svName);
      const size_t ichOgg = svName.find(kszOgg);
      if (svName.size() >= kszOgg.size() && ichOgg == svName.size() - kszOgg.size()) {
        const auto it = mapKeys.find(svName.substr(0, ichOgg));
        if (it != mapKeys.end())
          it->second.push_back(iName);
      }
      ++iName;
    });
    // The keys in the order of their first name, each with its names in order.
    std::vector<std::pair<std::string_view, std::vector<size_t>*>> vTwice;
    for (auto& [svKey, viNames] : mapKeys) {
      if (viNames.size() > 1) {
        std::sort(viNames.begin(), viNames.end());
        vTwice.emplace_back(svKey, &viNames);
      }
    }
    std::sort(vTwice.begin(), vTwice.end(),
              [](const auto& a, const auto& b) { return a.second->front() < b.second->front(); });
    for (const auto& [svKey, pviNames] : vTwice) {
      if (!twice.wantsMore()) {
        twice.count();
        continue;
      }
      std::string strLine = "\"" + shown(svKey) + "\" from ";
      for (size_t i = 0; i < pviNames->size(); ++i)
        strLine += (i == 0 ? "" : ", ") + shown(vsvNames[(*pviNames)[i]]);
      twice.add(strLine);
    }
  }
  return refused.text() + notFound.text() + twice.text();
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
  if (!facts.fFolderThere)
    return strHead + "the folder " + shown(folderOfTyped(strFolderpath)) + " does not exist.\n";
  if (report.cSubfolders > 0)
    return strHead +
           "the path matches only subfolders, and the sounds in a subfolder are not listed. "
           "Type the path of the folder that holds the sound files, ending in " +
           chSeparator + "\n";
  return strHead + "the folder " + shown(folderOfTyped(strFolderpath)) +
         " holds no file that the path matches.\n";
}

std::string noteWhereWritten(const std::string& strFolder) {
  if (strFolder.empty())
    return std::string();
  const bool fEndsInSeparator = isSeparator(strFolder.back());
  return "Note: sounds.json was written to " + shown(strFolder) +
         (fEndsInSeparator ? "" : std::string(1, kszPathSeparators[0])) +
         "sounds.json, the working directory, which is not the program's folder.\n";
}
