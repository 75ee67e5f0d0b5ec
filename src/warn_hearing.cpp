#include "warn_hearing.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "warn_text.h"

namespace {

// The game's sounds, and the ones a map maker downloads that are heard well,
// peak near full scale (normalised to about -1 dB). A sound whose loudest part
// is 30 dB lower has about a thirtieth of their amplitude: a whisper under the
// game's other sounds, and "volume" in sounds.json only makes a sound quieter
// (the game takes no more than 1).
constexpr double kdbQuietestPeak = -30;
// The peak that the advice asks for: loud, with room for the encoder's
// overshoot, which would otherwise be cut at full scale.
constexpr int kdbPeakAdvised = -1;
// A clipped sound: more samples at full scale (kfNearFullScale) than the few
// that a sound exported near full scale has where the encoder overshoots; or,
// in a short sound, a share of it.
constexpr uint64_t kcClippedMost = 300;
constexpr uint64_t kcClippedPerCentOf = 100;  // 1% of the samples
constexpr uint64_t kcClippedLeast = 10;       // and at least this many
// The game decodes a sound whole into memory before it plays it, unless
// sounds.json streams it: past a minute that is megabytes for each sound, and
// a pause each time it starts.
constexpr uint64_t kcsLongest = 60;

// A whole number of decibels, as the notes show them.
long wholeDecibels(double db) {
  return std::lround(db);
}

std::string quietLine(std::string_view svName, const SoundLevels& levels) {
  const double dbPeak = decibelsOf(levels.fPeak);
  return shownName(svName) + "   (peak " + std::to_string(wholeDecibels(dbPeak)) + " dB, RMS " +
         std::to_string(wholeDecibels(decibelsOf(levels.fRms))) + " dB: raise it by " +
         std::to_string(wholeDecibels(kdbPeakAdvised - dbPeak)) + " dB)";
}

std::string clippedLine(std::string_view svName, const SoundLevels& levels) {
  std::string str =
      shownName(svName) + "   (" + std::to_string(levels.cAtFullScale) + " samples at full scale";
  const uint64_t uPerCent = levels.cAtFullScale * 100 / levels.cSamples;
  if (uPerCent >= 1)
    str += ", " + std::to_string(uPerCent) + "% of the sound";
  return str + ")";
}

// "1 min 10 s", "2 h 5 min 3 s".
std::string lengthText(const SoundLevels& levels) {
  const uint64_t cs = levels.cFrames / levels.uRate;
  std::string str;
  if (cs >= 3600)
    str += std::to_string(cs / 3600) + " h ";
  if (cs >= 60)
    str += std::to_string(cs / 60 % 60) + " min ";
  return str + std::to_string(cs % 60) + " s";
}

}  // namespace

unsigned hearingFaultsOf(const SoundLevels& levels) {
  unsigned uf = kHeardFine;
  if (isDigitalSilence(levels))
    uf |= kSilent;
  else if (decibelsOf(levels.fPeak) < kdbQuietestPeak)
    uf |= kTooQuiet;
  else if (levels.cAtFullScale > kcClippedMost ||
           (levels.cAtFullScale >= kcClippedLeast &&
            levels.cAtFullScale * kcClippedPerCentOf >= levels.cSamples))
    uf |= kClipped;
  if (levels.uRate > 0 && levels.cFrames > kcsLongest * levels.uRate)
    uf |= kLong;
  return uf;
}

std::string warnAboutHearing(const PackedNames& mszNames, const SoundLooks& looks) {
  WarningList quiet;
  WarningList clipped;
  WarningList silent;
  WarningList longer;
  uint32_t iName = 0;
  size_t iLevels = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const SoundLevels* const pLevels = valueAt(looks.vLevels, &iLevels, iName);
    if (pLevels != nullptr) {
      const SoundLevels& levels = *pLevels;
      const unsigned uf = hearingFaultsOf(levels);
      if (uf & kSilent)
        addWarningLine(&silent, [&] { return shownName(svName); });
      if (uf & kTooQuiet)
        addWarningLine(&quiet, [&] { return quietLine(svName, levels); });
      if (uf & kClipped)
        addWarningLine(&clipped, [&] { return clippedLine(svName, levels); });
      if (uf & kLong)
        addWarningLine(&longer,
                       [&] { return shownName(svName) + "   (" + lengthText(levels) + ")"; });
    }
    ++iName;
  });
  return noteText("the game plays these sounds as silence: they hold no sound.",
                  "They are silence from start to end, as a failed export leaves a file.\n"
                  "Export each again from the original:\n",
                  silent) +
         noteText("the game plays these sounds too quietly to be heard over others.",
                  "Their loudest part is far below full scale (-30 dB or less), and\n"
                  "\"volume\" in sounds.json cannot make a sound louder than its file.\n"
                  "Export each again louder, normalised to a peak of -1 dB:\n",
                  quiet) +
         noteText("the game plays these sounds with a crackle: they are clipped.",
                  "Many of their samples are at full scale, where the wave was cut flat,\n"
                  "and raising or lowering them does not mend it. Export each again from\n"
                  "the original, quieter, normalised to a peak of -1 dB:\n",
                  clipped) +
         noteText("the game decodes these sounds whole into memory before they play.",
                  "Each is longer than a minute, which takes megabytes and a pause each\n"
                  "time it starts. To stream one instead, after the last run of Kestrimo\n"
                  "write its \"custom/<name>\" in sounds.json by hand as\n"
                  "{\"name\": \"custom/<name>\", \"stream\": true}:\n",
                  longer);
}
