// Runs a fuzz target once on each file of the folders or files it is given: the
// checked-in corpus, and any input that once made a target fail, replayed by the
// ordinary test suite on every platform and compiler.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* pcArgs, char*** prgszArgs);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData);

namespace fs = std::filesystem;

int main(int cArgs, char** rgszArgs) {
  LLVMFuzzerInitialize(&cArgs, &rgszArgs);
  std::vector<fs::path> vpathInputs;
  for (int iArg = 1; iArg < cArgs; ++iArg) {
    const fs::path path = rgszArgs[iArg];
    if (fs::is_directory(path)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(path))
        vpathInputs.push_back(entry.path());
    } else {
      vpathInputs.push_back(path);
    }
  }
  if (vpathInputs.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  for (const fs::path& path : vpathInputs) {
    std::ifstream file(path, std::ios::binary);
    const std::string strData((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
      std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
      return 1;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(strData.data()), strData.size());
  }
  std::printf("%zu inputs replayed\n", vpathInputs.size());
  return 0;
}
