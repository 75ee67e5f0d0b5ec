#include "pack_meta.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lists and objects nested deeper than any stack would hold calls for them.
TEST(PackMeta, ReadsNestingOfAnyDepthWithoutRecursion) {
  const std::string strDeep(1000000, '[');
  const std::vector<PackMetaFinding> vFindings =
      judgePackMeta(R"({"pack": {"pack_format": 15, "description": )" + strDeep);
  ASSERT_EQ(vFindings.size(), 1u);
  EXPECT_EQ(vFindings[0].syntax, JsonSyntax::kUnended);
  EXPECT_EQ(vFindings[0].iColumn, 45u + strDeep.size());
}

// Lines are counted by their line feeds, inside texts too; columns in
// characters, as an editor shows them, after a byte-order mark that is none.
TEST(PackMeta, NamesThePlaceAsAnEditorShowsIt) {
  const std::vector<PackMetaFinding> vFindings = judgePackMeta(
      "\xef\xbb\xbf{\"pack\": {\"description\": \"Rain\nand \xe2\x98\x94\\\n\xe2\x98\x94\", "
      "\"pack_format\": 15,}}");
  ASSERT_EQ(vFindings.size(), 1u);
  EXPECT_EQ(vFindings[0].syntax, JsonSyntax::kTrailingComma);
  EXPECT_EQ(vFindings[0].iLine, 3u);
  EXPECT_EQ(vFindings[0].iColumn, 23u);
}

// The members' faults are found together, each with the place of its value,
// or of "pack" where the member is missing; a value is shown cut short.
TEST(PackMeta, FindsEachFaultOfThePacksMembers) {
  const std::string strLong(100, 'x');
  std::vector<PackMetaFinding> vFindings =
      judgePackMeta("{\n\"pack\": {\"pack_format\": \"" + strLong + "\"}}");
  ASSERT_EQ(vFindings.size(), 2u);
  EXPECT_EQ(vFindings[0].fault, PackMetaFault::kFormatNotNumber);
  EXPECT_EQ(vFindings[0].iLine, 2u);
  EXPECT_EQ(vFindings[0].iColumn, 25u);
  EXPECT_EQ(vFindings[0].strValue, ("\"" + strLong).substr(0, kcchShownValue));
  EXPECT_EQ(vFindings[1].fault, PackMetaFault::kNoDescription);
  EXPECT_EQ(vFindings[1].iColumn, 9u);

  vFindings = judgePackMeta(R"({"pack": {"pack_format": 2147483648, "description": ""}})");
  ASSERT_EQ(vFindings.size(), 1u);
  EXPECT_EQ(vFindings[0].fault, PackMetaFault::kFormatNotWhole);
  EXPECT_TRUE(packMetaLoads(vFindings));
  EXPECT_TRUE(
      judgePackMeta(R"({"pack": {"pack_format": -2147483648, "description": ""}})").empty());
}

}  // namespace
