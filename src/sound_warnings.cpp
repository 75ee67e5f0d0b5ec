#include "sound_warnings.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <system_error>
#include <thread>

#include "find.h"
#include "soundfile.h"
#include "warnings.h"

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

// The part of the typed path up to its last separator: the folder that the
// listing looked in, to be put before each name. Empty for the working directory.
std::string folderPrefix(const std::string& strFolderpath) {
  const size_t ich = strFolderpath.find_last_of(kszPathSeparators);
  return ich == std::string::npos ? std::string() : strFolderpath.substr(0, ich + 1);
}

void lookIntoBlock(const EntryNames& mszNames, const std::string& strPrefix, const Block& block,
                   SoundLooks* pLooks, std::vector<std::pair<uint32_t, int>>* pvErrors) {
  std::string strPath = strPrefix;
  char achStart[kcbSoundStart];
  std::string_view svRest = std::string_view(mszNames).substr(block.ichFirst);
  for (uint32_t i = 0; i < kcNamesPerBlock && !svRest.empty(); ++i) {
    const size_t cchName = std::min(svRest.find('\0'), svRest.size());
    const std::string_view svName = svRest.substr(0, cchName);
    svRest.remove_prefix(std::min(cchName + 1, svRest.size()));
    if (!isFoundByGame(svName))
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
        pvErrors->emplace_back(block.iFirst + i, iError);
        break;
    }
  }
}

// One warning or note: its lines, the first kcShownPerWarning of the names it
// concerns, how many there are in all.
struct SoundWarning {
  std::string strHeadline;  // one or more lines, each ended
  std::string strAdvice;    // after the names; may be empty
  std::string strLines;
  size_t cAll = 0;
};

void addSoundLine(SoundWarning* pWarning, std::string_view svName, const std::string& strWhat) {
  if (pWarning->cAll++ < kcShownPerWarning)
    pWarning->strLines += "  " + std::string(svName) + "   (" + strWhat + ")\n";
}

std::string soundWarningText(const SoundWarning& warning) {
  if (warning.cAll == 0)
    return std::string();
  std::string str = warning.strHeadline + warning.strLines;
  if (warning.cAll > kcShownPerWarning)
    str += "  and " + std::to_string(warning.cAll - kcShownPerWarning) + " more\n";
  return str + warning.strAdvice;
}

}  // namespace

SoundLooks lookIntoSoundFiles(const std::string& strFolderpath, const EntryNames& mszNames) {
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
  const std::string strPrefix = folderPrefix(strFolderpath);

  // Each thread takes the next block that no other has taken; each look has its
  // own place, so no two threads write the same memory.
  std::atomic<size_t> iNextBlock{0};
  const auto work = [&](std::vector<std::pair<uint32_t, int>>* pvErrors) {
    for (size_t iBlock; (iBlock = iNextBlock.fetch_add(1)) < vBlocks.size();)
      lookIntoBlock(mszNames, strPrefix, vBlocks[iBlock], &looks, pvErrors);
  };
  unsigned cThreads = 1;
  if (iName >= kcNamesForThreads)
    cThreads = std::min({std::max(std::thread::hardware_concurrency(), 1u), kcMostThreads,
                         static_cast<unsigned>(vBlocks.size())});
  std::vector<std::vector<std::pair<uint32_t, int>>> vvErrors(cThreads);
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

std::string warnAboutSoundFiles(const EntryNames& mszNames, const SoundLooks& looks) {
  SoundWarning silent{
      "Warning: the game will not play these files, and their sounds stay silent:\n",
      "Renaming a file to .ogg does not convert it: export each as Ogg Vorbis.\n",
      {}};
  SoundWarning unreadable{
      "Warning: these files could not be read, so they may not play in the game:\n",
      "Check that the files are there and can be opened, and run Kestrimo again.\n",
      {}};
  SoundWarning channels{
      "Note: these sounds have two or more channels, so the game plays them at the\n"
      "listener, as loud wherever they start: right for music and ambience.\n",
      "Make them mono if they are meant to sound from a place in the world.\n",
      {}};
  uint32_t iName = 0;
  size_t iError = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const SoundLook& look = looks.vLooks[iName];
    if (look.outcome == SoundLookOutcome::kFailed) {
      while (iError < looks.vErrors.size() && looks.vErrors[iError].first < iName)
        ++iError;
      if (unreadable.cAll < kcShownPerWarning && iError < looks.vErrors.size() &&
          looks.vErrors[iError].first == iName)
        addSoundLine(&unreadable, svName, soundFileErrorText(looks.vErrors[iError].second));
      else
        ++unreadable.cAll;
    } else if (look.outcome == SoundLookOutcome::kRead) {
      if (look.facts.kind != SoundKind::kVorbis)
        addSoundLine(&silent, svName, soundKindText(look.facts.kind));
      else if (look.facts.cChannels > 1)
        addSoundLine(&channels, svName, std::to_string(look.facts.cChannels) + " channels");
    }
    ++iName;
  });
  return soundWarningText(silent) + soundWarningText(unreadable) + soundWarningText(channels);
}
