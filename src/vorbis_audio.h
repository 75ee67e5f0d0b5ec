// An audio packet read as the game's decoder reads it, through the floors and
// the residues of its mode, for a setup header on which the decoder may fail
// in the audio although it took the header (VorbisSetup::fFailsInAudio): a
// book without a code tree, a residue book without values, a residue that
// reaches past a block, floor heights past what it draws. Whether it fails
// depends on what the packets code: a book that no packet uses does no harm.
// Nothing is decoded to samples; the codes are followed as the decoder follows
// them, including where it is more lenient than the format (a code the book
// does not have is read as its first entry).
#ifndef KESTRIMO_VORBIS_AUDIO_H_
#define KESTRIMO_VORBIS_AUDIO_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "vorbis_headers.h"

// What the decoder keeps from packet to packet of one file. Value-initialised,
// it is ready for a file's first audio packet; startVorbisAudio makes it so
// again, keeping the memory it took.
struct VorbisAudio {
  // The values each channel's array holds: the decoder makes it as long as
  // the longest block so far, and writes past a shorter block into it.
  uint32_t cRoom = 0;
  // Each book's code tree, built when a packet first uses the book: node k's
  // two branches at 2k and 2k + 1, a node's number above 0, an entry's
  // negated at or below it.
  std::vector<std::vector<int32_t>> vviTrees;
  std::vector<int32_t> viHeights;  // a floor 1's post heights
  std::vector<uint8_t> viClasses;  // a residue's partitions' classifications
  std::vector<uint32_t> vuCodes;   // a book's codes, while its tree is built
};

void startVorbisAudio(VorbisAudio* pAudio);

// Whether the decoder gets through the audio packet svPacket, whole, of a
// stream with this setup, without failing.
bool isAudioPacketDecoded(const VorbisSetup& setup, std::string_view svPacket, VorbisAudio* pAudio);

#endif  // KESTRIMO_VORBIS_AUDIO_H_
