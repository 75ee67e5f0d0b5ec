#include "keys_twice.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document.h"
#include "sound_name.h"
#include "utf8.h"
#include "warning_text.h"

namespace {

// The names that give one key, in list order.
struct KeyNames {
  std::string_view svKey;    // the key as the first of its names gives it, read as UTF-8
  std::string_view svFirst;  // the first name
  std::vector<std::string_view> vsvOthers;  // the rest, only where the key is named twice
};

// The key of a name that is not plain, as the game reads it.
std::string keyAsRead(std::string_view svName) {
  std::string strKey(svName.size(), '\0');
  strKey.resize(static_cast<size_t>(putSoundKey(&strKey[0], svName) - strKey.data()));
  return asReadAsUtf8(strKey);
}

}  // namespace

std::string warnAboutKeysTwice(const EntryNames& mszNames) {
  // Only the names that are not plain go into the table; a plain name is looked
  // up in it, and only when there is something to look up.
  std::vector<std::string_view> vsvOdd;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    if (!isPlainAsciiSound(svName))
      vsvOdd.push_back(svName);
  });
  if (vsvOdd.empty())
    return std::string();

  // The keys live in storage of their own, which the table's views point into.
  std::vector<std::string> vstrKeys;
  vstrKeys.reserve(vsvOdd.size());
  std::vector<KeyNames> vKeys;
  std::unordered_map<std::string_view, uint32_t> mapKeys;
  mapKeys.reserve(vsvOdd.size());
  const auto addName = [&](std::string_view svKey, std::string_view svName) {
    const auto [it, fNew] = mapKeys.emplace(svKey, static_cast<uint32_t>(vKeys.size()));
    if (fNew)
      vKeys.push_back({svKey, svName, {}});
    else
      vKeys[it->second].vsvOthers.push_back(svName);
  };
  for (const std::string_view svName : vsvOdd) {
    vstrKeys.push_back(keyAsRead(svName));
    addName(vstrKeys.back(), svName);
  }
  // A plain name's key is its name without ".ogg", already as the game reads it.
  forEachEntryName(mszNames, [&](std::string_view svName) {
    if (!isPlainAsciiSound(svName))
      return;
    const auto it = mapKeys.find(svName.substr(0, svName.size() - 4));
    if (it != mapKeys.end())
      vKeys[it->second].vsvOthers.push_back(svName);
  });

  // Names are views into the list, so their order there is the order of their
  // addresses.
  const auto less = [](std::string_view a, std::string_view b) { return a.data() < b.data(); };
  WarningList list;
  std::vector<KeyNames*> vpTwice;
  for (KeyNames& key : vKeys) {
    if (key.vsvOthers.empty())
      continue;
    key.vsvOthers.push_back(key.svFirst);
    std::sort(key.vsvOthers.begin(), key.vsvOthers.end(), less);
    vpTwice.push_back(&key);
  }
  std::sort(vpTwice.begin(), vpTwice.end(), [&](const KeyNames* pA, const KeyNames* pB) {
    return less(pA->vsvOthers.front(), pB->vsvOthers.front());
  });
  for (const KeyNames* pKey : vpTwice) {
    addWarningLine(&list, [&] {
      std::string strLine = "\"" + shownName(pKey->svKey) + "\" from ";
      const size_t cShown = std::min(pKey->vsvOthers.size(), kcShownPerWarning);
      for (size_t i = 0; i < cShown; ++i)
        strLine += (i == 0 ? "" : ", ") + shownName(pKey->vsvOthers[i]);
      if (pKey->vsvOthers.size() > cShown)
        strLine += " and " + std::to_string(pKey->vsvOthers.size() - cShown) + " more";
      return strLine;
    });
  }
  return warningText("the game will refuse sounds.json: sounds named twice.",
                     "It takes each sound once. Keep one file of each key below, and rename\n"
                     "or take out the others:\n",
                     list);
}
