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
#include <utility>
#include <vector>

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

// The setup header as the decoder keeps it to decode the audio packets with.
// Most of it is needed only where an audio packet may make the decoder fail
// although the header did not (fFailsInAudio): vorbis_audio.h reads each
// audio packet with it then.
struct VorbisCodebook {
  uint32_t cDimensions = 0;
  uint32_t cEntries = 0;
  bool fValues = false;  // a lookup of type 1 or 2: the values the entries stand for
  // False for codes that ask for more room than the code space has (an
  // over-full code): the decoder builds no code tree for such a book, and
  // fails where an audio packet first uses it, not on the header.
  bool fCodes = true;
  // The entries' code lengths in entry order, as runs of (length, entries);
  // a length of 0 for entries without a code.
  std::vector<std::pair<uint8_t, uint32_t>> vRuns;
};

// Each entry's code, its bits from the first read to the last as a number, as
// the Vorbis I format lays them out: each entry in turn gets the lowest code of
// its length that no code before it begins or is begun by. False for an
// over-full code, where some entry has no code of its length left.
bool vorbisCodesOf(const VorbisCodebook& book, std::vector<uint32_t>* pvuCodes);

// The values that a floor 1 of each multiplier (1 to 4) codes a post's height
// in: the decoder draws the heights times the multiplier, up to 255.
constexpr int32_t kaiVorbisFloor1Range[4] = {256, 128, 86, 64};

struct VorbisFloor {
  uint8_t uType = 1;
  // Floor 0.
  uint8_t cOrder = 0;
  uint8_t cAmplitudeBits = 0;
  std::vector<uint8_t> viBooks;
  // Floor 1.
  uint8_t uMultiplier = 1;         // 1 to 4
  std::vector<uint8_t> viClassOf;  // each partition's class
  uint8_t acDimensions[16] = {};
  uint8_t acSubclassBits[16] = {};
  uint8_t aiMasterBook[16] = {};
  int16_t aaiSubclassBooks[16][8] = {};  // -1: none
  // The posts: their x (0, 2^range bits, then as listed), and as the decoder
  // orders them, with each listed post's neighbours below and above.
  std::vector<uint32_t> vuX;
  std::vector<uint8_t> viByX;
  std::vector<uint8_t> viLow;   // of post i + 2
  std::vector<uint8_t> viHigh;  // of post i + 2
};

struct VorbisResidue {
  uint16_t uType = 0;
  uint32_t uBegin = 0;
  uint32_t uEnd = 0;
  uint32_t cPartition = 1;  // values a partition
  uint8_t cClassifications = 1;
  uint8_t iClassbook = 0;
  // The classification words: classifications to the power of the
  // classification book's dimensions.
  uint32_t cWords = 1;
  uint8_t auCascade[64] = {};  // bit s: the classification has a book at stage s
  uint8_t aaiBooks[64][8] = {};
};

struct VorbisMapping {
  uint8_t cSubmaps = 1;
  std::vector<std::pair<uint8_t, uint8_t>> vCoupling;  // (magnitude, angle) channels
  std::vector<uint8_t> viSubmapOf;                     // each channel's
  uint8_t aiFloor[16] = {};
  uint8_t aiResidue[16] = {};
};

struct VorbisSetup {
  VorbisModes modes;
  // Whether some audio packet may make the decoder fail although the setup
  // header did not: a book without a code tree, a residue book without values,
  // a residue that reaches past a block, and such. Real encoders write none.
  bool fFailsInAudio = false;
  uint8_t cChannels = 0;
  uint8_t uBlockExponents = 0;
  std::vector<VorbisCodebook> vBooks;
  std::vector<VorbisFloor> vFloors;
  std::vector<VorbisResidue> vResidues;
  std::vector<VorbisMapping> vMappings;
  std::vector<std::pair<bool, uint8_t>> vModes;  // (long block, mapping)
};

// Reads a whole setup header, "\x05vorbis" on, for a stream of cChannels and
// the block size exponents of its identification header. False when the
// decoder refuses it; otherwise it goes to *pSetup.
bool readVorbisSetup(std::string_view svPacket, uint8_t cChannels, uint8_t uBlockExponents,
                     VorbisSetup* pSetup);

#endif  // KESTRIMO_VORBIS_HEADERS_H_
