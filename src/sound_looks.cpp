#include "sound_looks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

#include "error_code.h"
#include "path_parts.h"
#include "sound_name.h"
#include "soundfile.h"

namespace {

// A stretch of the list that one thread takes at a time: large enough that
// handing it out costs nothing, small enough that the threads finish together.
// A few long sounds take as long to decode as thousands of short ones, and a
// game's music lies side by side in the list, tens of long sounds: so a folder
// of a few thousand names is handed out name by name, in the listing's order,
// and a larger one in blocks of a few hundred at most; and a thread that finds
// no block left to take helps with the names of the blocks that others are
// still looking into, one name at a time.
constexpr uint32_t kcNamesPerBlock = 256;
constexpr unsigned kcMostThreads = 8;
constexpr uint32_t kcBlocksForEachThread = 256;
// A handful of names is looked into on one thread, in the listing's order, as
// a folder of a few short sounds is done before threads would have started.
constexpr uint32_t kcNamesForThreads = 2 * kcMostThreads;

struct Block {
  size_t ichFirst;  // where its first name begins in the packed list
  uint32_t iFirst;  // that name's place in the list
  uint32_t cNames;
};

// The place in its block of the next name that no thread has taken yet, each on
// a cache line of its own, so that threads on neighbouring blocks do not slow
// each other.
struct alignas(64) NextInBlock {
  std::atomic<uint32_t> i{0};
};

// A file is read in pieces of this size: large enough that a read costs little
// beside its bytes, small enough for a few threads.
constexpr size_t kcbPiece = 64 * 1024;

// What one thread found beside the looks, by the places in the list.
struct Found {
  std::vector<std::pair<uint32_t, std::error_code>> vErrors;
  std::vector<std::pair<uint32_t, uint64_t>> vDamagedAt;
  std::vector<std::pair<uint32_t, SoundLevels>> vLevels;
  std::vector<uint32_t> viWantedSize;
};

// A thread's state for reading one file after another.
struct Reader {
  std::vector<char> vchBuffer;
  OggCheck check;
  SoundMeter meter;
};

// A Vorbis sound of one or two channels, the only kind the game plays and the
// meter measures.
bool isMonoOrStereoVorbis(const SoundFacts& facts) {
  return facts.kind == SoundKind::kVorbis && facts.cChannels >= 1 && facts.cChannels <= 2;
}

// What one file holds, read as far as that takes. A Vorbis file is fed whole to
// the check; its first piece alone tells every other kind. A mono or stereo one
// is decoded beside the check, each piece once the check has taken it, and no
// further than the check finds it playing; its levels are kept (in *pLevels,
// *pfMeasured) only where the verdict on the whole file is that it plays.
SoundFacts readSoundFacts(const std::string& strPath, bool fListedRegular, Reader* pReader,
                          SoundFileOutcome* pOutcome, uint64_t* pcbDamagedAt, SoundLevels* pLevels,
                          bool* pfMeasured) {
  OggCheck* const pCheck = &pReader->check;
  SoundMeter* const pMeter = &pReader->meter;
  SoundFacts facts = soundFactsOf(std::string_view());
  bool fFirst = true;
  bool fWhole = false;
  bool fMeasure = false;
  *pfMeasured = false;
  *pOutcome = readSoundFile(
      strPath, pReader->vchBuffer.data(), pReader->vchBuffer.size(),
      [&](std::string_view svPiece) {
        if (fFirst) {
          fFirst = false;
          facts = soundFactsOf(svPiece.substr(0, kcbSoundStart));
          fWhole = isJudgedWhole(svPiece, facts);
          if (!fWhole)
            return false;
          startOggCheck(pCheck);
          fMeasure = isMonoOrStereoVorbis(facts);
          if (fMeasure)
            startSoundMeter(pMeter);
        }
        feedOggCheck(pCheck, svPiece);
        fMeasure = fMeasure && (!pCheck->fDone || pCheck->verdict.finding == OggFinding::kPlays);
        if (fMeasure)
          feedSoundMeter(pMeter, svPiece);
        return !pCheck->fDone;
      },
      fListedRegular);
  if (!fWhole)
    return facts;
  const OggVerdict verdict = endOggCheck(*pCheck);
  *pcbDamagedAt = verdict.cbAt;
  const SoundFacts factsWhole = factsOfWhole(facts, verdict);
  const bool fPlays = pOutcome->read == SoundFileRead::kRead && isMonoOrStereoVorbis(factsWhole);
  if (fMeasure)
    *pfMeasured = endSoundMeter(pMeter, pLevels) && fPlays;
  return factsWhole;
}

// Looks into the names of the block that no other thread has taken, each taken
// in turn from *pNext; the names that others took are passed over.
void lookIntoBlock(const PackedNames& mszNames, const std::vector<bool>& vfRegular,
                   const std::string& strPrefix, const Block& block, NextInBlock* pNext,
                   const std::vector<uint64_t>& vcbWanted, Reader* pReader, SoundLooks* pLooks,
                   Found* pFound) {
  std::string strPath = strPrefix;
  std::string_view svRest = std::string_view(mszNames).substr(block.ichFirst);
  uint32_t iRest = 0;  // the place in the block of svRest's first name
  for (uint32_t i; (i = pNext->i.fetch_add(1, std::memory_order_relaxed)) < block.cNames;) {
    std::string_view svName;
    for (; iRest <= i && !svRest.empty(); ++iRest) {
      const size_t cchName = std::min(svRest.find('\0'), svRest.size());
      svName = svRest.substr(0, cchName);
      svRest.remove_prefix(std::min(cchName + 1, svRest.size()));
    }
    if (iRest <= i)
      break;
    // Every file is looked into whatever its name, so that the line that tells
    // a name to be renamed can tell what else to do with it; only what the
    // system made, to be deleted, is passed over.
    if (isSystemFile(svName))
      continue;
    strPath.resize(strPrefix.size());
    strPath += svName;
    SoundLook& look = pLooks->vLooks[block.iFirst + i];
    SoundFileOutcome outcome;
    uint64_t cbDamagedAt = 0;
    SoundLevels levels;
    bool fMeasured = false;
    const uint32_t iName = block.iFirst + i;
    const bool fListedRegular = iName < vfRegular.size() && vfRegular[iName];
    const SoundFacts facts = readSoundFacts(strPath, fListedRegular, pReader, &outcome,
                                            &cbDamagedAt, &levels, &fMeasured);
    switch (outcome.read) {
      case SoundFileRead::kRead:
        look.outcome = SoundLookOutcome::kRead;
        look.facts = facts;
        if (facts.kind == SoundKind::kDamaged && cbDamagedAt > 0)
          pFound->vDamagedAt.emplace_back(block.iFirst + i, cbDamagedAt);
        if (fMeasured)
          pFound->vLevels.emplace_back(block.iFirst + i, levels);
        if (std::binary_search(vcbWanted.begin(), vcbWanted.end(), outcome.cbSize))
          pFound->viWantedSize.push_back(block.iFirst + i);
        break;
      case SoundFileRead::kNotRegular: look.outcome = SoundLookOutcome::kNotRegular; break;
      case SoundFileRead::kFailed:
        look.outcome = SoundLookOutcome::kFailed;
        pFound->vErrors.emplace_back(block.iFirst + i, outcome.e);
        break;
    }
  }
}

}  // namespace

SoundLooks lookIntoSoundFiles(const std::string& strFolderpath, const PackedNames& mszNames,
                              const std::vector<uint64_t>& vcbWanted,
                              const std::function<void()>& fnMeanwhile,
                              const std::vector<bool>& vfRegular) {
  SoundLooks looks;
  uint32_t cNames = 0;
  forEachEntryName(mszNames, [&](std::string_view) { ++cNames; });
  const uint32_t cNamesPerBlock =
      std::clamp<uint32_t>(cNames / (kcMostThreads * kcBlocksForEachThread), 1, kcNamesPerBlock);
  std::vector<Block> vBlocks;
  uint32_t iName = 0;
  size_t ich = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    if (iName % cNamesPerBlock == 0)
      vBlocks.push_back({ich, iName, cNamesPerBlock});
    ich += svName.size() + 1;
    ++iName;
  });
  looks.vLooks.resize(iName);
  // The folder that the listing looked in, to be put before each name.
  const std::string strPrefix = splitPath(strFolderpath).strFolder;

  // Each thread takes the next block that no other has taken; each look has its
  // own place, so no two threads write the same memory.
  // A thread that runs out of memory stops them all, and the main one says so
  // as any other shortage of memory, once every thread has ended.
  std::atomic<size_t> iNextBlock{0};
  std::atomic<bool> fOutOfMemory{false};
  std::vector<NextInBlock> vNext(vBlocks.size());
  const auto work = [&](Found* pFound) {
    try {
      Reader reader;
      reader.vchBuffer.resize(kcbPiece);
      for (size_t iBlock; (iBlock = iNextBlock.fetch_add(1)) < vBlocks.size();)
        lookIntoBlock(mszNames, vfRegular, strPrefix, vBlocks[iBlock], &vNext[iBlock], vcbWanted,
                      &reader, &looks, pFound);
      for (size_t iBlock = 0; iBlock < vBlocks.size() && !fOutOfMemory; ++iBlock) {
        if (vNext[iBlock].i.load(std::memory_order_relaxed) < vBlocks[iBlock].cNames)
          lookIntoBlock(mszNames, vfRegular, strPrefix, vBlocks[iBlock], &vNext[iBlock], vcbWanted,
                        &reader, &looks, pFound);
      }
    } catch (const std::bad_alloc&) {
      fOutOfMemory = true;
      iNextBlock = vBlocks.size();
    }
  };
  unsigned cThreads = 1;
  if (cNames >= kcNamesForThreads)
    cThreads = std::min({std::max(std::thread::hardware_concurrency(), 1u), kcMostThreads,
                         static_cast<unsigned>(vBlocks.size())});
  // The calling thread is one of them, after the work it has to do meanwhile:
  // until then, one more thread reads in its place.
  const unsigned cStarted = cThreads - 1 + (fnMeanwhile && cThreads > 1 ? 1 : 0);
  std::vector<Found> vFound(cStarted + 1);
  // Room for every thread first: a list that grew while threads ran could run
  // out of memory with them unjoined, which ends the program.
  std::vector<std::thread> vThreads;
  vThreads.reserve(cStarted);
  for (unsigned iThread = 1; iThread <= cStarted; ++iThread) {
    // A thread that cannot be started, for want of threads or of memory for its
    // state, leaves its share to the others: the blocks go to whoever asks next.
    try {
      vThreads.emplace_back(work, &vFound[iThread]);
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  // What the work meanwhile throws stops the reading, and is thrown again
  // once no thread runs.
  std::exception_ptr pMeanwhileFailed;
  if (fnMeanwhile) {
    try {
      fnMeanwhile();
    } catch (...) {
      pMeanwhileFailed = std::current_exception();
      iNextBlock = vBlocks.size();
    }
  }
  work(&vFound[0]);
  for (std::thread& thread : vThreads)
    thread.join();
  if (pMeanwhileFailed)
    std::rethrow_exception(pMeanwhileFailed);
  if (fOutOfMemory)
    throw std::bad_alloc();

  for (const Found& found : vFound) {
    looks.vErrors.insert(looks.vErrors.end(), found.vErrors.begin(), found.vErrors.end());
    looks.vDamagedAt.insert(looks.vDamagedAt.end(), found.vDamagedAt.begin(),
                            found.vDamagedAt.end());
    looks.vLevels.insert(looks.vLevels.end(), found.vLevels.begin(), found.vLevels.end());
    looks.viWantedSize.insert(looks.viWantedSize.end(), found.viWantedSize.begin(),
                              found.viWantedSize.end());
  }
  std::sort(looks.vErrors.begin(), looks.vErrors.end());
  std::sort(looks.vDamagedAt.begin(), looks.vDamagedAt.end());
  std::sort(looks.vLevels.begin(), looks.vLevels.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::sort(looks.viWantedSize.begin(), looks.viWantedSize.end());
  return looks;
}
