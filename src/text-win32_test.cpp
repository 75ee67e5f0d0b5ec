#include "text-win32.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16, NamesGoBetweenUtf16AndUtf8WholeAndPipedBytesFromTheirCodePage) {
  struct Case {
    const char* szLabel;
    std::wstring wstr;
    std::string strUtf8;
  };
  const Case cases[] = {
      {"ASCII", L"rain.ogg", "rain.ogg"},
      {"Latin", L"caf\u00e9.ogg", "caf\xc3\xa9.ogg"},
      {"Cyrillic, beyond any Western code page", L"\u0436\u0430\u0440", "\xd0\xb6\xd0\xb0\xd1\x80"},
      {"a second byte of 0x5C in Shift-JIS is no backslash here", L"\u30bd", "\xe3\x82\xbd"},
      {"beyond the BMP, a surrogate pair", L"\U0001F3B5", "\xf0\x9f\x8e\xb5"},
      {"empty", L"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    EXPECT_EQ(toUtf8(c.wstr), c.strUtf8);
    EXPECT_EQ(toUtf16(c.strUtf8), c.wstr);
  }
  EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0xd800))), "\xef\xbf\xbd");
  EXPECT_EQ(codePageToUtf8("Jos\xe9", 1252), "Jos\xc3\xa9");
  EXPECT_EQ(codePageToUtf8("\x83\x5c", 932), "\xe3\x82\xbd");
  EXPECT_EQ(codePageToUtf8("C:\\Sounds\\", 1252), "C:\\Sounds\\");
}

}  // namespace
