#include "wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MatchesWildcard, FollowsTheStarAndQuestionMarkRules) {
  struct Case {
    const char* szPattern;
    const char* szName;
    bool fMatch;
  };
  const Case cases[] = {
      {"*", "", true},
      {"*", "rain.ogg", true},
      {"Sounds*", "Sounds", true},
      {"Sounds*", "Sounds2", true},
      {"Sounds*", "sounds", false},  // case counts
      {"Sounds*", "MySounds", false},
      {"?", "", false},
      {"?", "a", true},
      {"?", "ab", false},
      {"a?c*", "abc", true},
      {"a?c*", "ac", false},
      {"*.ogg", "rain.ogg", true},
      {"*.ogg", "rain.ogg.bak", false},
      {"*a*b*", "xxaxxbxx", true},
      {"*a*b*", "xxbxxaxx", false},
      {"a\\b*", "a\\bc", true},  // a backslash is an ordinary character
      {"\"x\"*", "x", false},    // so are quotes
      {" x*", "x", false},
      {"**", "anything", true},
      {"", "", true},  // no "*" at all: the whole name, exactly
      {"", "a", false},
      {"rain", "rain", true},
      {"rain", "rai", false},
      {"rai", "rain", false},
      {"ra*n", "rain", true},
      {"ra*n", "ra", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.szPattern) + " ~ " + c.szName);
    EXPECT_EQ(matchesWildcard(c.szPattern, c.szName), c.fMatch);
  }
}

TEST(MatchesWildcard, ManyStarsAgainstALongNearMissStaysPolynomial) {
  // A backtracking matcher that tries every split would never finish here.
  const std::string strPattern = std::string(200, '*') + std::string(50, 'a') + "b";
  const std::string strName(4000, 'a');
  EXPECT_FALSE(matchesWildcard(strPattern, strName));
  EXPECT_TRUE(matchesWildcard(strPattern, strName + "b"));
}

}  // namespace
