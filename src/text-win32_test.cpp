#include "text-win32.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"

namespace {

struct Case {
  const char* szLabel;
  std::wstring wstr;
  std::string strUtf8;
};

const Case kCases[] = {
    {"ASCII", L"rain.ogg", "rain.ogg"},
    {"Latin", L"caf\u00e9.ogg", "caf\xc3\xa9.ogg"},
    {"Cyrillic, beyond any Western code page", L"\u0436\u0430\u0440", "\xd0\xb6\xd0\xb0\xd1\x80"},
    {"a second byte of 0x5C in Shift-JIS is no backslash here", L"\u30bd", "\xe3\x82\xbd"},
    {"beyond the BMP, a surrogate pair", L"\U0001F3B5", "\xf0\x9f\x8e\xb5"},
    {"empty", L"", ""},
};

class Utf16 : public ::testing::TestWithParam<Case> {};

TEST_P(Utf16, NamesGoBetweenUtf16AndUtf8Whole) {
  const Case& c = GetParam();
  EXPECT_EQ(toUtf8(c.wstr), c.strUtf8);
  EXPECT_EQ(toUtf16(c.strUtf8), c.wstr);
  std::string str = "a";
  appendUtf8(&str, c.wstr);
  EXPECT_EQ(str, "a" + c.strUtf8);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf16, ::testing::ValuesIn(kCases), ByLabel());

TEST(Utf16, ALoneSurrogateBecomesTheReplacementCharacter) {
  EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0xd800))), "\xef\xbf\xbd");
}

TEST(CodePageToUtf8, PipedBytesComeFromTheirCodePage) {
  EXPECT_EQ(codePageToUtf8("Jos\xe9", 1252), "Jos\xc3\xa9");
  EXPECT_EQ(codePageToUtf8("\x83\x5c", 932), "\xe3\x82\xbd");
  EXPECT_EQ(codePageToUtf8("C:\\Sounds\\", 1252), "C:\\Sounds\\");
}

}  // namespace
