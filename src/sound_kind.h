// What a sound file holds, told from its first bytes, and for Ogg Vorbis from
// the whole file as the game's decoder reads it (ogg_check.h). The game plays
// Ogg Vorbis alone, and only mono or stereo; everything else stays silent, and
// a stereo file plays at the listener instead of where it is started. The Ogg
// page header and the Vorbis identification header are small and fixed, so no
// decoding library is needed to tell them.
#ifndef KESTRIMO_SOUND_KIND_H_
#define KESTRIMO_SOUND_KIND_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ogg_check.h"

// How many bytes from a file's start the check needs at most: far more than the
// first page of any Ogg Vorbis file, whose identification header stands alone.
constexpr size_t kcbSoundStart = 4096;

enum class SoundKind : uint8_t {
  kVorbis,  // what the game plays
  kEmpty,
  kMp3,
  kWav,
  kFlac,
  kM4a,
  kAac,
  kAiff,
  kWebm,
  kAppleDouble,
  kOpus,
  kFlacInOgg,
  kSpeex,
  kTheora,
  kOtherOgg,    // an intact Ogg stream of another codec
  kDamaged,     // Ogg Vorbis whose first page or identification header is broken or cut
  kOtherAudio,  // a sound in a format of its own (AU, VOC, CAF, Wave64, 8SVX, ...)
  // Ogg Vorbis that the game's decoder gives up on further in:
  kCutInHeaders,
  kJoined,       // two sounds, one after or beside the other
  kVideoInside,  // beside a video stream
  kPageMissing,
  kTagAfter,
  kTagBefore,  // an ID3v2 tag in front of the first page
  kZip,        // a zip archive, which may hold sounds
  kNotAudio,
};

struct SoundFacts {
  SoundKind kind = SoundKind::kNotAudio;
  uint8_t cChannels = 0;  // for Vorbis: the channel count of its identification header
  bool fEnded = true;     // for Vorbis read whole: its last page came
  // For Vorbis read whole: its length in whole seconds, at most 255 (a longer
  // sound counts as 255), in a byte, as a million files keep one each.
  uint8_t cSeconds = 0;
};

// What the bytes from a file's start hold; svStart is all that was read, which is
// the whole file when it is shorter than kcbSoundStart. Reads nothing past it.
SoundFacts soundFactsOf(std::string_view svStart);

// Whether the whole file is to be fed to an OggCheck: Ogg Vorbis, or what may
// be (a damaged start, a video stream first), or an ID3v2 tag that may stand
// before an Ogg page. Other kinds are told by their start alone.
bool isJudgedWhole(std::string_view svStart, const SoundFacts& factsStart);

// The facts of a file judged whole: the check's verdict where it found an Ogg
// stream, the start's facts where it did not. (Where damage begins is the
// verdict's cbAt.)
SoundFacts factsOfWhole(const SoundFacts& factsStart, const OggVerdict& verdict);

// The kind in plain words for a map maker, as "MP3" or "Opus".
const char* soundKindText(SoundKind kind);

#endif  // KESTRIMO_SOUND_KIND_H_
