#include "sound_looks.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <system_error>
#include <thread>

#include "error_code.h"
#include "sound_name.h"
#include "soundfile.h"

namespace {

// A stretch of the list that one thread looks into at a time: large enough that
// handing it out costs nothing, small enough that the threads finish together.
constexpr uint32_t kcNamesPerBlock = 256;
// Below this many names one thread is done before more could be started.
constexpr size_t kcNamesForThreads = 2 * kcNamesPerBlock;
constexpr unsigned kcMostThreads = 8;

struct Block {
  size_t ichFirst;  // where its first name begins in the packed list
  uint32_t iFirst;  // that name's place in the list
};

void lookIntoBlock(const PackedNames& mszNames, const std::string& strPrefix, const Block& block,
                   SoundLooks* pLooks,
                   std::vector<std::pair<uint32_t, std::error_code>>* pvErrors) {
  std::string strPath = strPrefix;
  char achStart[kcbSoundStart];
  std::string_view svRest = std::string_view(mszNames).substr(block.ichFirst);
  for (uint32_t i = 0; i < kcNamesPerBlock && !svRest.empty(); ++i) {
    const size_t cchName = std::min(svRest.find('\0'), svRest.size());
    const std::string_view svName = svRest.substr(0, cchName);
    svRest.remove_prefix(std::min(cchName + 1, svRest.size()));
    // Names already warned about are not looked into: the game refuses or will
    // not find them, and what the system made is to be deleted.
    if (!isGameSafeSound(svName))
      continue;
    strPath.resize(strPrefix.size());
    strPath += svName;
    size_t cbRead = 0;
    int iError = 0;
    SoundLook& look = pLooks->vLooks[block.iFirst + i];
    switch (readSoundFileStart(strPath, achStart, sizeof achStart, &cbRead, &iError)) {
      case SoundFileRead::kRead:
        look.outcome = SoundLookOutcome::kRead;
        look.facts = soundFactsOf(std::string_view(achStart, cbRead));
        break;
      case SoundFileRead::kNotRegular: look.outcome = SoundLookOutcome::kNotRegular; break;
      case SoundFileRead::kFailed:
        look.outcome = SoundLookOutcome::kFailed;
        pvErrors->emplace_back(block.iFirst + i, systemError(iError));
        break;
    }
  }
}

}  // namespace

SoundLooks lookIntoSoundFiles(const std::string& strFolderpath, const PackedNames& mszNames) {
  SoundLooks looks;
  std::vector<Block> vBlocks;
  uint32_t iName = 0;
  size_t ich = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    if (iName % kcNamesPerBlock == 0)
      vBlocks.push_back({ich, iName});
    ich += svName.size() + 1;
    ++iName;
  });
  looks.vLooks.resize(iName);
  // The folder that the listing looked in, to be put before each name.
  const std::string strPrefix = folderPartOf(strFolderpath);

  // Each thread takes the next block that no other has taken; each look has its
  // own place, so no two threads write the same memory.
  std::atomic<size_t> iNextBlock{0};
  const auto work = [&](std::vector<std::pair<uint32_t, std::error_code>>* pvErrors) {
    for (size_t iBlock; (iBlock = iNextBlock.fetch_add(1)) < vBlocks.size();)
      lookIntoBlock(mszNames, strPrefix, vBlocks[iBlock], &looks, pvErrors);
  };
  unsigned cThreads = 1;
  if (iName >= kcNamesForThreads)
    cThreads = std::min({std::max(std::thread::hardware_concurrency(), 1u), kcMostThreads,
                         static_cast<unsigned>(vBlocks.size())});
  std::vector<std::vector<std::pair<uint32_t, std::error_code>>> vvErrors(cThreads);
  std::vector<std::thread> vThreads;
  for (unsigned iThread = 1; iThread < cThreads; ++iThread) {
    // A thread that cannot be started leaves its share to the others: the
    // blocks go to whoever asks next.
    try {
      vThreads.emplace_back(work, &vvErrors[iThread]);
    } catch (const std::system_error&) {
      break;
    }
  }
  work(&vvErrors[0]);
  for (std::thread& thread : vThreads)
    thread.join();

  for (const auto& vErrors : vvErrors)
    looks.vErrors.insert(looks.vErrors.end(), vErrors.begin(), vErrors.end());
  std::sort(looks.vErrors.begin(), looks.vErrors.end());
  return looks;
}
