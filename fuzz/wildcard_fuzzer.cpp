// matchesWildcard on any pattern and name: the input's bytes up to its first NUL
// are the pattern, the rest the name. It must agree with a matcher built another
// way (a table of which pattern prefixes match which name prefixes), and must not
// run away in time whatever the pattern: the fuzzer's time limit catches that.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "wildcard.h"

namespace {

bool matchesByTable(std::string_view svPattern, std::string_view svName) {
  // vfRow[j]: the pattern's first i characters match the name's first j.
  std::vector<char> vfRow(svName.size() + 1, 0);
  vfRow[0] = 1;
  for (const char chPattern : svPattern) {
    std::vector<char> vfNext(svName.size() + 1, 0);
    if (chPattern == '*') {
      vfNext[0] = vfRow[0];
      for (size_t j = 1; j <= svName.size(); ++j)
        vfNext[j] = vfRow[j] || vfNext[j - 1];
    } else {
      for (size_t j = 1; j <= svName.size(); ++j)
        vfNext[j] = vfRow[j - 1] && (chPattern == '?' || chPattern == svName[j - 1]);
    }
    vfRow.swap(vfNext);
  }
  return vfRow[svName.size()] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

const char kszFuzzTarget[] = "wildcard fuzzer";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
  const std::string_view svData(reinterpret_cast<const char*>(pbData), cbData);
  const size_t ichNul = svData.find('\0');
  const std::string_view svPattern = svData.substr(0, ichNul);
  const std::string_view svName =
      ichNul == std::string_view::npos ? std::string_view() : svData.substr(ichNul + 1);
  const bool fMatch = matchesWildcard(makeWildcard(svPattern), svName);
  // The table takes time in the product of the lengths; very long inputs are
  // only run through the real matcher, for its time.
  check(
      svPattern.size() * svName.size() > (1u << 20) || fMatch == matchesByTable(svPattern, svName),
      "the matchers disagree");
  return 0;
}
