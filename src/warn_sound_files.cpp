/*
 * Walks the listed names and their looks in step, sorts the findings into three lists and joins
 * these into one text: files that stay silent, files that could not be read, and sounds with more
 * than one channel. A mono Vorbis file, or a name whose look neither failed nor read anything,
 * adds no line.
 */
#include "warn_sound_files.h"

#include <string_view>

#include "reasons.h"
#include "warn_text.h"

namespace {

// One line of a list: the name and what was found, "  door.ogg   (MP3)".
void addSoundLine(WarningList* pList, std::string_view svName, const std::string& strWhat) {
  addWarningLine(pList, [&] { return shownName(svName) + "   (" + strWhat + ")"; });
}

}  // namespace

SoundWarnings warnAboutSoundFiles(const PackedNames& mszNames, const SoundLooks& looks) {
  WarningList silent;
  WarningList unreadable;
  WarningList channels;
  uint32_t iName = 0;
  size_t iError = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    // Looks are matched by place, not by name, so vLooks must follow the listing's order and hold
    // an entry for every name.
    const SoundLook& look = looks.vLooks[iName];
    if (look.outcome == SoundLookOutcome::kFailed) {
      // One forward cursor serves the whole walk, so vErrors must be in rising order of place. An
      // error out of order is passed over, and its file gets the plain "could not be read".
      while (iError < looks.vErrors.size() && looks.vErrors[iError].first < iName)
        ++iError;
      const bool fHasError = iError < looks.vErrors.size() && looks.vErrors[iError].first == iName;
      addWarningLine(&unreadable, [&] {
        return shownName(svName) + "   (" +
               (fHasError ? systemMessage(looks.vErrors[iError].second)
                          : std::string("could not be read")) +
               ")";
      });
    } else if (look.outcome == SoundLookOutcome::kRead) {
      if (look.facts.kind != SoundKind::kVorbis)
        addSoundLine(&silent, svName, soundKindText(look.facts.kind));
      else if (look.facts.cChannels > 1)
        addSoundLine(&channels, svName, std::to_string(look.facts.cChannels) + " channels");
    }
    // Counts names without a finding too, or later names would get another file's look.
    ++iName;
  });
  SoundWarnings warnings;
  warnings.cNotPlayed = silent.cAll;
  warnings.strText =
      warningText("the game will not play these files: they stay silent.",
                  "The game plays only Ogg Vorbis, and renaming a file to .ogg does not\n"
                  "convert it. Export each as Ogg Vorbis again:\n",
                  silent) +
      warningText("the game may not play these files: they could not be read.",
                  "Check that each is there and may be opened, then run Kestrimo again:\n",
                  unreadable) +
      noteText("the game plays these sounds at the listener, at the same loudness",
               "wherever the player stands. Make a sound mono to place it in the world:\n",
               channels);
  return warnings;
}
