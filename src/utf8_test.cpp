/*
 * Checks asReadAsUtf8 and shownName with one table each: a row holds a label, the input bytes and
 * the exact text expected. The first table covers how broken UTF-8 is split into runs, the second
 * which characters are escaped and which stay.
 */
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "warn_text.h"

namespace {

// Each run of bytes that is no UTF-8 becomes one U+FFFD, the longest run that
// begins like a character (Unicode's "maximal subpart"), as Java reads it.
struct ReadCase {
  const char* szLabel;
  std::string strBytes;
  std::string strRead;
};

class AsReadAsUtf8 : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AsReadAsUtf8, ReplacesWhatIsNoUtf8) {
  EXPECT_EQ(asReadAsUtf8(GetParam().strBytes), GetParam().strRead);
}

#define R "\xef\xbf\xbd"
// The number of R's follows from where a run stops. After e2, 82 fits and "b" does not, so two
// bytes give one R; after e0 the second byte must be a0 or more, so e0 80 80 gives three. "b"
// stands in a literal of its own because it is a hex digit and would join the escape before it.
const ReadCase kReadCases[] = {
    {"ASCII and valid letters stay", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5",
     "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
    {"a lone continuation byte",
     "a\x80"
     "b",
     "a" R "b"},
    {"a byte that begins nothing", "\xc0\xc1\xf5\xff", R R R R},
    {"a character cut short is one replacement",
     "\xe2\x82"
     "b",
     R "b"},
    {"a four-byte character cut short at the end", "\xf0\x9f\x8e", R},
    {"an overlong form", "\xe0\x80\x80", R R R},
    {"an encoded surrogate", "\xed\xa0\x80", R R R},
    {"past U+10FFFF", "\xf4\x90\x80\x80", R R R R},
    {"U+FFFD itself stays", R, R},
};
#undef R
INSTANTIATE_TEST_SUITE_P(Cases, AsReadAsUtf8, ::testing::ValuesIn(kReadCases), ByLabel());

struct ShownCase {
  const char* szLabel;
  std::string strName;
  std::string strShown;
};

class ShownName : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownName, EscapesWhatCouldSteerTheTerminal) {
  EXPECT_EQ(shownName(GetParam().strName), GetParam().strShown);
}

const ShownCase kShownCases[] = {
    {"printable text stays, backslashes and letters beyond ASCII too",
     "C:\\Sounds\\caf\xc3\xa9 \xe2\x80\x94 x", "C:\\Sounds\\caf\xc3\xa9 \xe2\x80\x94 x"},
    {"C0 controls and DEL", std::string("\x00\x09\x0a\x0d\x1b\x7f", 6),
     "\\x00\\x09\\x0a\\x0d\\x1b\\x7f"},
    {"C1 controls as characters", "\xc2\x80\xc2\x85\xc2\x9b\xc2\x9f\xc2\xa0",
     "\\u0080\\u0085\\u009b\\u009f\xc2\xa0"},
    {"C1 bytes outside UTF-8, and other bytes that are no UTF-8", "\x9b\x85\xff\xe2\x82",
     "\\x9b\\x85\\xff\\xe2\\x82"},
    {"bidirectional controls",
     "\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9",
     "\\u200e\\u200f\\u202a\\u202e\\u2066\\u2069"},
    {"the characters beside the bidirectional controls stay",
     "\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xaa", "\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xaa"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ShownName, ::testing::ValuesIn(kShownCases), ByLabel());

}  // namespace
