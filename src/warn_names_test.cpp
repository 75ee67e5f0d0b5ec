#include "warn_names.h"
#include "entry_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case_name.h"
#include "sound_length.h"
#include "sound_name.h"

namespace {

struct NamesCase {
  const char* szLabel;
  std::vector<std::string> vstrNames;
  std::string strExpected;  // the whole text of the warnings
};

const char kszRefused[] =
    "Warning: the game will drop the whole sounds.json for these names.\n"
    "It takes only a-z, 0-9, _, - and . in a sound's name. Rename each file\n"
    "as shown:\n";
const char kszNotFound[] =
    "Warning: the game will not find these sounds.\n"
    "sounds.json takes every .ogg out of a name, and the game looks for\n"
    "custom/<what is left>.ogg. Rename each file as shown:\n";
const char kszTrailing[] =
    "Warning: the game will not take these sounds: a dot or space ends their names.\n"
    "Windows does not show a dot or a space at the end of a name, which a copy\n"
    "from another system can leave. Rename each file as shown:\n";
const char kszNotSound[] =
    "Warning: the game cannot play these files: their names do not end in .ogg.\n"
    "The game plays only Ogg Vorbis files. Convert each to one under the name\n"
    "shown, then delete the original or move it out of the folder:\n";
const char kszSystem[] =
    "Warning: the game cannot play these files: the system made them.\n"
    "Windows or macOS puts them into folders by itself; they are not sounds.\n"
    "Delete them:\n";
const char kszTwice[] =
    "Warning: the game will refuse sounds.json: sounds named twice.\n"
    "It takes each sound once. Keep one file of each key below, and rename\n"
    "or take out the others:\n";

class WarnAboutNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(WarnAboutNames, TellsWhatTheGameWillDoAndWhatToDo) {
  const NamesCase& c = GetParam();
  EXPECT_EQ(warnAboutNames(packEntryNames(c.vstrNames), Copies()).strText, c.strExpected);
}

const NamesCase kNamesCases[] = {
    {"plain lower-case names", {"rain.ogg", "thunder_2.ogg", "a-b.c.ogg", "..ogg"}, ""},
    {"capital letters and a space",
     {"Ambient Rain.ogg", "rain.ogg"},
     std::string(kszRefused) + "  Ambient Rain.ogg -> ambient_rain.ogg\n"},
    {"a rename to the file's own name in lower case is no collision",
     {"RAIN.OGG"},
     std::string(kszRefused) + "  RAIN.OGG -> rain.ogg\n"},
    // Where letter case does not tell names apart (Windows, macOS), Wind.ogg
    // cannot become wind.ogg while WIND.ogg is there.
    {"a rename does not take a listed name, whatever its case, and says so",
     {"Rain.ogg", "rain.ogg", "Wind.ogg", "WIND.ogg"},
     std::string(kszRefused) + "  Rain.ogg -> rain_2.ogg   (rain.ogg is taken)\n"
                               "  Wind.ogg -> wind_2.ogg   (wind.ogg is taken)\n"
                               "  WIND.ogg -> wind_3.ogg   (wind.ogg is taken)\n"},
    // A name with no word left is told by a number of its own, in list order,
    // past the numbers that listed files and other renames have.
    {"names without a word are numbered in list order, past the numbers taken",
     {"\xe9\x9b\xa8.ogg", "Sound_2.ogg", "..o", "\xe9\xa2\xa8.wav", "SOUND_4.ogg", "sound_5.ogg",
      "(\xe9\x9b\xb7).ogg"},
     std::string(kszRefused) +
         "  \xe9\x9b\xa8.ogg -> sound_1.ogg\n"
         "  Sound_2.ogg -> sound_2.ogg\n"
         "  SOUND_4.ogg -> sound_4.ogg\n"
         "  (\xe9\x9b\xb7).ogg -> sound_7.ogg\n" +
         kszNotSound + "  ..o -> sound_3.ogg\n  \xe9\xa2\xa8.wav -> sound_6.ogg\n"},
    {"a name with no stem left is numbered as one without a word",
     {".ogg.ogg", ".OGG.ogg", "sound_2.ogg"},
     std::string(kszRefused) + "  .OGG.ogg -> sound_3.ogg\n" + kszNotFound +
         "  .ogg.ogg -> sound_1.ogg\n"},
    {"a rename that wants a number that a name without a word took",
     {"\xe9\x9b\xa8.ogg", "Sound 1.mp3"},
     std::string(kszRefused) + "  \xe9\x9b\xa8.ogg -> sound_1.ogg\n" + kszNotSound +
         "  Sound 1.mp3 -> sound_1_2.ogg   (sound_1.ogg is taken)\n"},
    {"renames read as names: no _ run, none beside a dash, at the start or before .ogg",
     {"Freezing Point Music (1).ogg", "Robot Voice - Victory.ogg", "_Intro_.wav",
      "Door__Creak.ogg"},
     std::string(kszRefused) +
         "  Freezing Point Music (1).ogg -> freezing_point_music_1.ogg\n"
         "  Robot Voice - Victory.ogg -> robot_voice-victory.ogg\n"
         "  Door__Creak.ogg -> door_creak.ogg\n" +
         kszNotSound + "  _Intro_.wav -> intro.ogg\n"},
    {"two renames do not meet",
     {"A B.ogg", "A  b.ogg", "a_b_2.ogg"},
     std::string(kszRefused) + "  A B.ogg -> a_b.ogg\n"
                               "  A  b.ogg -> a_b_3.ogg   (a_b.ogg is taken)\n"},
    {"a second ogg in the name",
     {"my.oggfile.ogg", "e.ogg.ogg", ".ogg.ogg", "..oggogg"},
     std::string(kszNotFound) +
         "  my.oggfile.ogg -> my_oggfile.ogg\n"
         "  e.ogg.ogg -> e.ogg\n"
         "  .ogg.ogg -> sound_1.ogg\n" +
         kszNotSound + "  ..oggogg -> sound_2.ogg\n" + kszTwice +
         "  \"\" from .ogg.ogg, ..oggogg\n"},
    {"files that are not ogg at all are to be converted, not renamed to name.mp3.ogg",
     {"music.mp3", "Intro.WAV", "x.o.ogggg", "notes", "sounds.json", "sounds.json.bak"},
     std::string(kszNotSound) + "  music.mp3 -> music.ogg\n"
                                "  Intro.WAV -> intro.ogg\n"
                                "  x.o.ogggg -> x.o.ogg\n"
                                "  notes -> notes.ogg\n"
                                "  sounds.json   (an earlier run's: take it out)\n"
                                "  sounds.json.bak   (an earlier run's: take it out)\n"},
    // A slip at the prompt (an empty line) lists the working directory, where
    // the backup lies beside the file: a map maker told to convert it into a
    // sound would lose the earlier file that it keeps.
    // The game reads the key "rain." and looks for custom/rain..ogg.
    {"a dot or a space after .ogg is shown in quotes and only renamed",
     {"rain.ogg.", "wind.ogg ", "Door.OGG. .", "x.ogg.ogg..", "notes.txt.", "rain.ogg"},
     std::string(kszTrailing) +
         "  \"rain.ogg.\" -> rain_2.ogg   (rain.ogg is taken)\n"
         "  \"wind.ogg \" -> wind.ogg\n"
         "  \"Door.OGG. .\" -> door.ogg\n"
         "  \"x.ogg.ogg..\" -> x.ogg\n" +
         kszNotSound + "  notes.txt. -> notes.txt.ogg\n"},
    {"a temporary file that a stopped run left is to be deleted; a name only like it is none",
     {".sounds.json.0a1b2c3d4e.tmp", ".sounds.json.0A1B2C3D4E.tmp", ".sounds.json.x.tmp"},
     std::string(kszNotSound) +
         "  .sounds.json.0a1b2c3d4e.tmp   (Kestrimo's, left by a stopped run: delete it)\n"
         "  .sounds.json.0A1B2C3D4E.tmp -> .sounds.json.0a1b2c3d4e.ogg\n"
         "  .sounds.json.x.tmp -> .sounds.json.x.ogg\n"},
    // The lock file of the folder's turn, as a run killed outright leaves it, is
    // told by its own word, whatever the length of the temporary names' random part.
    {"the turn's lock file that a killed run left is to be deleted; a name only like it is none",
     {".sounds.json.folderlock.tmp", ".sounds.json.folderlock2.tmp"},
     std::string(kszNotSound) +
         "  .sounds.json.folderlock.tmp   (Kestrimo's, left by a stopped run: delete it)\n"
         "  .sounds.json.folderlock2.tmp -> .sounds.json.folderlock2.ogg\n"},
    {"an earlier run's sounds.json and its backup are to be taken out, not converted",
     {"sounds.json", "sounds.json.bak", "wind.ogg"},
     std::string(kszNotSound) + "  sounds.json   (an earlier run's: take it out)\n"
                                "  sounds.json.bak   (an earlier run's: take it out)\n"},
    // Windows (before 11) takes con.ogg, nul.ogg and the like for its devices,
    // whatever follows the name's first dot: no such file can be made there.
    {"no rename is to a name that Windows keeps for a device",
     {"Con.ogg", "COM1.OGG", "Lpt9.Intro.ogg", "NUL", "aux.wav"},
     std::string(kszRefused) +
         "  Con.ogg -> con_sound.ogg\n"
         "  COM1.OGG -> com1_sound.ogg\n"
         "  Lpt9.Intro.ogg -> lpt9_sound.intro.ogg\n" +
         kszNotSound + "  NUL -> nul_sound.ogg\n  aux.wav -> aux_sound.ogg\n"},
    {"a file without extension beside its ogg: converted name taken, key named twice",
     {"rain.ogg", "rain"},
     std::string(kszNotSound) + "  rain   (rain.ogg is there: delete it if converted)\n" +
         kszTwice + "  \"rain\" from rain.ogg, rain\n"},
    // Converted under a numbered name, the file would be told the next number
    // on the next run, and so on: the sound there most likely is the file.
    {"a file beside the sound it is converted to may go, in whatever case either is",
     {"scream.ogg", "scream.wav", "Door.OGG", "door.WAV"},
     std::string(kszRefused) + "  Door.OGG -> door.ogg\n" + kszNotSound +
         "  scream.wav   (scream.ogg is there: delete it if converted)\n"
         "  door.WAV   (Door.OGG is there: delete it if converted)\n"},
    {"two files to be converted to one name: the second is numbered",
     {"A B.wav", "A  b.mp3"},
     std::string(kszNotSound) + "  A B.wav -> a_b.ogg\n"
                                "  A  b.mp3 -> a_b_2.ogg   (a_b.ogg is taken)\n"},
    {"the files systems put into folders get their own warning and no rename",
     {"Thumbs.db", "ehthumbs.db", "desktop.ini", "Desktop.ini", ".DS_Store", "._rain.ogg", "Icon\r",
      "rain.ogg"},
     std::string(kszSystem) +
         "  Thumbs.db\n  ehthumbs.db\n  desktop.ini\n  Desktop.ini\n  .DS_Store\n  ._rain.ogg\n"
         "  Icon\\x0d\n"},
    {"keys that differ only in bytes that are no UTF-8 are the same key to the game",
     {"a\xff.ogg", "a\xfe.ogg", "b.ogg"},
     std::string(kszRefused) +
         "  a\\xff.ogg -> a.ogg\n"
         "  a\\xfe.ogg -> a_2.ogg   (a.ogg is taken)\n" +
         kszTwice + "  \"a\xef\xbf\xbd\" from a\\xff.ogg, a\\xfe.ogg\n"},
    {"an encoded surrogate is three bytes that are no UTF-8, as three replacement characters",
     {"\xed\xa0\x80.ogg", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.ogg"},
     std::string(kszRefused) +
         "  \\xed\\xa0\\x80.ogg -> sound_1.ogg\n"
         "  \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.ogg -> sound_2.ogg\n" +
         kszTwice +
         "  \"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\" from \\xed\\xa0\\x80.ogg, "
         "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.ogg\n"},
    // Windows holds names in UTF-16; a lone surrogate, which no UTF-8 can hold,
    // becomes U+FFFD, so two names of a folder can come out as the same bytes.
    {"names that the conversion to UTF-8 made the same bytes",
     {"a\xef\xbf\xbd.ogg", "a\xef\xbf\xbd.ogg"},
     std::string(kszRefused) +
         "  a\xef\xbf\xbd.ogg -> a.ogg\n"
         "  a\xef\xbf\xbd.ogg -> a_2.ogg   (a.ogg is taken)\n" +
         kszTwice + "  \"a\xef\xbf\xbd\" from a\xef\xbf\xbd.ogg, a\xef\xbf\xbd.ogg\n"},
    {"a plain name and an odd one with the same key",
     {"b.ogg", "a.ogg", "a.ogg.ogg"},
     std::string(kszNotFound) + "  a.ogg.ogg -> a_2.ogg   (a.ogg is taken)\n" + kszTwice +
         "  \"a\" from a.ogg, a.ogg.ogg\n"},
    {"controls that could steer the terminal are shown escaped",
     {"bell\x07.ogg", "esc\x1b[2J.ogg", "del\x7f.ogg", "nel\xc2\x85.ogg", "csi\x9b.ogg",
      "rlo\xe2\x80\xae.ogg", "lri\xe2\x81\xa6.ogg", "rlm\xe2\x80\x8f.ogg", "caf\xc3\xa9.ogg"},
     std::string(kszRefused) + "  bell\\x07.ogg -> bell.ogg\n"
                               "  esc\\x1b[2J.ogg -> esc_2j.ogg\n"
                               "  del\\x7f.ogg -> del.ogg\n"
                               "  nel\\u0085.ogg -> nel.ogg\n"
                               "  csi\\x9b.ogg -> csi.ogg\n"
                               "  rlo\\u202e.ogg -> rlo.ogg\n"
                               "  lri\\u2066.ogg -> lri.ogg\n"
                               "  rlm\\u200f.ogg -> rlm.ogg\n"
                               "  caf\xc3\xa9.ogg -> cafe.ogg\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, WarnAboutNames, ::testing::ValuesIn(kNamesCases), ByLabel());

// Copies as the look into the files finds them: by their places in the list.
struct CopiesCase {
  const char* szLabel;
  std::vector<std::string> vstrNames;
  std::vector<std::pair<size_t, size_t>> vCopies;  // (copy, original), in list order
  std::string strExpected;
};

class WarnAboutNamesCopies : public ::testing::TestWithParam<CopiesCase> {};

TEST_P(WarnAboutNamesCopies, TellsACopyToBeDeletedAndRenamesNone) {
  const CopiesCase& c = GetParam();
  const PackedNames mszNames = packEntryNames(c.vstrNames);
  std::vector<std::string_view> vsvNames;
  forEachEntryName(mszNames, [&](std::string_view svName) { vsvNames.push_back(svName); });
  Copies copies;
  for (const auto& [iCopy, iOriginal] : c.vCopies)
    copies.push_back({std::string(vsvNames[iCopy]), std::string(vsvNames[iOriginal])});
  EXPECT_EQ(warnAboutNames(mszNames, copies).strText, c.strExpected);
}

const CopiesCase kCopiesCases[] = {
    {"copies of good names, whatever would have renamed them",
     {"rain.ogg", "rain - Copy.ogg", "door_creak.ogg", "Door Creak (1).ogg", "wind.ogg", "wind"},
     {{1, 0}, {3, 2}, {5, 4}},
     std::string(kszRefused) +
         "  rain - Copy.ogg   (a copy of rain.ogg: delete it)\n"
         "  Door Creak (1).ogg   (a copy of door_creak.ogg: delete it)\n" +
         kszNotSound + "  wind   (a copy of wind.ogg: delete it)\n" + kszTwice +
         "  \"wind\" from wind.ogg, wind\n"},
    // The copy's name is no longer given to it, so the rename that would have
    // been numbered gets the name itself.
    {"a copy takes no name from a rename",
     {"Door Creak (1).ogg", "Door Creak.ogg", "Door  Creak.ogg"},
     {{0, 1}},
     std::string(kszRefused) +
         "  Door Creak (1).ogg   (a copy of Door Creak.ogg: delete it)\n"
         "  Door Creak.ogg -> door_creak.ogg\n"
         "  Door  Creak.ogg -> door_creak_2.ogg   (door_creak.ogg is taken)\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, WarnAboutNamesCopies, ::testing::ValuesIn(kCopiesCases), ByLabel());

// Where the rename is a command (on Windows, whose Explorer and cmd cannot name
// a file whose name ends in a dot or a space), each such file's line is cmd's
// ren with the file's path behind "\\?\", in double quotes, and its new name:
// a taken name, a stereo sound and a file to export say so as on any line;
// the other warnings' lines are as they are.
TEST(WarnAboutNamesByCommand, RenamesANameThatEndsInADotOrASpaceByItsFullPath) {
  const PackedNames mszNames = packEntryNames({"rain.ogg.", "wind.ogg ", "Door.OGG. .", "rain.ogg",
                                               "Stereo.ogg.", "broken.ogg.", "Bell.ogg"});
  SoundLooks looks;
  looks.vLooks.assign(7, {SoundLookOutcome::kRead, {SoundKind::kVorbis, 1}});
  looks.vLooks[4] = {SoundLookOutcome::kRead, {SoundKind::kVorbis, 6}};
  looks.vLooks[5] = {SoundLookOutcome::kRead, {SoundKind::kDamaged, 0}};
  const std::vector<std::pair<uint32_t, ZipSounds>> vZips;
  const NameWarnings warnings =
      warnAboutNames(mszNames, sortNames(mszNames), Copies(), OwnFiles(),
                     {&looks, &vZips, nullptr, "\\\\?\\C:\\My Maps\\Sounds\\"});
  EXPECT_EQ(
      warnings.strText,
      std::string(kszRefused) + "  Bell.ogg -> bell.ogg\n" +
          "Warning: the game will not take these sounds: a dot or space ends their names.\n"
          "Windows does not show a dot or a space at the end of a name, which a copy\n"
          "from another system can leave, and Explorer cannot rename such a file.\n"
          "Type each command shown into a Command Prompt:\n"
          "  ren \"\\\\?\\C:\\My Maps\\Sounds\\rain.ogg.\" rain_2.ogg & rem   (rain.ogg is taken)\n"
          "  ren \"\\\\?\\C:\\My Maps\\Sounds\\wind.ogg \" wind.ogg\n"
          "  ren \"\\\\?\\C:\\My Maps\\Sounds\\Door.OGG. .\" door.ogg\n"
          "  ren \"\\\\?\\C:\\My Maps\\Sounds\\Stereo.ogg.\" stereo.ogg & rem"
          "   (6 channels: mix it down to mono, or stereo for music)\n"
          "  \"broken.ogg.\"   (damaged: export it as Ogg Vorbis under broken.ogg, then delete "
          "it)\n");
}

// A file to be renamed is judged by its content like any other: its line says
// what else to do, and what is no sound is never told to become one.
struct ContentCase {
  const char* szLabel;
  std::vector<std::string> vstrNames;
  std::vector<std::pair<size_t, SoundLook>> vLooks;  // looks other than mono Vorbis
  std::vector<std::pair<uint32_t, ZipSounds>> vZips;
  std::string strExpected;
  size_t cNotPlayed;
};

class WarnAboutNamesByContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(WarnAboutNamesByContent, SaysWhatElseToDoWithTheFile) {
  const ContentCase& c = GetParam();
  const PackedNames mszNames = packEntryNames(c.vstrNames);
  SoundLooks looks;
  looks.vLooks.assign(c.vstrNames.size(), {SoundLookOutcome::kRead, {SoundKind::kVorbis, 1}});
  for (const auto& [i, look] : c.vLooks)
    looks.vLooks[i] = look;
  const NameWarnings warnings =
      warnAboutNames(mszNames, sortNames(mszNames), Copies(), OwnFiles(), {&looks, &c.vZips});
  EXPECT_EQ(warnings.strText, c.strExpected);
  EXPECT_EQ(warnings.counts.cNotPlayed, c.cNotPlayed);
}

SoundLook lookOf(SoundKind kind, uint8_t cChannels = 0) {
  return {SoundLookOutcome::kRead, {kind, cChannels}};
}

ZipSounds zipHolding(size_t cSounds, std::vector<std::string> vstrSounds) {
  ZipSounds zip;
  zip.fRead = true;
  zip.cSounds = cSounds;
  zip.vstrSounds = std::move(vstrSounds);
  return zip;
}

const ContentCase kContentCases[] = {
    {"a stereo sound is renamed alone, and the notes name it",
     {"Stereo Wind.ogg"},
     {{0, lookOf(SoundKind::kVorbis, 2)}},
     {},
     std::string(kszRefused) + "  Stereo Wind.ogg -> stereo_wind.ogg\n",
     0},
    {"another format under a name to rename is exported under the new name",
     {"Broken Door.ogg", "my.oggdoor.ogg", "Broken  Door.ogg"},
     {{0, lookOf(SoundKind::kMp3)}, {1, lookOf(SoundKind::kOpus)}, {2, lookOf(SoundKind::kEmpty)}},
     {},
     std::string(kszRefused) +
         "  Broken Door.ogg   (MP3: export it as Ogg Vorbis under broken_door.ogg, then delete "
         "it)\n"
         "  Broken  Door.ogg   (empty: export it as Ogg Vorbis under broken_door_2.ogg, then "
         "delete it)"
         "   (broken_door.ogg is taken)\n" +
         kszNotFound +
         "  my.oggdoor.ogg   (Opus: export it as Ogg Vorbis under my_oggdoor.ogg, then delete "
         "it)\n",
     3},
    // Exported under its new name on Windows or macOS, it would write over
    // itself, and the delete after would take the sound.
    {"another format under a name that differs only in letter case is renamed first",
     {"Bell.ogg", "Footstep.ogg"},
     {{0, lookOf(SoundKind::kOpus)}, {1, lookOf(SoundKind::kWav)}},
     {},
     std::string(kszRefused) +
         "  Bell.ogg -> bell.ogg   (Opus: export it as Ogg Vorbis again)\n"
         "  Footstep.ogg -> footstep.ogg   (WAV: export it as Ogg Vorbis again)\n",
     2},
    {"more channels than the game plays are mixed down, numbered names too",
     {"Surround Rain.ogg", "\xe9\x9b\xa8.ogg", "rain 51"},
     {{0, lookOf(SoundKind::kVorbis, 6)},
      {1, lookOf(SoundKind::kVorbis, 3)},
      {2, lookOf(SoundKind::kVorbis, 6)}},
     {},
     std::string(kszRefused) +
         "  Surround Rain.ogg -> surround_rain.ogg   (6 channels: mix it down to mono, or stereo "
         "for music)\n"
         "  \xe9\x9b\xa8.ogg -> sound_1.ogg   (3 channels: mix it down to mono, or stereo for "
         "music)\n" +
         kszNotSound +
         "  rain 51 -> rain_51.ogg   (6 channels: mix it down to mono, or stereo for music)\n",
     3},
    // A WAV under its own name is converted, as the warning says.
    {"no sound at all is taken out, never renamed to .ogg",
     {"LICENSE.txt", "cover.PNG", "Setup.exe", "Notes.ogg", "scream.wav", "blank.wav", "pipe"},
     {{0, lookOf(SoundKind::kNotAudio)},
      {1, lookOf(SoundKind::kNotAudio)},
      {2, lookOf(SoundKind::kNotAudio)},
      {3, lookOf(SoundKind::kNotAudio)},
      {4, lookOf(SoundKind::kWav)},
      {5, lookOf(SoundKind::kEmpty)},
      {6, {SoundLookOutcome::kNotRegular, {}}}},
     {},
     std::string(kszRefused) + "  Notes.ogg   (not a sound: take it out of the folder)\n" +
         kszNotSound +
         "  LICENSE.txt   (not a sound: take it out of the folder)\n"
         "  cover.PNG   (not a sound: take it out of the folder)\n"
         "  Setup.exe   (not a sound: take it out of the folder)\n"
         "  scream.wav -> scream.ogg\n"
         "  blank.wav   (empty: take it out of the folder)\n"
         "  pipe   (not a file: take it out of the folder)\n",
     7},
    {"a zip is unpacked, its sounds named when they are few",
     {"Sounds.zip", "More Sounds.zip", "Extras.zip", "Cover.zip", "Cut.zip", "rain.zip"},
     {{0, lookOf(SoundKind::kZip)},
      {1, lookOf(SoundKind::kZip)},
      {2, lookOf(SoundKind::kZip)},
      {3, lookOf(SoundKind::kZip)},
      {4, lookOf(SoundKind::kZip)},
      {5, lookOf(SoundKind::kZip)}},
     {{0, zipHolding(2, {"rain.ogg", "Door Creak.wav"})},
      {1, zipHolding(12, {"a.ogg", "b.ogg", "c.ogg", "d.ogg", "e.ogg"})},
      {2, zipHolding(1, {"wind\x1b.ogg"})},
      {3, zipHolding(0, {})},
      {4, ZipSounds()}},
     std::string(kszNotSound) +
         "  Sounds.zip   (a zip: unpack its sounds into the folder, then take it out: rain.ogg, "
         "Door Creak.wav)\n"
         "  More Sounds.zip   (a zip: unpack its 12 sounds into the folder, then take it out)\n"
         "  Extras.zip   (a zip: unpack its sound into the folder, then take it out: "
         "wind\\x1b.ogg)\n"
         "  Cover.zip   (a zip without a sound: take it out of the folder)\n"
         "  Cut.zip   (a zip: unpack its sounds into the folder, then take it out)\n"
         "  rain.zip   (a zip: unpack its sounds into the folder, then take it out)\n",
     6},
};
INSTANTIATE_TEST_SUITE_P(Cases, WarnAboutNamesByContent, ::testing::ValuesIn(kContentCases),
                         ByLabel());

// A file to convert beside an .ogg of its name is told to be deleted once
// converted only when the two are the same sound: of the same length, within
// kcmsSameLength, or of a length not told; another sound gets a free name.
struct BesideCase {
  const char* szLabel;
  std::vector<std::string> vstrNames;
  std::vector<PairLengths> vLengths;
  std::string strExpected;
};

class WarnAboutNamesBeside : public ::testing::TestWithParam<BesideCase> {};

TEST_P(WarnAboutNamesBeside, DeletesAConvertedFileAndKeepsAnotherSound) {
  const BesideCase& c = GetParam();
  const PackedNames mszNames = packEntryNames(c.vstrNames);
  const NamesSorted sorted = sortNames(mszNames);
  NameContents contents;
  contents.pvLengths = &c.vLengths;
  EXPECT_EQ(warnAboutNames(mszNames, sorted, Copies(), OwnFiles(), contents).strText,
            c.strExpected);
  // The pairs whose lengths are asked for are those that the lines weigh.
  std::vector<std::string> vstrPairs;
  for (const ConvertedBeside& beside : convertedBeside(mszNames, sorted))
    vstrPairs.push_back(std::to_string(beside.iName) + " " + std::string(beside.svThere));
  std::vector<std::string> vstrExpected;
  for (const PairLengths& lengths : c.vLengths)
    vstrExpected.push_back(std::to_string(lengths.iName) + " " + lengths.strThere);
  EXPECT_EQ(vstrPairs, vstrExpected);
}

const BesideCase kBesideCases[] = {
    {"the same length: converted already",
     {"splash.ogg", "Splash.wav"},
     {{1, "splash.ogg", 1500, 1500 + kcmsSameLength}},
     std::string(kszNotSound) + "  Splash.wav   (splash.ogg is there: delete it if converted)\n"},
    {"another length: another sound, under a free name",
     {"splash.ogg", "Splash.wav", "splash_3.ogg"},
     {{1, "splash.ogg", 1500, 1500 + kcmsSameLength + 1}},
     std::string(kszNotSound) + "  Splash.wav -> splash_2.ogg   (splash.ogg is another sound)\n"},
    // The advice of the run before, followed: the numbered .ogg is the file
    // converted, and the file goes; a gap ends the numbered names looked at.
    {"converted under the free name the run before gave",
     {"splash.ogg", "Splash.wav", "splash_2.ogg", "splash_4.ogg"},
     {{1, "splash.ogg", 1500, 900}, {1, "splash_2.ogg", 1500, 1500}},
     std::string(kszNotSound) + "  Splash.wav   (splash_2.ogg is there: delete it if converted)\n"},
    {"every numbered .ogg another sound",
     {"splash.ogg", "Splash.wav", "splash_2.ogg"},
     {{1, "splash.ogg", 1500, 900}, {1, "splash_2.ogg", 1500, 3000}},
     std::string(kszNotSound) + "  Splash.wav -> splash_3.ogg   (splash.ogg is another sound)\n"},
    {"a length not told: taken for the file converted",
     {"Rain.mp3", "rain.ogg", "Wind.flac", "wind.ogg"},
     {{0, "rain.ogg", -1, 2000}, {2, "wind.ogg", 4000, -1}},
     std::string(kszNotSound) + "  Rain.mp3   (rain.ogg is there: delete it if converted)\n"
                                "  Wind.flac   (wind.ogg is there: delete it if converted)\n"},
    {"a shorter sound beside, and one with no .ogg beside",
     {"Door.wav", "DOOR.OGG", "bell.wav"},
     {{0, "DOOR.OGG", 900, 300}},
     std::string(kszRefused) + "  DOOR.OGG -> door.ogg\n" + kszNotSound +
         "  Door.wav -> door_2.ogg   (DOOR.OGG is another sound)\n"
         "  bell.wav -> bell.ogg\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, WarnAboutNamesBeside, ::testing::ValuesIn(kBesideCases), ByLabel());

// What the summary is told, by what the game will do with each name.
struct CountsCase {
  const char* szLabel;
  std::vector<std::string> vstrNames;
  size_t cDropNames;
  size_t cNotFound;
  size_t cNotPlayed;
};

// The program and its how-to text, as the facts name them, whatever their
// names; a file of the same name elsewhere in the list is no concern of theirs.
TEST(WarnAboutNamesOwnFiles, TellsTheProgramAndItsHowToAsKestrimosOwn) {
  const PackedNames mszNames =
      packEntryNames({"rain.ogg", "Kestrimo (2).exe", "How to use Kestrimo.txt", "kestrimo.exe"});
  const NameWarnings warnings =
      warnAboutNames(mszNames, Copies(), {"Kestrimo (2).exe", "How to use Kestrimo.txt"});
  EXPECT_EQ(warnings.strText,
            std::string(kszNotSound) +
                "  Kestrimo (2).exe   (Kestrimo itself: take it out of the folder)\n"
                "  How to use Kestrimo.txt   (came with Kestrimo: take it out of the folder)\n"
                "  kestrimo.exe -> kestrimo.ogg\n");
  EXPECT_EQ(warnings.counts.cNotPlayed, 3u);
}

class WarnAboutNamesCountsFor : public ::testing::TestWithParam<CountsCase> {};

// A name whose key the game refuses counts for the whole file dropped,
// whichever warning names it; besides, a file that the game would not play
// counts as that.
TEST_P(WarnAboutNamesCountsFor, CountsEachNameForWhatTheGameWillDo) {
  const CountsCase& c = GetParam();
  const WarnCounts counts = warnAboutNames(packEntryNames(c.vstrNames), Copies()).counts;
  EXPECT_EQ(counts.cDropNames, c.cDropNames);
  EXPECT_EQ(counts.cNotFound, c.cNotFound);
  EXPECT_EQ(counts.cNotPlayed, c.cNotPlayed);
}

const CountsCase kCountsCases[] = {
    {"good names count nothing", {"rain.ogg", "a-b.c.ogg"}, 0, 0, 0},
    {"each kind once",
     {"Rain.ogg", "e.ogg.ogg", "intro.wav", "desktop.ini", "sounds.json"},
     1,
     1,
     3},
    {"a file to convert or take out whose key the game refuses drops the file too",
     {"Door Creak.wav", "How to use Kestrimo.txt", "Thumbs.db", "Icon\r", ".DS_Store"},
     5,
     0,
     5},
    {"the keys of Kestrimo's own files that the game takes only go unplayed",
     {"sounds.json", "sounds.json.bak", ".sounds.json.0a1b2c3d4e.tmp", "kestrimo.exe"},
     0,
     0,
     4},
    // a\xff.ogg and a\xfe.ogg are refused and named twice: each counts once.
    {"a name that is refused and named twice counts once",
     {"a\xff.ogg", "a\xfe.ogg", "b.ogg", "b"},
     4,
     0,
     1},
    {"a space or a capital before the end drops the file, dots alone are not found",
     {"rain.ogg.", "wind.ogg ", "Door.ogg.", "a.ogg.."},
     2,
     2,
     0},
    {"every name beyond the thousand shown",
     [] {
       std::vector<std::string> vstr;
       for (int i = 0; i < 1025; ++i)
         vstr.push_back("Loud " + std::to_string(i) + ".ogg");
       return vstr;
     }(),
     1025, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, WarnAboutNamesCountsFor, ::testing::ValuesIn(kCountsCases),
                         ByLabel());

TEST(WarnAboutNamesCounts, ShowsAThousandNamesAKindAndCountsTheRest) {
  std::vector<std::string> vstrNames;
  for (int i = 0; i < 1500; ++i) {
    vstrNames.push_back("Loud_" + std::to_string(i) + ".ogg");
    vstrNames.push_back("dup_" + std::to_string(i) + ".ogg");
    vstrNames.push_back("dup_" + std::to_string(i));
    vstrNames.push_back("._dup_" + std::to_string(i) + ".ogg");
  }
  const std::string strText = warnAboutNames(packEntryNames(vstrNames), Copies()).strText;
  // Four warnings, each of its headline, two lines of advice, a thousand names
  // and the count of the rest.
  EXPECT_EQ(std::count(strText.begin(), strText.end(), '\n'), 4 * 1004);
  size_t cCounts = 0;
  for (size_t ich = 0; (ich = strText.find("\n  and 500 more\n", ich)) != std::string::npos; ++ich)
    ++cCounts;
  EXPECT_EQ(cCounts, 4u);
  EXPECT_NE(strText.find("  \"dup_0\" from dup_0.ogg, dup_0\n"), std::string::npos);
  EXPECT_NE(strText.find("  dup_999   (dup_999.ogg is there: delete it if converted)\n"),
            std::string::npos);
  EXPECT_NE(strText.find("  Loud_999.ogg -> loud_999.ogg\n"), std::string::npos);
  EXPECT_EQ(strText.find("Loud_1000.ogg"), std::string::npos);
  EXPECT_EQ(strText.find("dup_1000"), std::string::npos);
}

}  // namespace
