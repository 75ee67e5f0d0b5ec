/*
 * Feeds gameName a table of names and numbers and holds each answer to its exact text. GoogleTest
 * runs the one test body once for each row, so a new case needs only a new row. Beside the exact
 * text, the body checks rules that do not depend on the row, with isGameSafeSound as the judge, so
 * that a row whose expected text breaks one of them fails too. isWordlessName is asked about the
 * same input and has to agree with the answer that gameName gave.
 */
#include "sound_name.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"

namespace {

// The name a file must have for the game to take it, straight from the name.
struct GameNameCase {
  const char* szLabel;
  // Raw bytes, which need not be valid UTF-8 ("\xff\xfe.ogg" is a row). Built from a plain
  // literal, the name would end at the first NUL byte.
  std::string strName;
  int iNumber;
  std::string strExpected;
};

class GameName : public ::testing::TestWithParam<GameNameCase> {};

TEST_P(GameName, IsOneTheGameTakes) {
  const GameNameCase& c = GetParam();
  const std::string strGame = gameName(c.strName, c.iNumber);
  // A mismatch here does not end the test, so the rules below are still reported for the same
  // answer.
  EXPECT_EQ(strGame, c.strExpected);
  EXPECT_TRUE(isGameSafeSound(strGame)) << strGame;
  // It reads as a name: no "_" run, none at the start or before ".ogg".
  EXPECT_EQ(strGame.find("__"), std::string::npos) << strGame;
  // Finds only a dash with a "_" on both sides. A "_" on one side, as "Robot Voice -Victory.ogg"
  // could leave, is caught by the exact text alone.
  EXPECT_EQ(strGame.find("_-_"), std::string::npos) << strGame;
  EXPECT_NE(strGame.front(), '_') << strGame;
  EXPECT_EQ(strGame.find("_.ogg"), std::string::npos) << strGame;
  // The answer counts as wordless when it begins with "sound_", unless the input brought that word
  // itself: "Sound 1.ogg" would give "sound_1.ogg" and still have letters of its own. The search
  // is for "ound" so that "Sound" and "sound" both match.
  EXPECT_EQ(isWordlessName(c.strName),
            strGame.rfind("sound_", 0) == 0 && c.strName.find("ound") == std::string::npos)
      << strGame;
}

// A hex escape takes in every hex digit behind it, so a literal is split where the next character
// is one, as in "\x9f" "e.ogg". Some rows fix the order of steps: letters lose their marks before
// device names are looked for ("c\xc3\xb6n.ogg" has become "con") and before a second ".ogg" is.
// The long rows count to 255 bytes: 251 and 4 for ".ogg", or 248 and 7 for "_12.ogg". In the row
// with " y", 250 letters and "_y" are cut to 251 bytes, and the "_" now last goes too, which
// leaves 254 with ".ogg".
const GameNameCase kGameNameCases[] = {
    {"a good name stays", "upper_case-1.2.ogg", 1, "upper_case-1.2.ogg"},
    {"a dot file stays", ".hidden.ogg", 1, ".hidden.ogg"},
    {"capitals go to lower case", "Crow.OGG", 1, "crow.ogg"},
    {"a space becomes an underscore", "Ambient Rain.ogg", 1, "ambient_rain.ogg"},
    {"bytes that are no UTF-8 alone leave no word: the number tells the name", "\xff\xfe.ogg", 1,
     "sound_1.ogg"},
    {"a control character becomes an underscore",
     "a\x1b"
     "b.ogg",
     1, "a_b.ogg"},
    {"no underscore is left before .ogg", "a\x1b.ogg", 1, "a.ogg"},
    {"every Ogg extension is dropped", "rain.Ogg.OGG", 1, "rain.ogg"},
    {"a second .ogg inside the name goes", "my.oggfile.ogg", 1, "my_oggfile.ogg"},
    {"a file of another kind loses its extension", "notes.txt", 1, "notes.ogg"},
    {"only the last extension of another kind goes", "archive.tar.gz", 1, "archive.tar.ogg"},
    {"an extension that only begins like Ogg is another kind", "x.oggg", 1, "x.ogg"},
    {"a name without an extension", "a", 1, "a.ogg"},
    {"the empty name", "", 1, "sound_1.ogg"},
    {"a name of .ogg alone", ".ogg", 1, "sound_1.ogg"},
    {"a name of nothing but Ogg extensions", ".ogg.ogg", 1, "sound_1.ogg"},
    {"the start that macOS gives its own files", "._rain.ogg", 1, "rain.ogg"},
    {"a name that Windows keeps for a device", "con.ogg", 1, "con_sound.ogg"},
    {"a device name in capitals", "CON.OGG", 1, "con_sound.ogg"},
    {"a device name of another kind", "nul.txt", 1, "nul_sound.ogg"},
    {"a numbered device name", "com1.ogg", 1, "com1_sound.ogg"},
    {"a device name without an extension", "aux", 1, "aux_sound.ogg"},
    {"a device name before a dot", "Lpt9.Intro.ogg", 1, "lpt9_sound.intro.ogg"},
    {"a device name that the tidying leaves", "_Nul_.wav", 1, "nul_sound.ogg"},
    {"a longer name that begins like a device", "conx.ogg", 1, "conx.ogg"},
    {"a number goes behind the stem", "Rain.ogg", 2, "rain_2.ogg"},
    {"a number behind a device name", "con.ogg", 2, "con_sound_2.ogg"},
    {"a stem of one dot is told by its number", "..oggogg", 2, "sound_2.ogg"},
    // Names as map makers spell them, in UTF-8; macOS writes a letter with a
    // mark as the letter and the mark behind it.
    {"an acute accent", "caf\xc3\xa9.ogg", 1, "cafe.ogg"},
    {"sharp s and umlaut",
     "guard_gr\xc3\xbc\xc3\x9f"
     "e.ogg",
     1, "guard_grusse.ogg"},
    {"ligature and slashed o, in capitals", "\xc3\x86r\xc3\xb8.ogg", 1, "aero.ogg"},
    {"l with stroke", "\xc5\x82za.ogg", 1, "lza.ogg"},
    {"letters of Latin Extended-A at both ends", "\xc4\x80\xc5\xbf.wav", 1, "as.ogg"},
    {"a mark written after its letter", "cafe\xcc\x81.ogg", 1, "cafe.ogg"},
    {"two marks after one letter", "a\xcc\x81\xcc\x88 b.ogg", 1, "a_b.ogg"},
    {"Czech, capitals and a space", "\xc5\xbdlu\xc5\xa5ou\xc4\x8dk\xc3\xbd K\xc5\xaf\xc5\x88.mp3",
     1, "zlutoucky_kun.ogg"},
    {"Romanian comma below", "\xc8\x98oapt\xc4\x83 \xc8\x9b.ogg", 1, "soapta_t.ogg"},
    {"Vietnamese letters with two marks", "ti\xe1\xba\xbfng.ogg", 1, "tieng.ogg"},
    {"thorn and eth", "\xc3\x9e\xc3\xb0.ogg", 1, "thd.ogg"},
    {"a sign that is no letter keeps its _",
     "2\xc3\x97"
     "3.ogg",
     1, "2_3.ogg"},
    {"letters of other scripts alone are told by the number",
     "\xd0\xb4\xd0\xbe\xd0\xb6\xd0\xb4\xd1\x8c.ogg", 3, "sound_3.ogg"},
    {"a name in CJK is told by the number", "\xe9\x9b\xa8.ogg", 1, "sound_1.ogg"},
    {"letters of other scripts beside a Latin word go", "\xe9\x9b\xa8 Rain.ogg", 1, "rain.ogg"},
    {"digits alone tell a name", "\xe9\x9b\xa8 (2).wav", 1, "2.ogg"},
    {"a letter between characters without one", "\xe2\x98\x85\xc3\xa9\xe2\x98\x85.ogg", 1, "e.ogg"},
    {"a mark alone leaves no _ behind a _", "x\xe2\x98\x85\xcc\x81y.ogg", 1, "x_y.ogg"},
    {"bytes that are no UTF-8 between letters are _", "a\xc3z.ogg", 1, "a_z.ogg"},
    {"plain letters that make a device name", "c\xc3\xb6n.ogg", 1, "con_sound.ogg"},
    {"plain letters that make a second ogg", "a.\xc3\xb6gg.ogg", 1, "a_ogg.ogg"},
    {"a mark alone for a stem", "\xcc\x81.ogg", 1, "sound_1.ogg"},
    // Names as they come from other games and downloads, renamed to read well.
    {"a copy's number in brackets", "Freezing Point Music (1).ogg", 1,
     "freezing_point_music_1.ogg"},
    {"a dash between spaces", "Robot Voice - Victory.ogg", 1, "robot_voice-victory.ogg"},
    {"a dash beside one space", "Robot Voice -Victory.ogg", 1, "robot_voice-victory.ogg"},
    {"underscores of the name's own run together", "Door__Creak_.wav", 1, "door_creak.ogg"},
    {"no _ or - at the start", "- [Intro] -.mp3", 1, "intro.ogg"},
    {"a dash of the name's own in the middle stays", "Sci-Fi Door.ogg", 1, "sci-fi_door.ogg"},
    {"a dot and a space are not the start of a macOS file", ". Hidden.ogg", 1, "hidden.ogg"},
    {"a cut that ends on a _ drops it", std::string(250, 'x') + " y.ogg", 1,
     std::string(250, 'x') + ".ogg"},
    {"a long name is cut to 255 bytes", std::string(300, 'x') + ".ogg", 1,
     std::string(251, 'x') + ".ogg"},
    {"a long name keeps its number", std::string(300, 'x') + ".ogg", 12,
     std::string(248, 'x') + "_12.ogg"},
};
// The third argument names each row's test, and GoogleTest refuses two tests of one name, so give
// each row a label of its own.
INSTANTIATE_TEST_SUITE_P(Cases, GameName, ::testing::ValuesIn(kGameNameCases), ByLabel());

}  // namespace
