#include "warn_keys_twice.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>

#include "document.h"
#include "sound_name.h"
#include "utf8.h"
#include "warn_text.h"

namespace {

// One key and the names that give it. Names are views into the list, so their
// order there is the order of their addresses.
struct KeyNames {
  std::string_view svKey;    // as the game reads it
  std::string_view svFirst;  // the first odd name that gives it
  const char* pchLeast;      // the name that comes first in the list
  uint32_t cNames;
};

// Keeps a key in storage of its own, in blocks that never grow once made, so
// that the table's views into it stay valid: one allocation a block, not a key.
std::string_view storeKey(std::deque<std::string>* pdqBlocks, std::string_view svKey) {
  constexpr size_t kcbBlock = 65536;
  std::deque<std::string>& dq = *pdqBlocks;
  if (dq.empty() || dq.back().capacity() - dq.back().size() < svKey.size()) {
    dq.emplace_back();
    dq.back().reserve(std::max(kcbBlock, svKey.size()));
  }
  std::string& strBlock = dq.back();
  const size_t ich = strBlock.size();
  strBlock.append(svKey);
  return std::string_view(strBlock).substr(ich, svKey.size());
}

}  // namespace

KeysTwice warnAboutKeysTwice(const std::vector<std::string_view>& vsvOdd,
                             const PackedNames& mszNames) {
  KeysTwice twice;
  if (vsvOdd.empty())
    return twice;

  std::deque<std::string> dqKeyBlocks;
  std::vector<KeyNames> vKeys;
  std::unordered_map<std::string_view, uint32_t> mapKeys;
  mapKeys.reserve(vsvOdd.size());
  // The names of a key after its first, with the key's place in vKeys.
  std::vector<std::pair<uint32_t, std::string_view>> vOthers;
  std::string strKey;
  for (const std::string_view svName : vsvOdd) {
    strKey.resize(svName.size());
    strKey.resize(static_cast<size_t>(putSoundKey(&strKey[0], svName) - strKey.data()));
    // ASCII reads as itself; only the rest is decoded.
    const bool fAscii = bytesOf(strKey).fAscii;
    const std::string strRead = fAscii ? std::string() : asReadAsUtf8(strKey);
    const std::string_view svRead = fAscii ? std::string_view(strKey) : strRead;
    const auto it = mapKeys.find(svRead);
    if (it == mapKeys.end()) {
      const std::string_view svKey = storeKey(&dqKeyBlocks, svRead);
      mapKeys.emplace(svKey, static_cast<uint32_t>(vKeys.size()));
      vKeys.push_back({svKey, svName, svName.data(), 1});
    } else {
      ++vKeys[it->second].cNames;
      vOthers.emplace_back(it->second, svName);
    }
  }
  // A plain name's key is its name without ".ogg", and ASCII reads as itself.
  forEachEntryName(mszNames, [&](std::string_view svName) {
    if (!isPlainAsciiSound(svName))
      return;
    const auto it = mapKeys.find(svName.substr(0, svName.size() - ksvOgg.size()));
    if (it == mapKeys.end())
      return;
    KeyNames& key = vKeys[it->second];
    ++key.cNames;
    key.pchLeast = std::min(key.pchLeast, svName.data());
    vOthers.emplace_back(it->second, svName);
  });

  // The keys named twice, in the order of their first names; the names of the
  // shown ones in list order.
  std::vector<uint32_t> viTwice;
  for (uint32_t iKey = 0; iKey < vKeys.size(); ++iKey) {
    if (vKeys[iKey].cNames > 1)
      viTwice.push_back(iKey);
  }
  for (const uint32_t iKey : viTwice)
    twice.cNamesNotRefused += takesKeyOf(vKeys[iKey].svFirst) ? 1 : 0;
  for (const auto& [iKey, svName] : vOthers) {
    if (vKeys[iKey].cNames > 1 && takesKeyOf(svName))
      ++twice.cNamesNotRefused;
  }
  const size_t cShown = std::min(viTwice.size(), kcShownPerWarning);
  std::partial_sort(
      viTwice.begin(), viTwice.begin() + static_cast<std::ptrdiff_t>(cShown), viTwice.end(),
      [&](uint32_t iA, uint32_t iB) { return vKeys[iA].pchLeast < vKeys[iB].pchLeast; });
  std::unordered_map<uint32_t, std::vector<std::string_view>> mapShown;
  for (size_t i = 0; i < cShown; ++i)
    mapShown[viTwice[i]].push_back(vKeys[viTwice[i]].svFirst);
  for (const auto& [iKey, svName] : vOthers) {
    const auto it = mapShown.find(iKey);
    if (it != mapShown.end())
      it->second.push_back(svName);
  }

  WarningList list;
  for (size_t i = 0; i < viTwice.size(); ++i) {
    addWarningLine(&list, [&] {
      const KeyNames& key = vKeys[viTwice[i]];
      std::vector<std::string_view>& vsvNames = mapShown[viTwice[i]];
      std::sort(vsvNames.begin(), vsvNames.end(),
                [](std::string_view a, std::string_view b) { return a.data() < b.data(); });
      std::string strLine = "\"" + shownName(key.svKey) + "\" from ";
      const size_t cNamesShown = std::min(vsvNames.size(), kcShownPerWarning);
      for (size_t iName = 0; iName < cNamesShown; ++iName)
        strLine += (iName == 0 ? "" : ", ") + shownName(vsvNames[iName]);
      if (vsvNames.size() > cNamesShown)
        strLine += " and " + std::to_string(vsvNames.size() - cNamesShown) + " more";
      return strLine;
    });
  }
  twice.strText =
      warningText("the game will refuse sounds.json: sounds named twice.",
                  "It takes each sound once. Keep one file of each key below, and rename\n"
                  "or take out the others:\n",
                  list);
  return twice;
}
