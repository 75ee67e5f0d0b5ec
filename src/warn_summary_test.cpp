/*
 * Checks the whole text of warnSummary for a table of counts and flags, and that it stays within
 * three lines of 79 characters. The cases follow the order in which warnSummary decides: a pack
 * refused or unread comes first, then a document without a sound, then misnamed folders, and the
 * plain counts last. Cases that set several of these at once show which one gives the first line
 * and what is still added after it.
 */
#include "warn_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "lines.h"

namespace {

struct SummaryCase {
  const char* szLabel;
  WarnCounts counts;
  // The complete block with its line feeds, compared as one string; empty when no summary is due.
  std::string strExpected;
};

class WarnSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(WarnSummary, SaysInAFewLinesWhatTheGameWillMakeOfTheFile) {
  const SummaryCase& c = GetParam();
  const std::string strSummary = warnSummary(c.counts);
  EXPECT_EQ(strSummary, c.strExpected);
  const std::vector<std::string> vstrLines = linesOf(strSummary);
  EXPECT_LE(vstrLines.size(), 3u);
  for (const std::string& strLine : vstrLines)
    EXPECT_LE(strLine.size(), 79u) << strLine;
}

// Sets the fields by position, with the rarer ones defaulted. It has no parameter for fPackUnread,
// so a case that needs that flag sets it on the result.
WarnCounts counts(size_t cDropNames, size_t cNotFound, size_t cNotPlayed, size_t cOtherWarnings = 0,
                  bool fNoSound = false, bool fPackRefused = false, bool fFoldersMisnamed = false) {
  WarnCounts counts;
  counts.cDropNames = cDropNames;
  counts.cNotFound = cNotFound;
  counts.cNotPlayed = cNotPlayed;
  counts.cOtherWarnings = cOtherWarnings;
  counts.fNoSound = fNoSound;
  counts.fPackRefused = fPackRefused;
  counts.fFoldersMisnamed = fFoldersMisnamed;
  return counts;
}

// The first pack case sets nearly everything, yet tells two things: the refusal, and the dropped
// names in the form "would drop", as the pack is not loaded anyway. Its sounds not found, files
// not played and misnamed folders stay unsaid. Likewise the one file not played in the first
// folder case is left to the details. With the largest counts, the "Besides" line is exactly 79
// characters long, so one more character in its wording would break the limit.
const SummaryCase kSummaryCases[] = {
    {"nothing warned about", {}, ""},
    {"a pack the game does not load, whatever else is wrong", counts(2, 1, 3, 1, false, true, true),
     "Summary: the game will not load the pack, for its pack.mcmeta.\n"
     "Besides, it would drop the whole sounds.json, for 2 names.\n"
     "The details are above.\n"},
    {"a pack the game does not load, and nothing else wrong", counts(0, 0, 0, 0, false, true),
     "Summary: the game will not load the pack, for its pack.mcmeta.\n"
     "The details are above.\n"},
    {"a pack the game does not load, and a document without a sound",
     counts(0, 0, 0, 1, true, true),
     "Summary: the game will not load the pack, for its pack.mcmeta.\n"
     "Besides, sounds.json holds no sound.\n"
     "The details are above.\n"},
    {"a pack.mcmeta that could not be read, and a name that drops the file",
     [] {
       // The 2 files not played must not show in the text: for a pack that may not load, the
       // dropped name is told and they are not.
       WarnCounts c = counts(1, 0, 2);
       c.fPackUnread = true;
       return c;
     }(),
     "Summary: the game may not load the pack: pack.mcmeta could not be read.\n"
     "Besides, it would drop the whole sounds.json, for 1 name.\n"
     "The details are above.\n"},
    {"folders of the pack to rename", counts(0, 0, 1, 0, false, false, true),
     "Summary: the game will not find the pack's folders named above.\n"
     "The details are above.\n"},
    {"folders of the pack to rename, and a name that drops the file",
     counts(1, 0, 0, 0, false, false, true),
     "Summary: the game will not find the pack's folders named above.\n"
     "Besides, it would drop the whole sounds.json, for 1 name.\n"
     "The details are above.\n"},
    {"a warning that counts no name", counts(0, 0, 0, 1),
     "Summary: the game will read sounds.json.\n"
     "The details are above.\n"},
    {"the whole file dropped for one name", counts(1, 0, 0),
     "Summary: the game will drop the whole sounds.json, for 1 name.\n"
     "The details are above.\n"},
    {"dropped, and besides sounds not found and files not played", counts(3, 2, 5, 1),
     "Summary: the game will drop the whole sounds.json, for 3 names.\n"
     "Besides, it will not find 2 sounds and will not play 5 files.\n"
     "The details are above.\n"},
    {"one sound not found", counts(0, 1, 0),
     "Summary: the game will read sounds.json.\n"
     "It will not find 1 sound.\n"
     "The details are above.\n"},
    {"files not played only", counts(0, 0, 7),
     "Summary: the game will read sounds.json.\n"
     "It will not play 7 files.\n"
     "The details are above.\n"},
    // A slip at the prompt (quotes, a folder that is not there) lists nothing.
    {"a document without a sound", counts(0, 0, 0, 1, true),
     "Summary: sounds.json holds no sound.\n"
     "The details are above.\n"},
    {"a document without a sound, and no warning about it", counts(0, 0, 0, 0, true),
     "Summary: sounds.json holds no sound.\n"
     "The details are above.\n"},
    // The most that a 32-bit count holds, as on Windows.
    {"the largest counts still fit a line",
     counts(4294967295u, 4294967295u, 4294967295u, 4294967295u),
     "Summary: the game will drop the whole sounds.json, for 4294967295 names.\n"
     "Besides, it will not find 4294967295 sounds and will not play 4294967295 files.\n"
     "The details are above.\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, WarnSummary, ::testing::ValuesIn(kSummaryCases), ByLabel());

}  // namespace
