// The decoder that measures each sound, on any bytes: fed whole and in pieces
// cut where the input's last byte says, it must read nothing outside them and
// nothing the sanitizers object to (AddressSanitizer, UndefinedBehaviorSanitizer),
// and what it measures must be a sound's levels: a peak of no negative or
// missing value, no more samples at full scale than samples, a whole number of
// frames of one or two channels. Of a file that the game plays, the pieces it
// came in change nothing. The notes are made from whatever it measured.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "entry_names.h"
#include "fuzz_check.h"
#include "ogg_check.h"
#include "sound_levels.h"
#include "warn_hearing.h"

namespace {

bool measuredInPieces(SoundMeter* pMeter, std::string_view sv, size_t cbPiece,
                      SoundLevels* pLevels) {
  startSoundMeter(pMeter);
  for (size_t ich = 0; ich < sv.size(); ich += cbPiece)
    feedSoundMeter(pMeter, sv.substr(ich, cbPiece));
  return endSoundMeter(pMeter, pLevels);
}

bool plays(std::string_view sv) {
  OggCheck check;
  feedOggCheck(&check, sv);
  const OggVerdict verdict = endOggCheck(check);
  return verdict.finding == OggFinding::kPlays;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

const char kszFuzzTarget[] = "sound levels fuzzer";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
  const std::string_view sv(reinterpret_cast<const char*>(pbData), cbData);
  // One meter for both, as a reader thread keeps one for file after file.
  static SoundMeter meter;
  SoundLevels levels;
  const bool fMeasured = measuredInPieces(&meter, sv, sv.size() + 1, &levels);
  const size_t cbPiece = sv.empty() ? 1 : 1 + static_cast<unsigned char>(sv.back()) % 997;
  SoundLevels levelsInPieces;
  const bool fMeasuredInPieces = measuredInPieces(&meter, sv, cbPiece, &levelsInPieces);
  for (const SoundLevels* pLevels :
       {fMeasured ? &levels : nullptr, fMeasuredInPieces ? &levelsInPieces : nullptr}) {
    if (pLevels == nullptr)
      continue;
    check(pLevels->fPeak >= 0, "a peak below 0, or none");
    check(pLevels->cAtFullScale <= pLevels->cSamples, "more samples at full scale than samples");
    check(pLevels->cSamples == pLevels->cFrames || pLevels->cSamples == 2 * pLevels->cFrames ||
              pLevels->cFrames == 0,
          "samples of neither one channel nor two");
    check(!(pLevels->fRms > pLevels->fPeak * 1.0001f), "an RMS above the peak");
    SoundLooks looks;
    looks.vLooks.resize(1);
    looks.vLevels = {{0, *pLevels}};
    warnAboutHearing(packEntryNames({"s.ogg"}), looks);
  }
  if (plays(sv)) {
    check(fMeasured == fMeasuredInPieces, "measured whole and not in pieces, or the other way");
    check(!fMeasured ||
              (levels.cFrames == levelsInPieces.cFrames && levels.fPeak == levelsInPieces.fPeak &&
               levels.cAtFullScale == levelsInPieces.cAtFullScale),
          "the levels depend on the pieces");
  }
  return 0;
}
