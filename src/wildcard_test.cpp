/*
 * Runs a table of wildcards and names through makeWildcard() and then matchesWildcard(), one gtest
 * case per row, and compares the yes or no with the row's answer. The rows share no state and
 * touch no disk, so a further rule of matching needs only a further row. A separate test looks
 * into the prepared Wildcard itself, since a yes or no can't show how the stars were folded or the
 * bytes counted.
 */
#include "wildcard.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"

namespace {

struct Case {
  const char* szLabel;
  // Wildcard first, then name: both are std::string, so a swapped pair still compiles and may even
  // pass. "?" against "" is false, and so is "" against "?".
  std::string strWildcard;
  std::string strName;
  bool fMatch;
};

const Case kCases[] = {
    {"a star matches the empty name", "*", "", true},
    {"a star matches any name", "*", "rain.ogg", true},
    {"a folder's beginning matches itself", "Sounds*", "Sounds", true},
    {"a folder's beginning matches what follows it", "Sounds*", "Sounds2", true},
    {"letter case counts", "Sounds*", "sounds", false},
    {"the beginning is anchored", "Sounds*", "MySounds", false},
    {"a question mark needs a character", "?", "", false},
    {"a question mark takes one character", "?", "a", true},
    {"a question mark takes no more than one", "?", "ab", false},
    {"a question mark inside the beginning", "a?c*", "abc", true},
    {"a question mark inside the beginning needs its character", "a?c*", "ac", false},
    {"a star before an extension", "*.ogg", "rain.ogg", true},
    {"the end is anchored", "*.ogg", "rain.ogg.bak", false},
    {"stars between letters keep their order", "*a*b*", "xxaxxbxx", true},
    {"stars between letters in the wrong order", "*a*b*", "xxbxxaxx", false},
    {"a backslash is an ordinary character", "a\\b*", "a\\bc", true},
    {"quotes are ordinary characters", "\"x\"*", "x", false},
    {"a leading space is an ordinary character", " x*", "x", false},
    {"two stars are one", "**", "anything", true},
    {"two stars are one between letters", "a**b", "ab", true},
    {"no star at all: the empty name", "", "", true},
    {"no star at all: nothing but the empty name", "", "a", false},
    {"no star at all: the whole name", "rain", "rain", true},
    {"no star at all: not a shorter name", "rain", "rai", false},
    {"no star at all: not a longer name", "rai", "rain", false},
    {"a star inside a name", "ra*n", "rain", true},
    {"a star inside a name needs what follows it", "ra*n", "ra", false},
    {"a pattern longer than the name, stars apart", "*a*b*c*", "ab", false},
    {"the last of several tries matches", "*ab", "aab", true},
    {"a piece found after a false start that shares its beginning", "*abac*", "ababac", true},
    {"a piece that overlaps its own false start", "*aab*", "aaab", true},
    {"pieces in order, each after the one before", "*ab*ab*", "xabyabz", true},
    {"pieces out of order", "*ab*ab*", "abba", false},
    {"a piece with a question mark between stars", "*a?c*", "xxabcxx", true},
    {"a piece with a question mark that is not there", "*a?c*", "xxacxx", false},
    {"a beginning and an end that meet", "ab*ba", "abba", true},
    {"a question mark in the end", "*?.ogg", "a.ogg", true},
    {"a question mark in the end needs its character", "*?.ogg", ".ogg", false},
    {"a million stars and a name", std::string(1000000, '*') + "rain", "my rain", true},
    {"a million stars and a name that is not there", std::string(1000000, '*') + "rain", "snow",
     false},
    {"a question mark takes a letter of two bytes", "caf?.ogg", "caf\xc3\xa9.ogg", true},
    {"a question mark takes a letter of four bytes", "?.ogg", "\xf0\x9f\x8e\xb5.ogg", true},
    {"two question marks are not one letter of two bytes", "caf??.ogg", "caf\xc3\xa9.ogg", false},
    {"a question mark takes a byte that is no UTF-8", "caf?.ogg", "caf\xe9.ogg", true},
    {"a sequence cut short is a byte and a byte", "caf??.ogg", "caf\xe2\x82.ogg", true},
    {"a sequence cut short is not one letter", "caf?.ogg", "caf\xe2\x82.ogg", false},
    {"a question mark before a star takes a whole letter", "?x*", "\xc3\xa9x", true},
    {"a question mark between stars takes a whole letter", "*a?c*",
     "xa\xc3\xa9"
     "c",
     true},
    {"a question mark in the end takes a whole letter", "*?.ogg", "\xc3\xa9.ogg", true},
    {"two question marks in the end are not one letter", "*??.ogg", "\xc3\xa9.ogg", false},
    {"a beginning and an end cannot share one letter", "?*?", "\xc3\xa9", false},
    {"a beginning takes no part of a letter", "caf\xc3*", "caf\xc3\xa9.ogg", false},
    {"an end takes no part of a letter", "*\xa9.ogg", "caf\xc3\xa9.ogg", false},
    {"a piece between stars takes no part of a letter", "*\xa9*", "caf\xc3\xa9s", false},
    {"a piece found after a place inside a letter", "*\xa9*", "caf\xc3\xa9\xa9", true},
    {"a letter of the wildcard matches the same letter", "*\xc3\xa9*", "caf\xc3\xa9s", true},
    {"a long near miss stays polynomial", std::string(200, '*') + std::string(50, 'a') + "b",
     std::string(4000, 'a'), false},
    {"a long near miss that matches at the very end",
     std::string(200, '*') + std::string(50, 'a') + "b", std::string(4000, 'a') + "b", true},
};

class MatchesWildcard : public ::testing::TestWithParam<Case> {};

TEST_P(MatchesWildcard, FollowsTheStarAndQuestionMarkRules) {
  const Case& c = GetParam();
  // The views passed here refer to strings of the row, which outlive both calls, and the temporary
  // Wildcard lives until the comparison's value is computed.
  EXPECT_EQ(matchesWildcard(makeWildcard(c.strWildcard), c.strName), c.fMatch);
}

// gtest needs distinct test names within one instantiation, so the names that ByLabel() gives for
// two rows must differ.
INSTANTIATE_TEST_SUITE_P(Cases, MatchesWildcard, ::testing::ValuesIn(kCases), ByLabel());

// The count is taken over what is left after folding: "a", "?" and "b" give 3, and the million
// stars add nothing. cchTail and vcchBorder aren't compared here; a mistake in them can show only
// through the table's answers.
TEST(MakeWildcard, RunsOfStarsBecomeOneAndTheRestIsCounted) {
  const Wildcard wildcard = makeWildcard(std::string(1000000, '*') + "a?**b*");
  EXPECT_EQ(wildcard.strCompact, "*a?*b*");
  EXPECT_EQ(wildcard.cchFixed, 3u);
}

}  // namespace
