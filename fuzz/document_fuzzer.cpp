// buildSoundDefinitions on any list of names: the input's bytes, split at NUL
// bytes (which no file name can hold) into names.
//
// The document must equal the one built by its rules read word for word; its
// frame, blocks and commas must be in place; and where every name is valid UTF-8,
// it must parse as JSON whose keys are exactly the names with ".ogg" taken out.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "document.h"
#include "entry_names.h"
#include "fuzz_check.h"
#include "listing.h"
#include "reference_document.h"

namespace {

std::vector<std::string> splitAtNul(const std::string& strData) {
  std::vector<std::string> vstrNames;
  if (strData.empty())
    return vstrNames;
  size_t ich = 0;
  for (size_t ichNul; (ichNul = strData.find('\0', ich)) != std::string::npos; ich = ichNul + 1)
    vstrNames.push_back(strData.substr(ich, ichNul - ich));
  vstrNames.push_back(strData.substr(ich));
  return vstrNames;
}

// Walks the document block by block, each block as the document built by the
// rules holds it for that name alone.
void checkLayout(const std::string& strText, const std::vector<std::string>& vstrNames) {
  check(strText.compare(0, 2, "{\n") == 0, "the document does not open with {");
  size_t ich = 2;
  for (size_t i = 0; i < vstrNames.size(); ++i) {
    std::string strBlock = buildByTheRules({vstrNames[i]});  // "{\n" block "\n}"
    strBlock = strBlock.substr(2, strBlock.size() - 4) + (i + 1 < vstrNames.size() ? ",\n" : "\n");
    check(strText.compare(ich, strBlock.size(), strBlock) == 0, "a block is not in place");
    ich += strBlock.size();
  }
  check(strText.compare(ich, std::string::npos, "}") == 0, "the document does not end with }");
}

void checkJson(const std::string& strText, const std::vector<std::string>& vstrNames) {
  std::set<std::string> setExpected;
  for (const std::string& strName : vstrNames) {
    if (!isValidUtf8(strName))
      return;
    setExpected.insert(strippedByTheRules(strName));
  }
  const nlohmann::json doc = nlohmann::json::parse(strText, nullptr, false);
  check(doc.is_object(), "the document is not a JSON object");
  std::set<std::string> setKeys;
  for (const auto& [strKey, value] : doc.items()) {
    setKeys.insert(strKey);
    check(
        value == nlohmann::json::object({{"sounds", nlohmann::json::array({"custom/" + strKey})}}),
        "a key's value is not its sound");
  }
  check(setKeys == setExpected, "the keys are not the stripped names");
}

}  // namespace

const char kszFuzzTarget[] = "document fuzzer";

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
  const std::vector<std::string> vstrNames =
      splitAtNul(std::string(reinterpret_cast<const char*>(pbData), cbData));
  const std::string strText = buildSoundDefinitions(packEntryNames(vstrNames));
  check(strText == buildByTheRules(vstrNames), "the document differs from the rules' document");
  checkLayout(strText, vstrNames);
  checkJson(strText, vstrNames);
  return 0;
}
