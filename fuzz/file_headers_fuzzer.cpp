// The readers of a file's headers and end on any bytes: a zip's central
// directory and a sound's length must read nothing outside the bytes given
// (AddressSanitizer watches the fuzzer's buffer of exactly their size), and a
// zip made of names the input lists is read back with every one of its sounds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "sound_length.h"
#include "sound_name.h"
#include "zip_bytes.h"
#include "zip_names.h"

namespace {

void checkZip(const ZipSounds& sounds) {
  check(sounds.vstrSounds.size() <= sounds.cSounds && sounds.vstrSounds.size() <= kcZipSoundsNamed,
        "more sounds named than counted");
  check(sounds.fRead || (sounds.cSounds == 0 && sounds.vstrSounds.empty()),
        "sounds of a zip that was not read");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

const char kszFuzzTarget[] = "file headers fuzzer";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
  const std::string_view sv(reinterpret_cast<const char*>(pbData), cbData);
  // The whole input as a file, and its end alone as the end of a larger one.
  checkZip(zipSoundsOf(sv, sv.size()));
  const size_t cbEnd = cbData == 0 ? 0 : pbData[0] % (cbData + 1);
  checkZip(zipSoundsOf(sv.substr(cbData - cbEnd), cbData + 1000));
  check(millisecondsOf(sv, sv, sv.size()) >= -1, "a length below -1");
  check(millisecondsOf(sv.substr(0, cbData - cbEnd), sv.substr(cbData - cbEnd), cbData) >= -1,
        "a length below -1");

  // The input's lines as the names of a zip: each name of a sound is counted.
  std::vector<std::string> vstrNames;
  size_t cSounds = 0;
  for (std::string_view svRest = sv; !svRest.empty() && vstrNames.size() < 200;) {
    const size_t ichEnd = svRest.find('\n');
    const std::string_view svName = svRest.substr(0, ichEnd);
    if (svName.size() < 1000) {
      vstrNames.emplace_back(svName);
      cSounds += !svName.empty() && svName.back() != '/' && svName.substr(0, 9) != "__MACOSX/" &&
                         hasSoundExtension(svName)
                     ? 1
                     : 0;
    }
    svRest.remove_prefix(ichEnd == std::string_view::npos ? svRest.size() : ichEnd + 1);
  }
  const std::string strZip = zipOf(vstrNames);
  const ZipSounds sounds = zipSoundsOf(strZip, strZip.size());
  check(sounds.fRead && sounds.cSounds == cSounds, "a zip's sounds miscounted");
  return 0;
}
