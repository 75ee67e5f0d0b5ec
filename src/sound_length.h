// How long a sound is, told from its headers and its last bytes, without
// decoding it: WAV from its fmt and data chunks, FLAC from STREAMINFO's total
// samples and rate, MP3 from a Xing, Info or VBRI header when there is one,
// else from the first frame's bitrate and the file's size, Ogg Vorbis from the
// last page's granule position and the identification header's rate. Enough to
// tell whether a WAV and an .ogg beside it are the same sound converted.
#ifndef KESTRIMO_SOUND_LENGTH_H_
#define KESTRIMO_SOUND_LENGTH_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

// How many bytes of a file's start and end are read for its length: the start
// holds the headers (behind an ID3v2 tag of a few pictures' size at most), the
// end an Ogg stream's last page.
constexpr size_t kcbLengthStart = 256 * 1024;
constexpr size_t kcbLengthEnd = 64 * 1024;

// Two sounds whose lengths differ by no more than this are taken for the same
// sound, one converted from the other: an encoder's padding and an MP3's
// frames stay well inside it, a sound of its own seldom does.
constexpr int64_t kcmsSameLength = 150;

// The length in milliseconds of a file of cbFile bytes, from svStart (its
// first bytes) and svEnd (its last bytes, all of it for a short file); -1 when
// they do not tell it (another format, a header cut or damaged).
int64_t millisecondsOf(std::string_view svStart, std::string_view svEnd, uint64_t cbFile);

#endif  // KESTRIMO_SOUND_LENGTH_H_
