#include "sound_name.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"

namespace {

struct GameNameCase {
  const char* szLabel;
  std::string strName;
  std::string strExpected;
};

class GameName : public ::testing::TestWithParam<GameNameCase> {};

TEST_P(GameName, KeepsTheWordInPlainLetters) {
  const GameNameCase& c = GetParam();
  const std::string strGameName = gameName(c.strName);
  EXPECT_EQ(strGameName, c.strExpected);
  EXPECT_TRUE(isGameSafeSound(strGameName)) << strGameName;
}

// Names as map makers spell them, in UTF-8; macOS writes a letter with a mark
// as the letter and the mark behind it.
const GameNameCase kGameNameCases[] = {
    {"an acute accent", "caf\xc3\xa9.ogg", "cafe.ogg"},
    {"sharp s and umlaut",
     "guard_gr\xc3\xbc\xc3\x9f"
     "e.ogg",
     "guard_grusse.ogg"},
    {"ligature and slashed o, in capitals", "\xc3\x86r\xc3\xb8.ogg", "aero.ogg"},
    {"l with stroke", "\xc5\x82za.ogg", "lza.ogg"},
    {"letters of Latin Extended-A at both ends", "\xc4\x80\xc5\xbf.wav", "as.ogg"},
    {"a mark written after its letter", "cafe\xcc\x81.ogg", "cafe.ogg"},
    {"two marks after one letter", "a\xcc\x81\xcc\x88 b.ogg", "a_b.ogg"},
    {"Czech, capitals and a space", "\xc5\xbdlu\xc5\xa5ou\xc4\x8dk\xc3\xbd K\xc5\xaf\xc5\x88.mp3",
     "zlutoucky_kun.ogg"},
    {"Romanian comma below", "\xc8\x98oapt\xc4\x83 \xc8\x9b.ogg", "soapta_t.ogg"},
    {"Vietnamese letters with two marks", "ti\xe1\xba\xbfng.ogg", "tieng.ogg"},
    {"thorn and eth", "\xc3\x9e\xc3\xb0.ogg", "thd.ogg"},
    {"a sign that is no letter keeps its _",
     "2\xc3\x97"
     "3.ogg",
     "2_3.ogg"},
    {"letters of other scripts keep their _", "\xd0\xb4\xd0\xbe\xd0\xb6\xd0\xb4\xd1\x8c.ogg",
     "_.ogg"},
    {"a letter next to a character without one", "\xe2\x98\x85\xc3\xa9\xe2\x98\x85.ogg", "_e_.ogg"},
    {"a mark alone leaves no _ behind a _", "\xe2\x98\x85\xcc\x81x.ogg", "_x.ogg"},
    {"bytes that are no UTF-8 stay _", "\xc3.ogg", "_.ogg"},
    {"plain letters that make a device name", "c\xc3\xb6n.ogg", "con_.ogg"},
    {"plain letters that make a second ogg", "a.\xc3\xb6gg.ogg", "a_ogg.ogg"},
    {"a mark alone for a stem", "\xcc\x81.ogg", "sound.ogg"},
};
INSTANTIATE_TEST_SUITE_P(Cases, GameName, ::testing::ValuesIn(kGameNameCases), ByLabel());

}  // namespace
