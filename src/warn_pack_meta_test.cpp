#include "warn_pack_meta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "error_code.h"
#include "lines.h"
#include "warn_summary.h"

namespace {

// A pack.mcmeta that was not read as a file: what the warning says first, what
// it asks, and what the closing summary says of the pack, which must agree.
struct UnreadCase {
  const char* szLabel;
  SmallFileOutcome outcome;
  bool fOwnerMayRead;
  const char* szFirstLine;  // the warning's or the note's
  const char* szAdvice;     // a piece of the lines that follow it
  const char* szSummary;    // the summary's first line; empty: none
};

class WarnAboutUnreadPackMeta : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(WarnAboutUnreadPackMeta, TellsWhetherTheGameLoadsThePackAsTheSummaryDoes) {
  const UnreadCase& c = GetParam();
  PackMetaFacts meta;
  meta.fLooked = true;
  meta.strPath = "/maps/pack/pack.mcmeta";
  meta.file.outcome = c.outcome;
  meta.file.fOwnerMayRead = c.fOwnerMayRead;
  meta.file.cb = int64_t{3} << 20;
  meta.file.e = systemError(13);
  const std::string strText = warnAboutPackMeta(meta);
  const std::vector<std::string> vstrLines = linesOf(strText);
  ASSERT_FALSE(vstrLines.empty());
  EXPECT_EQ(vstrLines.front(), c.szFirstLine);
  EXPECT_NE(strText.find(c.szAdvice), std::string::npos) << strText;
  EXPECT_EQ(vstrLines.back(), "  /maps/pack/pack.mcmeta");
  for (const std::string& strLine : vstrLines)
    EXPECT_LE(strLine.size(), 79u) << strLine;
  // The pack's line alone, as when the sounds are all right.
  WarnCounts counts;
  counts.fPackRefused = packRefused(meta);
  counts.fPackUnread = packUnread(meta);
  const std::vector<std::string> vstrSummary = linesOf(warnSummary(counts));
  EXPECT_EQ(vstrSummary.empty() ? std::string() : vstrSummary.front(), c.szSummary);
}

const char kszWillNot[] = "Warning: the game will not load the pack, so none of its sounds play.";
const char kszMayNot[] = "Warning: the game may not load the pack: pack.mcmeta could not be read.";
const char kszSummaryWillNot[] = "Summary: the game will not load the pack, for its pack.mcmeta.";
const char kszSummaryMayNot[] =
    "Summary: the game may not load the pack: pack.mcmeta could not be read.";

const UnreadCase kUnreadCases[] = {
    {"a folder", SmallFileOutcome::kFolder, false, kszWillNot, "pack.mcmeta is a folder.",
     kszSummaryWillNot},
    {"a link to nothing", SmallFileOutcome::kDanglingLink, false, kszWillNot,
     "pack.mcmeta is a link to nothing.", kszSummaryWillNot},
    {"a device or a FIFO", SmallFileOutcome::kNotRegular, false, kszWillNot,
     "pack.mcmeta is no file.", kszSummaryWillNot},
    {"a file that the user who plays may not read", SmallFileOutcome::kNoPermission, false,
     kszWillNot, "so the game cannot read\nit either. Let the user who plays read it",
     kszSummaryWillNot},
    {"another user's file that only its owner may read", SmallFileOutcome::kNoPermission, true,
     kszMayNot, "Only its owner may read it (", kszSummaryMayNot},
    {"a read that failed", SmallFileOutcome::kFailed, false, kszMayNot,
     "Check that it may be opened (", kszSummaryMayNot},
    // Only noted, as nothing is said about the game: no summary of its own.
    {"a file of many megabytes", SmallFileOutcome::kTooBig, false,
     "Note: pack.mcmeta is 3 MB: Kestrimo did not read it.", "Check that it is the pack's own", ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, WarnAboutUnreadPackMeta, ::testing::ValuesIn(kUnreadCases),
                         ByLabel());

}  // namespace
