// The typed line, any bytes of any length, taken as the dialogue takes it: read up
// to its first line end, its facts gathered (the search pattern listed, the
// paths it could mean looked at), and built into the document. Nothing may crash, and the document
// must be the rules' document for whatever was listed.
//
// The run starts in a small folder of its own, so that relative patterns list it;
// absolute ones list whatever the machine holds there, which is only read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "document.h"
#include "fuzz_check.h"
#include "listing.h"
#include "reference_document.h"
#include "run_facts.h"

namespace fs = std::filesystem;

namespace {

fs::path g_pathFolder;

void removeFolder() {
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(g_pathFolder, ec);
}

}  // namespace

const char kszFuzzTarget[] = "typed line fuzzer";

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_pathFolder =
      fs::temp_directory_path() / ("kestrimo-typed-line-" + std::to_string(std::random_device()()));
  fs::create_directories(g_pathFolder / "Sounds" / "sub");
  for (const char* sz : {"Sounds/rain.ogg", "Sounds/Thunder.OGG", "Sounds/.hidden",
                         "Sounds/sub/inner.ogg", "Soundscape.ogg", "a b.ogg"})
    std::ofstream(g_pathFolder / sz).put('x');
  fs::current_path(g_pathFolder);
  std::atexit(removeFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(pbData), cbData));
  std::string strFolderpath;
  std::getline(input, strFolderpath);
  const PackedNames mszNames = gatherRunFacts(strFolderpath, false).pListing->mszNames;
  std::vector<std::string> vstrNames;
  forEachEntryName(mszNames, [&vstrNames](std::string_view sv) { vstrNames.emplace_back(sv); });
  check(buildSoundDefinitions(mszNames) == buildByTheRules(vstrNames),
        "the document differs from the rules' document");
  return 0;
}
