/*
 * Checks the text of sounds.json in two ways: against bytes written out by hand for chosen names,
 * and against what buildByTheRules gives for random lists. A last test reads the text back with
 * nlohmann::json, so that a JSON parser judges the escapes too. Every list goes through
 * packEntryNames first, since buildSoundDefinitions takes its names packed.
 */
#include "document.h"
#include "entry_names.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "reference_document.h"

namespace {

// The key must come already stripped and escaped, as it goes in twice unchanged. A comma follows
// the block unless it is the last.
std::string block(const std::string& strKey, bool fLast) {
  return "    \"" + strKey + "\": {\n    \"sounds\": [\n      \"custom/" + strKey +
         "\"\n    ]\n  }" + (fLast ? "\n" : ",\n");
}

struct Case {
  const char* szLabel;
  std::vector<std::string> vstrNames;
  std::string strExpected;
};

// In "..oggogg" the inner ".ogg" goes first, then the dot before it meets the last "ogg" and that
// goes too, which leaves an empty key. In "\x1f.og\x01g" the control character stands inside the
// would-be ".ogg", so nothing is taken out.
const Case kCases[] = {
    {"no names", {}, "{\n}"},
    {"two names",
     {"a.ogg", "b.ogg"},
     "{\n"
     "    \"a\": {\n"
     "    \"sounds\": [\n"
     "      \"custom/a\"\n"
     "    ]\n"
     "  },\n"
     "    \"b\": {\n"
     "    \"sounds\": [\n"
     "      \"custom/b\"\n"
     "    ]\n"
     "  }\n"
     "}"},
    {"name without .ogg", {"c.wav"}, "{\n" + block("c.wav", true) + "}"},
    {"case is kept",
     {"D.OGG", "e.Ogg"},
     "{\n" + block("D.OGG", false) + block("e.Ogg", true) + "}"},
    {"repeated and inner .ogg",
     {"e.ogg.ogg", "my.oggfile.ogg", "x.o.ogggg"},
     "{\n" + block("e", false) + block("myfile", false) + block("x", true) + "}"},
    {"duplicate keys are both written",
     {"a.ogg", "a"},
     "{\n" + block("a", false) + block("a", true) + "}"},
    {"comma in a name stays",
     {"x,y.ogg", "z"},
     "{\n" + block("x,y", false) + block("z", true) + "}"},
    {"only dots and ogg",
     {"...ogg", ".ogg.ogg", "..oggogg", "x.oggg"},
     "{\n" + block("..", false) + block("", false) + block("", false) + block("xg", true) + "}"},
    {"names that need escaping",
     {"say \"hi\".ogg", "back\\slash", "tab\tnew\nline", "bell\x07", "\x1f.og\x01g"},
     "{\n" + block("say \\\"hi\\\"", false) + block("back\\\\slash", false) +
         block("tab\\tnew\\nline", false) + block("bell\\u0007", false) +
         block("\\u001f.og\\u0001g", true) + "}"},
    {"bytes above 0x7f pass unchanged",
     {"caf\xc3\xa9.ogg", "\xff\xfe"},
     "{\n" + block("caf\xc3\xa9", false) + block("\xff\xfe", true) + "}"},
};

// Each name list against the file's bytes written out by hand.
class BuildSoundDefinitionsOf : public ::testing::TestWithParam<Case> {};

TEST_P(BuildSoundDefinitionsOf, WritesTheExactBytes) {
  EXPECT_EQ(buildSoundDefinitions(packEntryNames(GetParam().vstrNames)), GetParam().strExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildSoundDefinitionsOf, ::testing::ValuesIn(kCases), ByLabel());

TEST(BuildSoundDefinitions, MatchesTheRulesOnRandomNames) {
  // An alphabet that makes ".ogg" and its near misses common, with commas, a
  // quote, a backslash and a control character among them.
  static constexpr char kszAlphabet[] = ".ogx,\"\\\x01G";
  // The fixed seed repeats the same lists on each run with the same standard library, so the list
  // number in a failure message can be found again.
  std::mt19937 rng(20261222);
  // Both bounds are inclusive and sizeof counts the closing NUL: ten bytes here, so the last index
  // is 8, the 'G'.
  std::uniform_int_distribution<size_t> pickChar(0, sizeof kszAlphabet - 2);
  // Zero is in the range, so that empty lists are tried as well.
  std::uniform_int_distribution<int> pickCount(0, 6);
  std::uniform_int_distribution<int> pickLength(1, 14);
  for (int iList = 0; iList < 4000; ++iList) {
    std::vector<std::string> vstrNames(static_cast<size_t>(pickCount(rng)));
    for (std::string& strName : vstrNames)
      for (int cch = pickLength(rng); cch > 0; --cch)
        strName += kszAlphabet[pickChar(rng)];
    const std::string strActual = buildSoundDefinitions(packEntryNames(vstrNames));
    ASSERT_EQ(strActual, buildByTheRules(vstrNames)) << "list " << iList;
  }
}

TEST(BuildSoundDefinitions, IsValidJsonWithTheStrippedNamesAsKeys) {
  const std::vector<std::string> vstrNames = {"rain.ogg",  "say \"hi\".ogg",  "a\\b", "x,y.ogg",
                                              "tab\t.ogg", "caf\xc3\xa9.ogg", "rain"};
  // Text that is not valid JSON makes parse throw, which fails the test.
  const nlohmann::json doc =
      nlohmann::json::parse(buildSoundDefinitions(packEntryNames(vstrNames)));
  std::set<std::string> setKeys;
  for (const auto& [strKey, value] : doc.items()) {
    setKeys.insert(strKey);
    EXPECT_EQ(value,
              nlohmann::json::object({{"sounds", nlohmann::json::array({"custom/" + strKey})}}));
  }
  // Seven names give six keys: "rain.ogg" and "rain" both become "rain", which the parsed object
  // holds once.
  EXPECT_EQ(setKeys,
            (std::set<std::string>{"rain", "say \"hi\"", "a\\b", "x,y", "tab\t", "caf\xc3\xa9"}));
}

}  // namespace
