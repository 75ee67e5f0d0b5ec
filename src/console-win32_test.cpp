/*
 * Runs convertCodePage over a table of byte strings with a source and a target code page, and
 * compares each result byte for byte.
 */
#include "console-win32.h"

#include <gtest/gtest.h>

namespace {

TEST(ConvertCodePage, BringsTypedBytesIntoTheCodePageOfTheListing) {
  struct Case {
    const char* szLabel;
    std::string str;
    unsigned int uFrom;
    unsigned int uTo;
    std::string strExpected;
  };
  // Code page 850 holds e acute as 0x82, 1252 as 0xe9. In UTF-8 (65001) a lone 0xc3 is an
  // unfinished sequence, so that input must come back unchanged.
  const Case cases[] = {
      {"plain ASCII is unchanged", "C:\\Users\\Pellory\\Sounds\\", 850, 1252,
       "C:\\Users\\Pellory\\Sounds\\"},
      {"an e acute typed on a Western console", "C:\\Users\\Jos\x82\\", 850, 1252,
       "C:\\Users\\Jos\xe9\\"},
      {"German letters", "\x84\x94\x81\xe1", 850, 1252, "\xe4\xf6\xfc\xdf"},
      {"UTF-8 console input", "Jos\xc3\xa9", 65001, 1252, "Jos\xe9"},
      {"a letter the target lacks becomes its default character", "\xd0\x96", 65001, 1252, "?"},
      {"invalid input is left as it is", "Jos\xc3", 65001, 1252, "Jos\xc3"},
      {"empty", "", 850, 1252, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    EXPECT_EQ(convertCodePage(c.str, c.uFrom, c.uTo), c.strExpected);
  }
}

}  // namespace
