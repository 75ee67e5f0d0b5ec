// The pack whose advice settles, made by the encoders that Debian packages: sox
// records, oggenc encodes, and the conversions are oggenc's, as a map maker
// would run it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "advice.h"
#include "folder.h"

namespace {

bool haveEncoders() {
  return std::system("command -v sox >/dev/null 2>&1 && command -v oggenc >/dev/null 2>&1") == 0;
}

void runOrFail(const std::string& strCommand) {
  ASSERT_EQ(std::system((strCommand + " >/dev/null 2>&1").c_str()), 0) << strCommand;
}

// A tenth of a second of a tone of its own for each i, as a WAV at the path.
void recordTone(const fs::path& path, int i) {
  runOrFail("sox -n -r 44100 -b 16 -e signed-integer -c 1 '" + path.string() + "' synth 0.1 sine " +
            std::to_string(220 + 10 * i));
}

std::string madeInTempFolder(int i, bool fEncode) {
  const TempFolder folder;
  const fs::path& path = folder.path();
  recordTone(path / "in.wav", i);
  if (fEncode)
    runOrFail("oggenc -Q -o '" + (path / "out.ogg").string() + "' '" + (path / "in.wav").string() +
              "'");
  const std::string strBytes = readFile(path / (fEncode ? "out.ogg" : "in.wav"));
  return strBytes;
}

PackMaker encoded() {
  return {"by the encoders", haveEncoders, [](int i) { return madeInTempFolder(i, true); },
          [](int i) { return madeInTempFolder(100 + i, false); },
          [](const fs::path& pathFrom, const fs::path& pathTo) {
            runOrFail("oggenc -Q -o '" + pathTo.string() + "' '" + pathFrom.string() + "'");
          }};
}

INSTANTIATE_TEST_SUITE_P(Encoded, AdviceSettles, ::testing::Values(encoded()),
                         [](const auto&) { return std::string("files_made_by_the_encoders"); });

}  // namespace
