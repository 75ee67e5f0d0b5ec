// A whole Ogg Vorbis file judged as the game's decoder judges it while it loads
// the sound: page by page, each page's checksum, one stream from the first page
// to the last with no page number skipped, the three Vorbis headers field by
// field (vorbis_headers.h), and each audio packet as the decoder first reads it
// (its type bit, its mode and window bits; all through its floors and residues
// where the setup header may make the decoder fail there, vorbis_audio.h). The
// file is fed in pieces of any size; no more than one page is kept between
// them, the setup header whole, and an audio packet whole where it is read
// through, so a file of any length takes the same small memory.
#ifndef KESTRIMO_OGG_CHECK_H_
#define KESTRIMO_OGG_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorbis_audio.h"
#include "vorbis_headers.h"

enum class OggFinding : uint8_t {
  kPlays,         // every page taken; mono or stereo
  kNotOgg,        // no Ogg page at the start, nor after a tag there
  kNotVorbis,     // the stream is of another codec, and no Vorbis stream is beside it
  kCutInHeaders,  // the file ends before the three headers are whole
  kDamaged,       // a page the decoder cannot take, at cbAt
  kJoined,        // a second sound after or beside the first
  kVideoInside,   // a video stream beside the sound
  kPageMissing,   // a page number skipped
  kTagAfter,      // a tag (ID3v1, APE, ...) after the last page
  kTagBefore,     // an ID3v2 tag before the first page
  kChannels,      // cChannels, neither 1 nor 2
};

struct OggVerdict {
  OggFinding finding = OggFinding::kPlays;
  uint8_t cChannels = 0;
  bool fEnded = false;  // a page with the end-of-stream flag came
  uint64_t cbAt = 0;    // for kDamaged: where the page that fails begins
  uint32_t uRate = 0;   // samples a second, from the identification header
  // The granule position of the last page read on which a packet ends: the
  // number of samples up to there, which for a whole file is its length.
  uint64_t cSamples = 0;
};

// The length of the sound up to the last page read, in whole seconds; 0 when
// the headers told no rate.
uint64_t secondsOf(const OggVerdict& verdict);

// The state between the pieces. Value-initialised, it is ready for a file's
// first byte; startOggCheck makes it so again, keeping the memory it took.
struct OggCheck {
  OggVerdict verdict;
  bool fDone = false;    // the verdict is final: the rest need not be read
  uint8_t uStage = 0;    // at the start, after a tag there, or among the pages
  uint64_t cbFed = 0;    // where the next byte fed is in the file
  uint64_t cbSkip = 0;   // bytes of a tag still to pass over
  std::string strCarry;  // the start of a page that the pieces cut
  // The stream.
  bool fVideoFirst = false;
  uint32_t uSerial = 0;
  uint32_t iNextPage = 0;
  // The packet being read, and what the headers told.
  uint32_t iPacket = 0;  // 0, 1, 2: the headers; 3: audio
  bool fInPacket = false;
  uint32_t cbPacket = 0;
  uint64_t cbPacketAt = 0;
  char achPacketStart[32] = {};
  uint8_t uBlockExponents = 0;  // of the identification header
  CommentReader comment;
  std::string strSetup;  // the setup header, whole; its memory kept for the next file
  VorbisModes modes;
  // Where the setup may make the decoder fail in the audio, each audio packet
  // is kept whole and read as the decoder reads it (vorbis_audio.h).
  bool fReadAudio = false;
  std::string strAudio;
  VorbisAudio audio;
  // The last setup header read, kept from file to file: files of one encoder
  // and setting share it, and it is read once for them all.
  struct LastSetup {
    std::string str;
    uint8_t cChannels = 0;
    uint8_t uBlockExponents = 0;
    bool fTaken = false;
    VorbisSetup setup;
  } last;
};

void startOggCheck(OggCheck* pCheck);

// Takes the next piece of the file. Once pCheck->fDone, the rest is not needed.
void feedOggCheck(OggCheck* pCheck, std::string_view svPiece);

// The verdict once the whole file was fed (or fDone).
OggVerdict endOggCheck(const OggCheck& check);

#endif  // KESTRIMO_OGG_CHECK_H_
