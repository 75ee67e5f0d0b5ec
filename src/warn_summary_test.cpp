#include "warn_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "lines.h"

namespace {

struct SummaryCase {
  const char* szLabel;
  WarnCounts counts;
  bool fWarned;
  std::string strExpected;
};

class WarnSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(WarnSummary, SaysInAFewLinesWhatTheGameWillMakeOfTheFile) {
  const SummaryCase& c = GetParam();
  const std::string strSummary = warnSummary(c.counts, c.fWarned);
  EXPECT_EQ(strSummary, c.strExpected);
  const std::vector<std::string> vstrLines = linesOf(strSummary);
  EXPECT_LE(vstrLines.size(), 3u);
  for (const std::string& strLine : vstrLines)
    EXPECT_LE(strLine.size(), 79u) << strLine;
}

const SummaryCase kSummaryCases[] = {
    {"nothing warned about", {}, false, ""},
    {"counts without a warning say nothing", {1, 2, 3}, false, ""},
    {"a pack the game does not load, whatever else is wrong",
     {2, 1, 3, true, true},
     true,
     "Summary: the game will not load the pack, for its pack.mcmeta.\n"
     "Besides, it would drop the whole sounds.json, for 2 names.\n"
     "The details are above.\n"},
    {"folders of the pack to rename",
     {0, 0, 1, false, true},
     true,
     "Summary: the game will not find the pack's folders named above.\n"
     "The details are above.\n"},
    {"a warning that counts nothing",
     {},
     true,
     "Summary: the game will read sounds.json.\n"
     "The details are above.\n"},
    {"the whole file dropped for one name",
     {1, 0, 0},
     true,
     "Summary: the game will drop the whole sounds.json, for 1 name.\n"
     "The details are above.\n"},
    {"dropped, and besides sounds not found and files not played",
     {3, 2, 5},
     true,
     "Summary: the game will drop the whole sounds.json, for 3 names.\n"
     "Besides, it will not find 2 sounds and will not play 5 files.\n"
     "The details are above.\n"},
    {"one sound not found",
     {0, 1, 0},
     true,
     "Summary: the game will read sounds.json.\n"
     "It will not find 1 sound.\n"
     "The details are above.\n"},
    {"files not played only",
     {0, 0, 7},
     true,
     "Summary: the game will read sounds.json.\n"
     "It will not play 7 files.\n"
     "The details are above.\n"},
    // The most that a 32-bit count holds, as on Windows.
    {"the largest counts still fit a line",
     {4294967295u, 4294967295u, 4294967295u},
     true,
     "Summary: the game will drop the whole sounds.json, for 4294967295 names.\n"
     "Besides, it will not find 4294967295 sounds and will not play 4294967295 files.\n"
     "The details are above.\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, WarnSummary, ::testing::ValuesIn(kSummaryCases), ByLabel());

struct HasWarningCase {
  const char* szLabel;
  std::string strText;
  bool fExpected;
};

class HasWarning : public ::testing::TestWithParam<HasWarningCase> {};

TEST_P(HasWarning, FindsALineThatBeginsAWarning) {
  EXPECT_EQ(hasWarning(GetParam().strText), GetParam().fExpected);
}

const HasWarningCase kHasWarningCases[] = {
    {"no text", "", false},
    {"a note alone", "Note: the game plays these sounds at the listener.\n  a.ogg\n", false},
    {"a warning first", "Warning: the game will not find these sounds.\n", true},
    {"a warning after a note", "Note: x\n  a.ogg\nWarning: y\n", true},
    {"a name that holds the word", "Note: x\n  Warning: y.ogg\n", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, HasWarning, ::testing::ValuesIn(kHasWarningCases), ByLabel());

}  // namespace
