// soundFactsOf on any first bytes of a file: it must read nothing past them
// (AddressSanitizer watches the fuzzer's buffer of exactly their size), and
// must call a file Vorbis only when its first page is one, as a check written
// another way finds it: the capture pattern, a first page, the identification
// header on it and the page's checksum worked out bit by bit.
//
// The page walk of the whole file, too: fed whole or in pieces cut where the
// input's last byte says, the same verdict; a file that plays is pages alone,
// each with its checksum right, and damage is found inside the file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "ogg_check.h"
#include "ogg_pages.h"
#include "sound_kind.h"

namespace {

bool isVorbisFirstPage(std::string_view sv) {
  if (sv.size() < 28 || sv.substr(0, 4) != "OggS" || sv[4] != 0 || (sv[5] & 0xfb) != 2)
    return false;
  const size_t cSegments = static_cast<unsigned char>(sv[26]);
  size_t cbPage = 27 + cSegments;
  if (sv.size() < cbPage)
    return false;
  for (size_t i = 0; i < cSegments; ++i)
    cbPage += static_cast<unsigned char>(sv[27 + i]);
  if (sv.size() < cbPage || sv.substr(27 + cSegments, 7) != std::string_view("\x01vorbis", 7))
    return false;
  uint32_t uStored = 0;
  for (int i = 3; i >= 0; --i)
    uStored = uStored << 8 | static_cast<unsigned char>(sv[22 + static_cast<size_t>(i)]);
  return oggChecksum(sv.substr(0, cbPage)) == uStored;
}

OggVerdict judgedInPieces(std::string_view sv, size_t cbPiece) {
  OggCheck check;
  for (size_t ich = 0; ich < sv.size() && !check.fDone; ich += cbPiece)
    feedOggCheck(&check, sv.substr(ich, cbPiece));
  return endOggCheck(check);
}

void checkPageWalk(std::string_view sv) {
  const OggVerdict verdict = judgedInPieces(sv, sv.size() + 1);
  const size_t cbPiece = sv.empty() ? 1 : 1 + static_cast<unsigned char>(sv.back()) % 97;
  const OggVerdict verdictInPieces = judgedInPieces(sv, cbPiece);
  check(verdict.finding == verdictInPieces.finding && verdict.cbAt == verdictInPieces.cbAt &&
            verdict.fEnded == verdictInPieces.fEnded &&
            verdict.cChannels == verdictInPieces.cChannels,
        "the verdict depends on the pieces");
  check(verdict.finding != OggFinding::kDamaged || verdict.cbAt < sv.size(),
        "damage found past the end");
  if (verdict.finding != OggFinding::kPlays)
    return;
  check(verdict.cChannels == 1 || verdict.cChannels == 2,
        "a file that plays with neither one channel nor two");
  size_t cbPages = 0;
  for (const std::string& strPage : oggPagesOf(sv)) {
    check(oggChecksum(strPage) ==
              (static_cast<uint32_t>(static_cast<unsigned char>(strPage[22])) |
               static_cast<uint32_t>(static_cast<unsigned char>(strPage[23])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(strPage[24])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(strPage[25])) << 24),
          "a file that plays with a page whose checksum is wrong");
    check(strPage.compare(14, 4, sv.substr(14, 4)) == 0,
          "a file that plays with pages of two streams");
    cbPages += strPage.size();
  }
  // What follows the whole pages is fewer than 27 bytes, or the start of a page.
  check(sv.size() - cbPages < 27 || sv.substr(cbPages, 4) == "OggS",
        "a file that plays with bytes after its pages");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

const char kszFuzzTarget[] = "sound kind fuzzer";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
  const std::string_view sv(reinterpret_cast<const char*>(pbData),
                            cbData < kcbSoundStart ? cbData : kcbSoundStart);
  const SoundFacts facts = soundFactsOf(sv);
  check(static_cast<int>(facts.kind) <= static_cast<int>(SoundKind::kNotAudio) &&
            (facts.kind == SoundKind::kVorbis) == (facts.cChannels > 0) &&
            (facts.kind == SoundKind::kEmpty) == sv.empty(),
        "a kind and its facts disagree");
  check(facts.kind != SoundKind::kVorbis || isVorbisFirstPage(sv),
        "Vorbis without a good first page");
  check(facts.kind != SoundKind::kDamaged || sv.substr(0, 4) == "OggS",
        "damaged Vorbis that is no Ogg");
  checkPageWalk(std::string_view(reinterpret_cast<const char*>(pbData), cbData));
  return 0;
}
