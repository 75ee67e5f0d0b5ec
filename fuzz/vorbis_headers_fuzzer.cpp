// The setup and comment header readers on any packet: they must read nothing
// past it (AddressSanitizer watches the fuzzer's buffer of exactly its size),
// nor take more or less time than its length allows. The input's first byte is
// the stream's channel count, its second the block size exponents, the rest the
// packet. What is checked beside:
//
// - where a setup header taken may fail in the audio, the packet is read as
//   audio packets of it too, which must end;
// - a setup header taken is taken with bytes after it too, with the same
//   modes, as the decoder lets such bytes be; its modes are 1 to 64;
// - the comment reader gives the same verdict whole and in pieces cut where
//   the input's first byte says.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "vorbis_audio.h"
#include "vorbis_headers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

const char kszFuzzTarget[] = "vorbis headers fuzzer";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
  if (cbData < 2)
    return 0;
  const uint8_t cChannels = pbData[0] == 0 ? 1 : pbData[0];
  const uint8_t uBlockExponents = pbData[1];
  const std::string_view svPacket(reinterpret_cast<const char*>(pbData) + 2, cbData - 2);

  VorbisSetup setup;
  const VorbisModes& modes = setup.modes;
  if (readVorbisSetup(svPacket, cChannels, uBlockExponents, &setup)) {
    check(modes.cModes >= 1 && modes.cModes <= 64 && modes.cModeBits <= 6 &&
              (modes.cModes - 1) >> modes.cModeBits == 0,
          "modes out of range");
    // The packet read as an audio packet too, where the setup asks for
    // audio packets to be read through: any bytes may come as one.
    if (setup.fFailsInAudio) {
      VorbisAudio audio;
      isAudioPacketDecoded(setup, svPacket, &audio);
      isAudioPacketDecoded(setup, svPacket.substr(svPacket.size() / 2), &audio);
    }
    const std::string strPadded = std::string(svPacket) + "\xff";
    VorbisSetup setupPadded;
    const VorbisModes& modesPadded = setupPadded.modes;
    check(readVorbisSetup(strPadded, cChannels, uBlockExponents, &setupPadded) &&
              modesPadded.cModes == modes.cModes && modesPadded.ufLongModes == modes.ufLongModes,
          "a setup header refused for a byte after it");
  }

  CommentReader whole;
  feedComment(&whole, svPacket);
  CommentReader inPieces;
  const size_t cbPiece = 1 + pbData[0] % 13;
  for (size_t ich = 0; ich < svPacket.size(); ich += cbPiece)
    feedComment(&inPieces, svPacket.substr(ich, cbPiece));
  check(isCommentTaken(whole) == isCommentTaken(inPieces),
        "the comment's verdict depends on the pieces");
  return 0;
}
