#include "warn_sound_files.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "reasons.h"
#include "sound_name.h"
#include "warn_text.h"

namespace {

// What a file the game will not play holds, in a few words.
std::string whatIsSilent(const SoundLook& look, uint64_t cbDamagedAt) {
  if (look.outcome == SoundLookOutcome::kNotRegular)
    return "not a file";
  if (look.facts.kind == SoundKind::kVorbis)
    return std::to_string(look.facts.cChannels) + " channels: the game plays only mono or stereo";
  if (look.facts.kind == SoundKind::kDamaged)
    return cbDamagedAt < 1024 ? "damaged at byte " + std::to_string(cbDamagedAt)
                              : "damaged at " + std::to_string(cbDamagedAt / 1024) + " KB";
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

// A stereo sound this long or longer is music or ambience, which the game
// plays at the listener as it should; a shorter one is an effect or a voice.
constexpr uint8_t kcSecondsOfMusic = 30;

// One line of a list: the name and what was found, "  door.ogg   (MP3)".
void addSoundLine(WarningList* pList, std::string_view svName, const std::string& strWhat) {
  addWarningLine(pList, [&] { return shownName(svName) + "   (" + strWhat + ")"; });
}

}  // namespace

SoundFileWarnings warnAboutSoundFiles(const PackedNames& mszNames, const SoundLooks& looks) {
  WarningList silent;
  WarningList unreadable;
  WarningList stereo;
  WarningList music;
  WarningList unended;
  unsigned ufFaults = 0;
  // The notes of a sound the game plays: stereo, music, cut short.
  const auto addNotes = [&](const SoundLook& look, std::string_view svName) {
    if (look.facts.cChannels == 2)
      addWarningLine(look.facts.cSeconds >= kcSecondsOfMusic ? &music : &stereo,
                     [&] { return shownName(svName); });
    if (!look.facts.fEnded)
      addWarningLine(&unended, [&] { return shownName(svName); });
  };
  uint32_t iName = 0;
  size_t iError = 0;
  size_t iDamaged = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const SoundLook& look = looks.vLooks[iName];
    // A file whose name is warned about is told what else to do on its rename
    // line; the notes below name it all the same.
    const bool fNamedWell = isGameSafeSound(svName);
    if (!fNamedWell) {
      if (look.outcome == SoundLookOutcome::kRead && look.facts.kind == SoundKind::kVorbis &&
          look.facts.cChannels <= 2)
        addNotes(look, svName);
    } else if (look.outcome == SoundLookOutcome::kFailed) {
      const std::error_code* const pe = valueAt(looks.vErrors, &iError, iName);
      addWarningLine(&unreadable, [&] {
        return shownName(svName) + "   (" +
               (pe != nullptr ? systemMessage(*pe) : std::string("could not be read")) + ")";
      });
    } else if (look.outcome == SoundLookOutcome::kNotRegular ||
               (look.outcome == SoundLookOutcome::kRead &&
                (look.facts.kind != SoundKind::kVorbis || look.facts.cChannels > 2))) {
      ufFaults |= faultOf(look);
      const uint64_t* const pcbDamagedAt = valueAt(looks.vDamagedAt, &iDamaged, iName);
      addSoundLine(&silent, svName, whatIsSilent(look, pcbDamagedAt ? *pcbDamagedAt : 0));
    } else if (look.outcome == SoundLookOutcome::kRead) {
      addNotes(look, svName);
    }
    ++iName;
  });
  SoundFileWarnings warnings;
  warnings.cNotPlayed = silent.cAll;
  warnings.cNotRead = unreadable.cAll;
  // The headline's sentence goes on on the next line, to fit the console.
  warnings.strText =
      warningText("the game will not play these .ogg files:",
                  "their content is not a sound it plays.\n" + silentAdvice(ufFaults), silent) +
      warningText("the game may not play these files: they could not be read.",
                  "Check that each is there and may be opened, then run Kestrimo again:\n",
                  unreadable) +
      noteText("the game plays these sounds at the listener, at the same loudness",
               "wherever the player stands. Make a sound mono to place it in the world:\n",
               stereo) +
      noteText("these stereo sounds (30 s or more) play at the listener, as music should.",
               "Keep music and ambience stereo; only a sound placed in the world wants mono:\n",
               music) +
      noteText("the game plays these sounds only up to where they are cut.",
               "Their end is missing: a copy that stopped short, or a file still being\n"
               "written. Copy or export each again whole:\n",
               unended);
  return warnings;
}
