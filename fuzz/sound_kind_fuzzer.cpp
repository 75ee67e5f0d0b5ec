// soundFactsOf on any first bytes of a file: it must read nothing past them
// (AddressSanitizer watches the fuzzer's buffer of exactly their size), and
// must call a file Vorbis only when its first page is one, as a check written
// another way finds it: the capture pattern, a first page, the identification
// header on it and the page's checksum worked out bit by bit.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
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
  return 0;
}
