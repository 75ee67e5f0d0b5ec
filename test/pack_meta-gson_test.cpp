// pack.mcmeta as the game reads it: the program's verdict on each file set
// against Gson's own, read as the game reads it (test/support/GsonVerdict.java),
// on real mistakes and on what only looks like one.

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "folder.h"
#include "gson_verdict.h"
#include "pack_meta.h"

namespace {

// Puts one table of pack.mcmeta texts before two readers and requires both to reach the verdict
// that the case states. Each text goes first to judgePackMeta, whose first finding is compared
// with the case, and only then, through a temporary file, to gsonVerdict. That order lets the
// program's half run on a host where Gson cannot be asked. Gson's answer is a line of text told
// apart by its start: "loads ", "syntax " with a line and column, or "fails " with words that
// gsonWords ties to a fault.
struct GsonCase {
  const char* szLabel;
  // A std::string carries its own length, so the NUL bytes of the UTF-16 case stay in; a C string
  // would end at the first of them.
  std::string strBytes;
  // The program's first finding: a fault, and with kSyntax its kind; a case
  // that the game loads has none, or only kFormatNotWhole.
  bool fLoads;
  PackMetaFault fault;
  JsonSyntax syntax;
};

// Several cases put bytes before or after this text. Keep it plain ASCII, as the UTF-16 case
// widens it byte by byte.
const std::string kstrPack = R"({"pack": {"pack_format": 15, "description": "Rain"}})";

std::vector<GsonCase> gsonCases() {
  const auto loads = [](const char* szLabel, std::string strBytes) {
    // The fault and kind are mere fillers here, since the test reads them only for a case that
    // does not load.
    return GsonCase{szLabel, std::move(strBytes), true, PackMetaFault::kSyntax, JsonSyntax::kNone};
  };
  const auto fails = [](const char* szLabel, std::string strBytes, PackMetaFault fault) {
    // kNone is a real expectation here: the test compares the kind for failing cases too, so a
    // finding about a member must carry no syntax kind.
    return GsonCase{szLabel, std::move(strBytes), false, fault, JsonSyntax::kNone};
  };
  const auto syntax = [](const char* szLabel, std::string strBytes, JsonSyntax kind) {
    return GsonCase{szLabel, std::move(strBytes), false, PackMetaFault::kSyntax, kind};
  };
  // The byte-order mark of little-endian UTF-16, so each character's low byte comes first: "{"
  // becomes 7B 00.
  std::string strUtf16 = "\xff\xfe";
  // The braces matter: they make a string of two characters, ch and NUL, while parentheses would
  // make ch copies of NUL.
  for (char ch : kstrPack)
    strUtf16 += std::string{ch, '\0'};
  return {
      loads("a right pack.mcmeta", kstrPack),
      loads("a byte-order mark before it", "\xef\xbb\xbf" + kstrPack),
      loads("CRLF line ends",
            "{\r\n  \"pack\": {\r\n    \"pack_format\": 15,\r\n    \"description\": \"Rain\"\r\n"
            "  }\r\n}\r\n"),
      loads("the members the game also takes",
            R"({"pack": {"pack_format": 15, "description": "Rain", "supported_formats": [15, 34]},)"
            R"( "filter": {"block": [{"namespace": "x"}]}, "overlays": {"entries": []},)"
            R"( "language": {"xx_yy": {"name": "X", "region": "Y", "bidirectional": false}}})"),
      loads("a description that is an object",
            R"({"pack": {"pack_format": 15, "description": {"text": "Rain", "color": "gold"}}})"),
      loads("a description that is a list",
            R"({"pack": {"pack_format": 15, "description": ["Rain", {"text": " too"}]}})"),
      loads("a description of escapes and other letters",
            "{\"pack\": {\"pack_format\": 15, \"description\": \"caf\xc3\xa9 \\u00e9 \\\" \\\\ \\/ "
            "\\' \\n\"}}"),
      loads("control characters and a line end inside a text",
            "{\"pack\": {\"pack_format\": 15, \"description\": \"a\tb\x01\nc\"}}"),
      loads("a name written with an escape",
            R"({"p\u0061ck": {"pack_format": 15, "description": ""}})"),
      loads("what follows the object is never read", kstrPack + "}, // and more"),
      loads("a name given twice takes the last",
            R"({"pack": [], "pack": {"pack_format": 15, "description": "Rain"}})"),
      loads("a pack_format of 15.5, read as 15",
            R"({"pack": {"pack_format": 15.5, "description": "Rain"}})"),
      loads("a pack_format of 1e1, read as 10",
            R"({"pack": {"pack_format": 1e1, "description": "Rain"}})"),
      syntax("a comma after the last member",
             "{\n  \"pack\": {\n    \"pack_format\": 15,\n    \"description\": \"Rain\",\n  }\n}\n",
             JsonSyntax::kTrailingComma),
      syntax("a comma after the last item",
             R"({"pack": {"pack_format": 15, "description": ["Rain",]}})",
             JsonSyntax::kTrailingComma),
      syntax("a line comment",
             "{\n  // my pack\n  \"pack\": {\"pack_format\": 15, \"description\": \"\"}\n}",
             JsonSyntax::kComment),
      syntax("a block comment after a value",
             R"({"pack": {"pack_format": 15 /* 1.20 */, "description": ""}})",
             JsonSyntax::kComment),
      syntax("single quotes", "{'pack': {'pack_format': 15, 'description': 'Rain'}}",
             JsonSyntax::kSingleQuote),
      syntax("a name without quotes", R"({pack: {"pack_format": 15, "description": "Rain"}})",
             JsonSyntax::kUnquotedName),
      syntax("a missing comma between members",
             "{\"pack\": {\"pack_format\": 15\n  \"description\": \"Rain\"}}",
             JsonSyntax::kMissingComma),
      syntax("an equals sign for the colon", R"({"pack" = {"pack_format": 15, "description": ""}})",
             JsonSyntax::kMissingColon),
      syntax("a number with a leading zero", R"({"pack": {"pack_format": 015, "description": ""}})",
             JsonSyntax::kBadValue),
      syntax("a word JSON does not know",
             R"({"pack": {"pack_format": fifteen, "description": ""}})", JsonSyntax::kBadValue),
      syntax("an escape JSON does not know",
             R"({"pack": {"pack_format": 15, "description": "C:\Rain"}})", JsonSyntax::kBadEscape),
      syntax("a text that never ends", R"({"pack": {"pack_format": 15, "description": "Rain)",
             JsonSyntax::kUnended),
      syntax("the last brace missing", R"({"pack": {"pack_format": 15, "description": "Rain"})",
             JsonSyntax::kUnended),
      syntax("a UTF-16 file", strUtf16, JsonSyntax::kUtf16),
      syntax("two byte-order marks", "\xef\xbb\xbf\xef\xbb\xbf" + kstrPack, JsonSyntax::kBadValue),
      syntax("a letter beyond ASCII before the error",
             "{\"pack\": {\"pack_format\": 15, \"description\": \"\xc3\xa9t\xc3\xa9\",}}",
             JsonSyntax::kTrailingComma),
      fails("an empty file", "", PackMetaFault::kEmpty),
      fails("white space alone", " \r\n", PackMetaFault::kEmpty),
      fails("a list for the file", "[" + kstrPack + "]", PackMetaFault::kNotObject),
      fails("no pack", R"({"pack_format": 15, "description": "Rain"})", PackMetaFault::kNoPack),
      fails("a pack that is a list", R"({"pack": [{"pack_format": 15, "description": "Rain"}]})",
            PackMetaFault::kPackNotObject),
      fails("no pack_format", R"({"pack": {"description": "Rain"}})", PackMetaFault::kNoFormat),
      fails("a pack_format in quotes", R"({"pack": {"pack_format": "15", "description": "Rain"}})",
            PackMetaFault::kFormatNotNumber),
      fails("a pack_format of true", R"({"pack": {"pack_format": TRUE, "description": "Rain"}})",
            PackMetaFault::kFormatNotNumber),
      fails("no description", R"({"pack": {"pack_format": 15}})", PackMetaFault::kNoDescription),
      fails("a description that is a number", R"({"pack": {"pack_format": 15, "description": 5}})",
            PackMetaFault::kDescriptionNotText),
      fails("a description of null", R"({"pack": {"pack_format": 15, "description": null}})",
            PackMetaFault::kDescriptionNotText),
  };
}

// The words Gson's verdict gives for a fault of the members.
const char* gsonWords(PackMetaFault fault) {
  switch (fault) {
    case PackMetaFault::kEmpty:
    // Gson's verdict has the same words for both, so only the comparison with the program's first
    // finding tells an empty file from a list.
    case PackMetaFault::kNotObject: return "fails not an object";
    case PackMetaFault::kNoPack: return "fails no pack";
    case PackMetaFault::kPackNotObject: return "fails pack not an object";
    case PackMetaFault::kNoFormat: return "fails no pack_format";
    case PackMetaFault::kFormatNotNumber: return "fails pack_format not a number";
    case PackMetaFault::kNoDescription: return "fails no description";
    case PackMetaFault::kDescriptionNotText: return "fails description not text";
    // kSyntax ends here, but the test never asks for its words. A new case with another fault
    // needs a line above, or Gson's answer is compared with an empty string.
    default: return "";
  }
}

class PackMetaAsGsonReadsIt : public ::testing::TestWithParam<GsonCase> {};

TEST_P(PackMetaAsGsonReadsIt, AgreesWithTheGamesReader) {
  const GsonCase& c = GetParam();
  const std::vector<PackMetaFinding> vFindings = judgePackMeta(c.strBytes);
  // The program's own verdict, which its words are made from.
  EXPECT_EQ(packMetaLoads(vFindings), c.fLoads);
  if (!c.fLoads) {
    // Stops the test before vFindings[0] is read from an empty vector.
    ASSERT_FALSE(vFindings.empty());
    // Only the first finding counts, so the order in which judgePackMeta reports them is part of
    // what is tested; later ones are left open.
    EXPECT_EQ(vFindings[0].fault, c.fault);
    EXPECT_EQ(vFindings[0].syntax, c.syntax);
  }

  // The skip leaves the test here, but a failure already recorded above still fails it.
  if (!haveGson())
    GTEST_SKIP() << "no Java or no Gson jar to ask (see tools/debian-packages)";
  const TempFolder folder;
  writeFile(folder.path() / "pack.mcmeta", c.strBytes);
  const std::string strGson = gsonVerdict(folder.path() / "pack.mcmeta");
  SCOPED_TRACE("Gson: " + strGson);
  if (c.fLoads) {
    // With position 0, rfind matches only at the start, giving 0 for a match and npos otherwise.
    // The format number behind the prefix is not compared.
    EXPECT_EQ(strGson.rfind("loads ", 0), 0u);
    return;
  }
  if (c.fault != PackMetaFault::kSyntax) {
    EXPECT_EQ(strGson, gsonWords(c.fault));
    return;
  }
  ASSERT_EQ(strGson.rfind("syntax ", 0), 0u);
  size_t iLine = 0;
  size_t iColumn = 0;
  // Gson names no place for a bad \u escape; otherwise its place is the
  // character at fault or, where it had read that character, the one after
  // (for an escape, the one after the letter behind the backslash, which the
  // program names).
  if (std::sscanf(strGson.c_str(), "syntax %zu %zu", &iLine, &iColumn) == 2) {
    EXPECT_EQ(vFindings[0].iLine, iLine);
    // In "C:\Rain" the backslash stands at column 48, so the sum is 50, the character after the R.
    const size_t iColumnAt = vFindings[0].iColumn + (c.syntax == JsonSyntax::kBadEscape ? 2 : 0);
    EXPECT_TRUE(iColumnAt == iColumn || iColumnAt + 1 == iColumn)
        << "column " << vFindings[0].iColumn;
  }
}

// GoogleTest wants a distinct name for each case of a suite, so keep the labels distinct.
INSTANTIATE_TEST_SUITE_P(Cases, PackMetaAsGsonReadsIt, ::testing::ValuesIn(gsonCases()), ByLabel());

}  // namespace
