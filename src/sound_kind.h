// What a sound file holds, told from its first bytes. The game plays Ogg Vorbis
// alone; everything else stays silent, and a Vorbis file with more than one
// channel plays at the listener instead of where it is started. The Ogg page
// header and the Vorbis identification header are small and fixed, so no
// decoding library is needed to tell them.
#ifndef KESTRIMO_SOUND_KIND_H_
#define KESTRIMO_SOUND_KIND_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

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
  kNotAudio,
};

struct SoundFacts {
  SoundKind kind = SoundKind::kNotAudio;
  uint8_t cChannels = 0;  // for Vorbis: the channel count of its identification header
};

// What the bytes from a file's start hold; svStart is all that was read, which is
// the whole file when it is shorter than kcbSoundStart. Reads nothing past it.
SoundFacts soundFactsOf(std::string_view svStart);

// The kind in plain words for a map maker, as "MP3" or "Opus".
const char* soundKindText(SoundKind kind);

#endif  // KESTRIMO_SOUND_KIND_H_
