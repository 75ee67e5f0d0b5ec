#include "sound_warnings.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

#include "find.h"
#include "reasons.h"
#include "sound_name.h"
#include "soundfile.h"
#include "warning_text.h"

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

// A file is read in pieces of this size: large enough that a read costs little
// beside its bytes, small enough for a few threads.
constexpr size_t kcbPiece = 64 * 1024;

using Errors = std::vector<std::pair<uint32_t, std::error_code>>;

// What one file holds, read as far as that takes. A Vorbis file is fed whole to
// the check; its first piece alone tells every other kind.
SoundFacts readSoundFacts(const std::string& strPath, std::vector<char>* pvchBuffer,
                          OggCheck* pCheck, SoundFileOutcome* pOutcome) {
  SoundFacts facts = soundFactsOf(std::string_view());
  bool fFirst = true;
  bool fWhole = false;
  *pOutcome =
      readSoundFile(strPath, pvchBuffer->data(), pvchBuffer->size(), [&](std::string_view svPiece) {
        if (fFirst) {
          fFirst = false;
          facts = soundFactsOf(svPiece.substr(0, kcbSoundStart));
          fWhole = isJudgedWhole(svPiece, facts);
          if (!fWhole)
            return false;
          startOggCheck(pCheck);
        }
        feedOggCheck(pCheck, svPiece);
        return !pCheck->fDone;
      });
  return fWhole ? factsOfWhole(facts, endOggCheck(*pCheck)) : facts;
}

void lookIntoBlock(const EntryNames& mszNames, const std::string& strPrefix, const Block& block,
                   std::vector<char>* pvchBuffer, OggCheck* pCheck, SoundLooks* pLooks,
                   Errors* pvErrors) {
  std::string strPath = strPrefix;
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
    SoundLook& look = pLooks->vLooks[block.iFirst + i];
    SoundFileOutcome outcome;
    const SoundFacts facts = readSoundFacts(strPath, pvchBuffer, pCheck, &outcome);
    switch (outcome.read) {
      case SoundFileRead::kRead:
        look.outcome = SoundLookOutcome::kRead;
        look.facts = facts;
        break;
      case SoundFileRead::kNotRegular: look.outcome = SoundLookOutcome::kNotRegular; break;
      case SoundFileRead::kFailed:
        look.outcome = SoundLookOutcome::kFailed;
        pvErrors->emplace_back(block.iFirst + i, outcome.e);
        break;
    }
  }
}

// What a file the game will not play holds, in a few words.
std::string whatIsSilent(const SoundLook& look) {
  if (look.outcome == SoundLookOutcome::kNotRegular)
    return "not a file";
  if (look.facts.kind == SoundKind::kVorbis)
    return std::to_string(look.facts.cChannels) + " channels: the game plays only mono or stereo";
  if (look.facts.kind == SoundKind::kDamaged)
    return look.facts.cbDamagedAt < 1024
               ? "damaged at byte " + std::to_string(look.facts.cbDamagedAt)
               : "damaged at " + std::to_string(look.facts.cbDamagedAt / 1024) + " KB";
  return soundKindText(look.facts.kind);
}

// The advice for the files that will not play, a sentence for each kind of
// fault among them; the last ends with the colon before the names.
enum Fault : unsigned { kFormat = 1, kChannels = 2, kTag = 4, kBroken = 8, kNotFile = 16 };

unsigned faultOf(const SoundLook& look) {
  if (look.outcome == SoundLookOutcome::kNotRegular)
    return kNotFile;
  switch (look.facts.kind) {
    case SoundKind::kVorbis: return kChannels;
    case SoundKind::kTagAfter:
    case SoundKind::kTagBefore: return kTag;
    case SoundKind::kDamaged:
    case SoundKind::kCutInHeaders:
    case SoundKind::kJoined:
    case SoundKind::kVideoInside:
    case SoundKind::kPageMissing: return kBroken;
    default: return kFormat;
  }
}

std::string silentAdvice(unsigned ufFaults) {
  std::string str;
  if (ufFaults & kFormat)
    str +=
        "The game plays only Ogg Vorbis, and renaming a file to .ogg does not\n"
        "convert it. Export each as Ogg Vorbis again.\n";
  if (ufFaults & kChannels)
    str +=
        "Mix a sound of more channels down to mono (or stereo for music) and\n"
        "export it again.\n";
  if (ufFaults & kTag)
    str += "Remove the tag, or export the sound again.\n";
  if (ufFaults & kBroken)
    str += "Export each damaged, cut or joined file again, the sound alone.\n";
  if (ufFaults & kNotFile)
    str += "Put the sound file itself in place of what is not a file.\n";
  if (!str.empty())
    str[str.size() - 2] = ':';
  return str;
}

// One line of a list: the name and what was found, "  door.ogg   (MP3)".
void addSoundLine(WarningList* pList, std::string_view svName, const std::string& strWhat) {
  addWarningLine(pList, [&] { return shownName(svName) + "   (" + strWhat + ")"; });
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
  // The folder that the listing looked in, to be put before each name.
  const std::string strPrefix = folderPartOf(strFolderpath);

  // Each thread takes the next block that no other has taken; each look has its
  // own place, so no two threads write the same memory.
  // A thread that runs out of memory stops them all, and the main one says so
  // as any other shortage of memory, once every thread has ended.
  std::atomic<size_t> iNextBlock{0};
  std::atomic<bool> fOutOfMemory{false};
  const auto work = [&](Errors* pvErrors) {
    try {
      std::vector<char> vchBuffer(kcbPiece);
      OggCheck check;
      for (size_t iBlock; (iBlock = iNextBlock.fetch_add(1)) < vBlocks.size();)
        lookIntoBlock(mszNames, strPrefix, vBlocks[iBlock], &vchBuffer, &check, &looks, pvErrors);
    } catch (const std::bad_alloc&) {
      fOutOfMemory = true;
      iNextBlock = vBlocks.size();
    }
  };
  unsigned cThreads = 1;
  if (iName >= kcNamesForThreads)
    cThreads = std::min({std::max(std::thread::hardware_concurrency(), 1u), kcMostThreads,
                         static_cast<unsigned>(vBlocks.size())});
  std::vector<Errors> vvErrors(cThreads);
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
  if (fOutOfMemory)
    throw std::bad_alloc();

  for (const auto& vErrors : vvErrors)
    looks.vErrors.insert(looks.vErrors.end(), vErrors.begin(), vErrors.end());
  std::sort(looks.vErrors.begin(), looks.vErrors.end());
  return looks;
}

std::string warnAboutSoundFiles(const EntryNames& mszNames, const SoundLooks& looks) {
  WarningList silent;
  WarningList unreadable;
  WarningList stereo;
  WarningList unended;
  unsigned ufFaults = 0;
  uint32_t iName = 0;
  size_t iError = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const SoundLook& look = looks.vLooks[iName];
    if (look.outcome == SoundLookOutcome::kFailed) {
      while (iError < looks.vErrors.size() && looks.vErrors[iError].first < iName)
        ++iError;
      const bool fHasError = iError < looks.vErrors.size() && looks.vErrors[iError].first == iName;
      addWarningLine(&unreadable, [&] {
        return shownName(svName) + "   (" +
               (fHasError ? systemMessage(looks.vErrors[iError].second)
                          : std::string("could not be read")) +
               ")";
      });
    } else if (look.outcome == SoundLookOutcome::kNotRegular ||
               (look.outcome == SoundLookOutcome::kRead &&
                (look.facts.kind != SoundKind::kVorbis || look.facts.cChannels > 2))) {
      ufFaults |= faultOf(look);
      addSoundLine(&silent, svName, whatIsSilent(look));
    } else if (look.outcome == SoundLookOutcome::kRead) {
      if (look.facts.cChannels == 2)
        addWarningLine(&stereo, [&] { return shownName(svName); });
      if (!look.facts.fEnded)
        addWarningLine(&unended, [&] { return shownName(svName); });
    }
    ++iName;
  });
  // The headline's sentence goes on on the next line, to fit the console.
  return warningText("the game will not play these .ogg files:",
                     "their content is not a sound it plays.\n" + silentAdvice(ufFaults), silent) +
         warningText("the game may not play these files: they could not be read.",
                     "Check that each is there and may be opened, then run Kestrimo again:\n",
                     unreadable) +
         noteText("the game plays these sounds at the listener, at the same loudness",
                  "wherever the player stands. Make a sound mono to place it in the world:\n",
                  stereo) +
         noteText("the game plays these sounds only up to where they are cut.",
                  "Their end is missing: a copy that stopped short, or a file still being\n"
                  "written. Copy or export each again whole:\n",
                  unended);
}
