/*
 * Checks the text conversions and the reading of piped lines, with two tables of cases run as
 * parameterized tests and single tests for what fits neither. The UTF-16 input is built by
 * utf16Bytes with its mark in front, so expected offsets count the mark's two bytes.
 */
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
  // Starting from "a" shows that appendUtf8 keeps what the string held and writes behind it.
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
  // In code page 932 these two bytes are one character, though the second alone would be a
  // backslash.
  EXPECT_EQ(codePageToUtf8("\x83\x5c", 932), "\xe3\x82\xbd");
  EXPECT_EQ(codePageToUtf8("C:\\Sounds\\", 1252), "C:\\Sounds\\");
}

// The text as UTF-16 bytes after their byte-order mark, as Notepad saves it
// ("Unicode": little-endian; "Unicode big endian").
std::string utf16Bytes(const std::wstring& wstr, bool fLittleEndian) {
  std::string str = fLittleEndian ? "\xff\xfe" : "\xfe\xff";
  for (const wchar_t wch : wstr) {
    // The shift and the mask make the byte order depend on fLittleEndian alone: U+010A gives 0A 01
    // or 01 0A.
    const char chHigh = static_cast<char>(wch >> 8), chLow = static_cast<char>(wch & 0xff);
    str += fLittleEndian ? chLow : chHigh;
    str += fLittleEndian ? chHigh : chLow;
  }
  return str;
}

struct PipedCase {
  const char* szLabel;
  std::string strPiped;
  unsigned int uCodePage;
  std::string strLine;  // in UTF-8
};

// The cases with 0A inside a letter would fail under a bytewise search: U+010A U+0A00 in
// little-endian order is 0A 01 00 0A, which holds that byte twice and no line feed. Byte A3 is a
// different character in 850 than in 1252, so that case also shows that the given code page is
// used. The UTF-8 mark has a literal to itself, because the C after \xbf would be read as one more
// hex digit.
const PipedCase kPipedCases[] = {
    {"UTF-16 little-endian, as Notepad and PowerShell 5.1 save it",
     utf16Bytes(L"C:\\M\u00fasica\\\r\n", true), 1252, "C:\\M\xc3\xbasica\\"},
    {"UTF-16 big-endian", utf16Bytes(L"C:\\M\u00fasica\\\r\n", false), 1252, "C:\\M\xc3\xbasica\\"},
    {"UTF-16 beyond any code page", utf16Bytes(L"\u0436\u0430\u0440\\\n", true), 1252,
     "\xd0\xb6\xd0\xb0\xd1\x80\\"},
    {"UTF-16: a byte 0A inside a letter ends no line", utf16Bytes(L"\u010a\u0a00x\r\n", true), 1252,
     "\xc4\x8a\xe0\xa8\x80x"},
    {"UTF-16 big-endian: a byte 0A inside a letter ends no line",
     utf16Bytes(L"\u0a0a\u010ax\r\n", false), 1252, "\xe0\xa8\x8a\xc4\x8ax"},
    {"UTF-16 without a line end, at the end of input", utf16Bytes(L"Sounds\\", true), 1252,
     "Sounds\\"},
    {"UTF-16 with half a unit at the end of input", utf16Bytes(L"Sounds", true) + "x", 1252,
     "Sounds"},
    {"UTF-16: only the first line", utf16Bytes(L"one\r\ntwo\r\n", true), 1252, "one"},
    {"UTF-16: the mark alone", utf16Bytes(L"", true), 1252, ""},
    {"the console's code page 850, as cmd's echo writes it", "C:\\M\xa3sica\\\r\n", 850,
     "C:\\M\xc3\xbasica\\"},
    {"the ANSI code page 1252, where there is no console", "C:\\Jos\xe9\\\r\n", 1252,
     "C:\\Jos\xc3\xa9\\"},
    {"UTF-8 with its mark, whatever the code page",
     "\xef\xbb\xbf"
     "C:\\M\xc3\xbasica\\\r\n",
     850, "C:\\M\xc3\xbasica\\"},
    {"UTF-8 without a mark, whatever the code page", "C:\\M\xc3\xbasica\\\n", 850,
     "C:\\M\xc3\xbasica\\"},
    {"a lone line feed ends the line", "Sounds\\\nmore", 1252, "Sounds\\"},
    {"a CR that ends no line stays", "Sounds\r", 1252, "Sounds\r"},
    {"empty input", "", 1252, ""},
};

class PipedLine : public ::testing::TestWithParam<PipedCase> {};

TEST_P(PipedLine, IsReadInTheEncodingItComesIn) {
  const PipedCase& c = GetParam();
  EXPECT_EQ(pipedLineToUtf8(c.strPiped, c.uCodePage), c.strLine);
}

INSTANTIATE_TEST_SUITE_P(Cases, PipedLine, ::testing::ValuesIn(kPipedCases), ByLabel());

// The input comes in blocks; a line feed of UTF-16 may have begun in the block
// before the one that ends it.
TEST(FindPipedLineFeed, FindsAUnitOfUtf16ThatBeganInTheBlockBefore) {
  const std::string strPiped = utf16Bytes(L"ab\n", true);
  // The input is FF FE 61 00 62 00 0A 00, with its line feed at 6. From 7 the search steps back to
  // 6; cut to seven bytes, the input lacks the second half of that unit, so nothing is found. A
  // lone FF is not yet a mark and is searched as plain bytes.
  EXPECT_EQ(findPipedLineFeed(strPiped, 0), 6u);
  EXPECT_EQ(findPipedLineFeed(strPiped, 7), 6u);
  EXPECT_EQ(findPipedLineFeed(strPiped.substr(0, 7), 0), std::string::npos);
  EXPECT_EQ(findPipedLineFeed("ab\ncd", 1), 2u);
  EXPECT_EQ(findPipedLineFeed("\xff", 0), std::string::npos);
}

}  // namespace
