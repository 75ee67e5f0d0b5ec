// The decoder that measures each sound, fed as the reader feeds it: each piece
// of the file first to the page check, then, while the check finds it playing,
// to the decoder. The input's pages have their checksums made right, so that
// what a mutation changes inside them reaches the decoder instead of failing
// the check. Fed whole and in pieces cut where the input's last byte says, the
// decoder must read nothing outside what it was given and do nothing the
// sanitizers object to (AddressSanitizer, UndefinedBehaviorSanitizer); what it
// measures must be a sound's levels: a peak of no negative or missing value, no
// more samples at full scale than samples, a whole number of frames of one or
// two channels; and of a file that the game plays, the pieces it came in change
// nothing. The notes are made from whatever it measured.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "entry_names.h"
#include "fuzz_check.h"
#include "ogg_check.h"
#include "ogg_pages.h"
#include "sound_kind.h"
#include "sound_levels.h"
#include "warn_hearing.h"

namespace {

struct Measured {
  bool fMeasured = false;
  bool fPlays = false;
  SoundLevels levels;
};

Measured measuredAsRead(std::string_view sv, size_t cbPiece, OggCheck* pCheck, SoundMeter* pMeter) {
  Measured measured;
  const SoundFacts facts = soundFactsOf(sv.substr(0, kcbSoundStart));
  bool fMeasure = facts.kind == SoundKind::kVorbis && facts.cChannels >= 1 && facts.cChannels <= 2;
  startOggCheck(pCheck);
  if (fMeasure)
    startSoundMeter(pMeter);
  for (size_t ich = 0; ich < sv.size() && !pCheck->fDone; ich += cbPiece) {
    const std::string_view svPiece = sv.substr(ich, cbPiece);
    feedOggCheck(pCheck, svPiece);
    fMeasure = fMeasure && (!pCheck->fDone || pCheck->verdict.finding == OggFinding::kPlays);
    if (fMeasure)
      feedSoundMeter(pMeter, svPiece);
  }
  const SoundFacts factsWhole = factsOfWhole(facts, endOggCheck(*pCheck));
  measured.fPlays = factsWhole.kind == SoundKind::kVorbis && factsWhole.cChannels >= 1 &&
                    factsWhole.cChannels <= 2;
  if (fMeasure)
    measured.fMeasured = endSoundMeter(pMeter, &measured.levels) && measured.fPlays;
  return measured;
}

void checkLevels(const SoundLevels& levels) {
  check(levels.fPeak >= 0, "a peak below 0, or none");
  check(levels.cAtFullScale <= levels.cSamples, "more samples at full scale than samples");
  check(levels.cSamples == levels.cFrames || levels.cSamples == 2 * levels.cFrames,
        "samples of neither one channel nor two");
  check(!(levels.fRms > levels.fPeak * 1.0001f), "an RMS above the peak");
  SoundLooks looks;
  looks.vLooks.resize(1);
  looks.vLevels = {{0, levels}};
  warnAboutHearing(packEntryNames({"s.ogg"}), looks);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

const char kszFuzzTarget[] = "sound levels fuzzer";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
  const std::string_view svInput(reinterpret_cast<const char*>(pbData), cbData);
  std::string strFile;
  for (const std::string& strPage : oggPagesOf(svInput))
    strFile += withChecksum(strPage);
  // One check and one meter for both, as a reader thread keeps them for file
  // after file.
  static OggCheck oggCheck;
  static SoundMeter meter;
  const Measured whole = measuredAsRead(strFile, strFile.size() + 1, &oggCheck, &meter);
  const size_t cbPiece = cbData == 0 ? 1 : 1 + static_cast<unsigned char>(svInput.back()) % 997;
  const Measured inPieces = measuredAsRead(strFile, cbPiece, &oggCheck, &meter);
  check(whole.fPlays == inPieces.fPlays, "the verdict depends on the pieces");
  check(whole.fMeasured == inPieces.fMeasured,
        "measured whole and not in pieces, or the other way");
  if (!whole.fMeasured)
    return 0;
  checkLevels(whole.levels);
  checkLevels(inPieces.levels);
  check(whole.levels.cFrames == inPieces.levels.cFrames &&
            whole.levels.fPeak == inPieces.levels.fPeak &&
            whole.levels.cAtFullScale == inPieces.levels.cAtFullScale,
        "the levels depend on the pieces");
  return 0;
}
