/*
 * Builds small Ogg Vorbis files in memory, feeds them to the checker and compares its verdicts
 * with the expected ones. Most inputs start from one good five-page file, which the helpers then
 * damage, cut, extend or take a page from. A table of such files runs through one parameterised
 * test at several piece sizes, since the verdict must not depend on how the input is split. The
 * remaining tests cover the length in seconds and the use of one check for file after file, where
 * state of the last file could leak into the next.
 */
#include "ogg_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "ogg_pages.h"

namespace {

// A setup header of so many modes, the last ones long-block from iFirstLong on.
std::string setupWithModes(unsigned cModes, unsigned iFirstLong) {
  // Every mode starts as a short block, so an iFirstLong equal to cModes, as in setupWithModes(3,
  // 3), leaves no long ones.
  std::vector<bool> vfLong(cModes);
  for (unsigned m = iFirstLong; m < cModes; ++m)
    vfLong[m] = true;
  return vorbisSetupHeader(vfLong);
}

// A file of five pages: the identification header, the comment and setup
// headers, and three pages of audio packets, the last one the stream's end.
std::vector<std::string> pagesOf(uint8_t cChannels = 1,
                                 const std::string& strSetup = vorbisSetupHeader(),
                                 const std::string& strAudio = std::string(1, '\0')) {
  // The numbers after the packets are the page's flags (2 for the first page, 4 for the last) and
  // its place in the stream. An audio packet of zero bytes has a clear type bit and names mode 0.
  // The 300-byte packet spans two segments, 255 + 45, so the checker has to put it together before
  // it ends.
  return {oggPageOf({vorbisIdHeader(cChannels)}, 2, 0),
          oggPageOf({vorbisCommentHeader(), strSetup}, 0, 1),
          oggPageOf({strAudio, std::string(300, '\0')}, 0, 2),
          oggPageOf({std::string(1, '\0'), std::string(2, '\0')}, 0, 3),
          oggPageOf({std::string(1, '\0')}, 4, 4)};
}

std::string joined(const std::vector<std::string>& vstr) {
  std::string str;
  for (const std::string& strPage : vstr)
    str += strPage;
  return str;
}

// The bytes of all pages before iPage, so page 0 gives 0. A case with another setup header must
// pass its own pages: the header's size moves every page from 2 on.
size_t offsetOfPage(size_t iPage, const std::vector<std::string>& vstrPages = pagesOf()) {
  return joined({vstrPages.begin(), vstrPages.begin() + static_cast<std::ptrdiff_t>(iPage)}).size();
}

// One bit flips after the checksum was made, so the page fails before its packets are looked at.
// The size stays the same, and offsetOfPage still tells where the page begins.
std::string damaged(size_t iPage) {
  std::vector<std::string> vstrPages = pagesOf();
  vstrPages[iPage][vstrPages[iPage].size() - 1] ^= 0x10;
  return joined(vstrPages);
}

// The later pages keep their numbers: without page 2, page 3 comes where 2 is expected.
std::string without(size_t iPage) {
  std::vector<std::string> vstrPages = pagesOf();
  vstrPages.erase(vstrPages.begin() + static_cast<std::ptrdiff_t>(iPage));
  return joined(vstrPages);
}

// cbPiece must not be 0, or the loop would stand still. An empty file is not fed at all, and
// endOggCheck judges the fresh state.
OggVerdict judged(std::string_view sv, size_t cbPiece) {
  OggCheck check;
  for (size_t ich = 0; ich < sv.size() && !check.fDone; ich += cbPiece)
    feedOggCheck(&check, sv.substr(ich, cbPiece));
  return endOggCheck(check);
}

struct CheckCase {
  const char* szLabel;
  std::string strFile;
  OggFinding finding;
  // Compared for kDamaged alone: where the failing page begins, not the byte at fault.
  uint64_t cbAt = 0;
  bool fEnded = true;  // for a file that plays
};

std::vector<CheckCase> checkCases() {
  const std::string strFile = joined(pagesOf());
  const std::string strTheora = "\x80theora\x03\x02\x01" + std::string(32, '\0');
  // The first page is 58 bytes: 27 of header, 1 segment length and the 30-byte identification
  // header. In the mode cases bit 0 is the packet type and the mode number follows. Three modes
  // take 2 bits, so "\x06" names mode 3, one too many, and "\x04" names mode 2. With 64 modes the
  // number takes 6 bits, and "\x02" names mode 1, a long block: it needs 1 + 6 + 2 = 9 bits, which
  // one byte lacks and two have.
  std::vector<CheckCase> vCases = {
      {"a whole file plays", strFile, OggFinding::kPlays},
      {"stereo plays", joined(pagesOf(2)), OggFinding::kPlays},
      {"six channels", joined(pagesOf(6)), OggFinding::kChannels},
      {"a header page's version not 0",
       withChecksum(pagesOf()[0].replace(4, 1, 1, '\x01')) + strFile.substr(58),
       OggFinding::kDamaged, 0},
      {"a first page without its first-page flag",
       oggPageOf({vorbisIdHeader(1)}, 0, 0) + strFile.substr(58), OggFinding::kDamaged, 0},
      {"the comment header of another kind",
       joined({pagesOf()[0], oggPageOf({"\x04vorbis", vorbisSetupHeader()}, 0, 1)}),
       OggFinding::kDamaged, 58},
      {"a setup header without modes at its end",
       joined({pagesOf()[0], oggPageOf({vorbisCommentHeader(), "\x05vorbis\x01"}, 0, 1)}),
       OggFinding::kDamaged, 58},
      {"an audio packet with its type bit set", joined(pagesOf(1, vorbisSetupHeader(), "\x01")),
       OggFinding::kDamaged, offsetOfPage(2)},
      {"an empty audio packet", joined(pagesOf(1, vorbisSetupHeader(), "")), OggFinding::kDamaged,
       offsetOfPage(2)},
      {"a mode number past the setup's modes", joined(pagesOf(1, setupWithModes(3, 3), "\x06")),
       OggFinding::kDamaged, offsetOfPage(2, pagesOf(1, setupWithModes(3, 3)))},
      {"a mode number among the setup's modes", joined(pagesOf(1, setupWithModes(3, 3), "\x04")),
       OggFinding::kPlays},
      {"a long block without its window bits", joined(pagesOf(1, setupWithModes(64, 1), "\x02")),
       OggFinding::kDamaged, offsetOfPage(2, pagesOf(1, setupWithModes(64, 1)))},
      {"a long block with its window bits",
       joined(pagesOf(1, setupWithModes(64, 1), std::string("\x02\0", 2))), OggFinding::kPlays},
      {"a page missing", without(2), OggFinding::kPageMissing},
      {"the first page numbered 1",
       joined({oggPageOf({vorbisIdHeader(1)}, 2, 1)}) + strFile.substr(58),
       OggFinding::kPageMissing},
      {"the same file twice", strFile + strFile, OggFinding::kJoined},
      {"a page of another stream",
       strFile.substr(0, offsetOfPage(3)) + oggPageOf({std::string(1, '\0')}, 0, 3, 99) +
           strFile.substr(offsetOfPage(3)),
       OggFinding::kJoined},
      {"a second Vorbis stream beside",
       pagesOf()[0] + oggPageOf({vorbisIdHeader(1)}, 2, 0, 99) + strFile.substr(58),
       OggFinding::kJoined},
      {"a video stream beside", pagesOf()[0] + oggPageOf({strTheora}, 2, 0, 99),
       OggFinding::kVideoInside},
      {"a video stream first", oggPageOf({strTheora}, 2, 0, 99) + strFile,
       OggFinding::kVideoInside},
      {"a video stream alone", oggPageOf({strTheora}, 2, 0, 99) + oggPageOf({"x"}, 0, 1, 99),
       OggFinding::kNotVorbis},
      {"Opus", oggPage(std::string("OpusHead\x01\x01\x38\x01\x44\xac\0\0\0\0\0", 19)),
       OggFinding::kNotVorbis},
      {"an ID3v1 tag after", strFile + "TAG" + std::string(125, 'x'), OggFinding::kTagAfter},
      {"an APE tag after", strFile + "APETAGEX" + std::string(24, '\0'), OggFinding::kTagAfter},
      {"26 bytes of padding after", strFile + std::string(26, '\0'), OggFinding::kPlays},
      {"27 bytes of padding after", strFile + std::string(27, '\0'), OggFinding::kDamaged,
       strFile.size()},
      {"an ID3v2 tag before",
       std::string("ID3\x04\0\0\0\0\0\x10", 10) + std::string(16, 'x') + strFile,
       OggFinding::kTagBefore},
      {"an ID3v2 tag with its footer before",
       std::string("ID3\x04\0\x10\0\0\0\x10", 10) + std::string(26, 'x') + strFile,
       OggFinding::kTagBefore},
      {"an ID3v2 tag before an MP3",
       std::string("ID3\x04\0\0\0\0\0\x10", 10) + std::string(16, 'x') + "\xff\xfb\x90\x64",
       OggFinding::kNotOgg},
      {"bytes before the first page", "RIFF" + strFile, OggFinding::kNotOgg},
      {"bytes between pages",
       strFile.substr(0, offsetOfPage(3)) + "junk" + strFile.substr(offsetOfPage(3)),
       OggFinding::kDamaged, offsetOfPage(3)},
  };
  // A bad checksum in each page; a cut inside each page, and at the start of
  // each: in the headers, or in the audio before the last page came.
  static const char* const kaszDamaged[] = {"bad checksum in page 0", "bad checksum in page 1",
                                            "bad checksum in page 2", "bad checksum in page 3",
                                            "bad checksum in page 4"};
  // CheckCase holds a bare pointer to its label, so the labels are literals; a string put together
  // in the loop would be gone before the test reads it.
  static const char* const kaszCutInside[] = {"cut inside page 0", "cut inside page 1",
                                              "cut inside page 2", "cut inside page 3",
                                              "cut inside page 4"};
  static const char* const kaszCutBefore[] = {"cut before any page", "cut before page 1",
                                              "cut before page 2", "cut before page 3",
                                              "cut before page 4"};
  for (size_t iPage = 0; iPage < 5; ++iPage) {
    const size_t cbAt = offsetOfPage(iPage);
    const size_t cbPage = pagesOf()[iPage].size();
    // Pages 0 and 1 hold the three headers. A cut before page 2 leaves them whole, so from there
    // on the file plays, but without the end flag that page 4 carries.
    const OggFinding findingCut = iPage < 2 ? OggFinding::kCutInHeaders : OggFinding::kPlays;
    vCases.push_back({kaszDamaged[iPage], damaged(iPage), OggFinding::kDamaged, cbAt});
    // The half page stays in the carry and is not judged, so it counts as a cut and not as damage.
    vCases.push_back(
        {kaszCutInside[iPage], strFile.substr(0, cbAt + cbPage / 2), findingCut, 0, false});
    // A cut before page 0 leaves an empty file, which has another finding and is added below.
    if (iPage > 0)
      vCases.push_back({kaszCutBefore[iPage], strFile.substr(0, cbAt), findingCut, 0, false});
  }
  vCases.push_back({kaszCutBefore[0], "", OggFinding::kNotOgg});
  // Too short for anything to be judged while it is fed, so endOggCheck goes by the carry: "Ogg"
  // does not begin a page, while a carry that starts with "OggS" does and counts as cut in the
  // headers.
  vCases.push_back({"cut inside the capture pattern", "Ogg", OggFinding::kNotOgg});
  vCases.push_back({"cut after the capture pattern", "OggS\0\x02", OggFinding::kCutInHeaders});
  return vCases;
}

}  // namespace

namespace {

class OggChecks : public ::testing::TestWithParam<CheckCase> {};

// Whole, a byte at a time, and in pieces that cut every page somewhere: the
// same verdict, with the damage at the same place.
TEST_P(OggChecks, JudgeTheFileInAnyPieces) {
  const CheckCase& c = GetParam();
  // The first size feeds the file whole, so pages are judged straight from the piece. Pieces of 1
  // and 7 bytes are shorter than any header, so each page goes through the carry. At 100 both
  // paths mix: the 58-byte first page fits a piece, the page with the 300-byte packet does not.
  for (const size_t cbPiece : {c.strFile.size() + 1, size_t{1}, size_t{7}, size_t{100}}) {
    SCOPED_TRACE(cbPiece);
    const OggVerdict verdict = judged(c.strFile, cbPiece);
    EXPECT_EQ(verdict.finding, c.finding);
    if (c.finding == OggFinding::kDamaged) {
      EXPECT_EQ(verdict.cbAt, c.cbAt);
    }
    // Other findings may stop the check before or after the flagged page, so fEnded says nothing
    // there.
    if (c.finding == OggFinding::kPlays) {
      EXPECT_EQ(verdict.fEnded, c.fEnded);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, OggChecks, ::testing::ValuesIn(checkCases()), ByLabel());

// The length: the granule position of the last page on which a packet ends
// (all ones on a page where none does), over the rate of the identification
// header; a file cut short tells its length up to the cut.
TEST(OggCheck, TellsTheLengthByTheLastGranuleAndTheRate) {
  // The last page's granule is all ones and must not replace the one before: 1,488,100 samples at
  // 48,000 a second are 31 whole seconds, the 100 left over dropped.
  const std::vector<std::string> vstrPages = {
      oggPageOf({vorbisIdHeader(2, 48000)}, 2, 0),
      oggPageOf({vorbisCommentHeader(), vorbisSetupHeader()}, 0, 1),
      withGranule(oggPageOf({std::string(1, '\0'), std::string(300, '\0')}, 0, 2), 48000 * 20),
      withGranule(oggPageOf({std::string(1, '\0')}, 0, 3), 48000 * 31 + 100),
      withGranule(oggPageOf({std::string(1, '\0')}, 4, 4), UINT64_MAX)};
  for (const size_t cbPiece : {size_t{1}, size_t{7}, size_t{100000}}) {
    const OggVerdict verdict = judged(joined(vstrPages), cbPiece);
    EXPECT_EQ(verdict.finding, OggFinding::kPlays);
    EXPECT_EQ(verdict.uRate, 48000u);
    EXPECT_EQ(verdict.cSamples, 48000u * 31 + 100);
    EXPECT_EQ(secondsOf(verdict), 31u);
  }
  // Three pages reach the granule 960,000, which is 20 seconds.
  const OggVerdict verdictCut = judged(joined({vstrPages.begin(), vstrPages.begin() + 3}), 100000);
  EXPECT_FALSE(verdictCut.fEnded);
  EXPECT_EQ(secondsOf(verdictCut), 20u);
  // A rate of 0 must give 0 and not a division by zero.
  EXPECT_EQ(secondsOf(OggVerdict()), 0u);
}

// The channel count and a check made ready again for the next file, with
// nothing left of the last one.
TEST(OggCheck, TellsTheChannelsAndStartsAgainClean) {
  OggCheck check;
  // 200 bytes take in the first page and stop inside the file. Were the stage and the next page
  // number kept, the next file's page 0 would look like a second sound joined on.
  feedOggCheck(&check, joined(pagesOf(2)).substr(0, 200));
  startOggCheck(&check);
  feedOggCheck(&check, joined(pagesOf(6)));
  const OggVerdict verdict = endOggCheck(check);
  EXPECT_EQ(verdict.finding, OggFinding::kChannels);
  EXPECT_EQ(verdict.cChannels, 6);
  // Six channels are decided at the setup header, before any audio. The next start must clear
  // fDone, or feedOggCheck would take nothing.
  EXPECT_TRUE(check.fDone);
  startOggCheck(&check);
  feedOggCheck(&check, joined(pagesOf(2)));
  EXPECT_EQ(endOggCheck(check).finding, OggFinding::kPlays);
  EXPECT_EQ(endOggCheck(check).cChannels, 2);
}

}  // namespace

namespace {

// A check used for file after file reads each setup header that differs from
// the last one, and takes the last one's verdict only for the same header.
TEST(OggCheck, ReadsEachSetupHeaderThatDiffersFromTheLast) {
  const std::string strGood = joined(pagesOf(1, setupWithModes(2, 1)));
  // The cut is made before the pages are built, so their checksums hold and the setup header alone
  // can fail.
  const std::string strModesCut = joined(pagesOf(1, setupWithModes(2, 1).substr(0, 30)));
  OggCheck check;
  // The order matters: each repeat takes the kept verdict, once good and once bad, and the last
  // good file follows a bad one, so its header must be read anew.
  for (const std::string* pstr : {&strGood, &strGood, &strModesCut, &strModesCut, &strGood}) {
    startOggCheck(&check);
    feedOggCheck(&check, *pstr);
    EXPECT_EQ(endOggCheck(check).finding,
              pstr == &strGood ? OggFinding::kPlays : OggFinding::kDamaged);
  }
}

}  // namespace
