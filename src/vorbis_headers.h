// The three Vorbis headers read field by field, as the Vorbis I format lays them
// out and as the game's decoder takes them: no field it refuses let through,
// none it takes refused. Where the decoder is more lenient than the format (bytes
// after a header's framing bit, block sizes of 16384 and 32768 samples), the
// decoder decides, since it is what plays the sound.
#ifndef KESTRIMO_VORBIS_HEADERS_H_
#define KESTRIMO_VORBIS_HEADERS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

// The channel count of an identification header, or 0 when it is none the
// decoder takes: version 0, channels not zero, a rate from 1 to 2^31 - 1, block
// size exponents from 3 to 15 with the first no larger, the framing bit. The
// bitrates are hints and any value goes; bytes after the framing bit are let be.
uint8_t vorbisChannelsOf(std::string_view svIdHeader);

// The two block size exponents of an identification header that
// vorbisChannelsOf takes: the short block's in the low four bits.
uint8_t vorbisBlockExponentsOf(std::string_view svIdHeader);

// The comment header, read as it comes, in pieces of any size: the vendor
// string's length and the string, the comment count, each comment's length
// and the comment, then the framing bit. Each length must stay inside the
// packet; a length or count of 2^31 or more is refused, as the decoder reads
// them signed. Nothing is kept of the strings.
struct CommentReader {
  uint8_t uPart = 0;      // what the next bytes are: see vorbis_headers.cpp
  uint8_t cbField = 0;    // bytes of a length field gathered so far
  uint32_t uField = 0;    // the length field being gathered
  uint32_t cLeft = 0;     // comments still to come
  uint64_t cbSkip = 7;    // bytes to pass over first: "\x03vorbis", then strings
  bool fRefused = false;  // a length or count the decoder refuses
  bool fFramed = false;   // the framing bit came, set
};

void feedComment(CommentReader* pReader, std::string_view svPiece);

// Whether the whole comment packet, fed to the reader, is one the decoder takes
// (its first seven bytes, "\x03vorbis", are checked by the caller).
bool isCommentTaken(const CommentReader& reader);

// What an audio packet needs of the setup header: the modes.
struct VorbisModes {
  uint8_t cModes = 0;
  uint8_t cModeBits = 0;     // the bits of an audio packet's mode number
  uint64_t ufLongModes = 0;  // bit m: mode m uses the long block
};

// Reads a whole setup header, "\x05vorbis" on, for a stream of cChannels and
// the block size exponents of its identification header. False when the
// decoder refuses it; otherwise its modes go to *pModes.
bool readVorbisSetup(std::string_view svPacket, uint8_t cChannels, uint8_t uBlockExponents,
                     VorbisModes* pModes);

#endif  // KESTRIMO_VORBIS_HEADERS_H_
