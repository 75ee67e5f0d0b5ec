/*
 * Compares the exact text of the layout notes for made-up packs, without touching the file system.
 * A table pairs each layout, typed path and set of subfolders with the text expected from
 * warnAboutLayout, and a second test covers warnAboutNamespace. Expected text is written with "/"
 * and turned into the platform's form by native(), so one table serves every platform.
 */
#include "warn_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "find.h"
#include "lines.h"

namespace {

// Must stay above kLayoutCases: objects at namespace scope in one file are initialised in order,
// and building that table calls native(), which reads this string.
const std::string kstrSep(1, kszPathSeparators[0]);

// A path of the platform from parts joined by "/"; the name of a sound in
// sounds.json, "custom/<name>", keeps its "/".
std::string native(std::string str) {
  for (char& ch : str) {
    if (ch == '/')
      ch = kszPathSeparators[0];
  }
  // After the loop the sound's name has the platform's separator too, so it is searched for in
  // that form and put back. Only the first one is restored, so a text may hold the name once.
  // Where the separator is "/", nothing changes.
  const std::string strSoundName = "custom" + kstrSep + "<name>";
  const size_t ich = str.find(strSoundName);
  if (ich != std::string::npos)
    str.replace(ich, strSoundName.size(), "custom/<name>");
  return str;
}

// A working directory at assets/minecraft with every folder rightly named. strNamespace stays
// empty, which warnAboutLayout does not read; the namespace test sets it.
PackLayout inPack(bool fListedIsCustom) {
  PackLayout layout;
  layout.strWorking = native("/maps/pack/assets/minecraft");
  layout.fInPack = true;
  layout.strCustom = native("/maps/pack/assets/minecraft/sounds/custom/");
  layout.fListedIsCustom = fListedIsCustom;
  return layout;
}

// fInPack keeps its default of false, and with strWorking set this is the state that asks for
// sounds.json to be moved.
PackLayout outsidePack() {
  PackLayout layout;
  layout.strWorking = native("/maps/sounds");
  return layout;
}

// Subfolders sub0 to sub<n-1>, each holding as many sound files as its number.
std::vector<Subfolder> numbered(int cNames) {
  std::vector<Subfolder> v;
  // The numbers from 0 up reach each wording of a count: "no sound file" for sub0, "1 sound file"
  // for sub1, the plural from sub2 on.
  for (int i = 0; i < cNames; ++i)
    v.push_back({"sub" + std::to_string(i), static_cast<size_t>(i)});
  return v;
}

// The members up to cSubfolders are the arguments of warnAboutLayout, in its order. Paths in them
// are made native where the table is built; strExpected is not, as the test converts it.
// cSubfolders may be more than vSubfolders holds, for folders that were met but not named.
struct LayoutCase {
  const char* szLabel;
  PackLayout layout;
  std::string strTyped;
  bool fListedAny;
  std::vector<Subfolder> vSubfolders;
  size_t cSubfolders;
  std::string strExpected;
};

class WarnAboutLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WarnAboutLayout, SaysWhereTheGameWillLookOnlyWhenItIsElsewhere) {
  const LayoutCase& c = GetParam();
  const std::string strText =
      warnAboutLayout(c.layout, c.strTyped, c.fListedAny, c.vSubfolders, c.cSubfolders);
  // The whole text is compared, so a note that should not be there fails the case as well as a
  // wrong word.
  EXPECT_EQ(strText, native(c.strExpected));
  // The paths in the table are short, so here even the lines that hold them must fit in 79
  // columns.
  for (const std::string& strLine : linesOf(strText))
    EXPECT_LE(strLine.size(), 79u) << strLine;
}

// Most cases change one fact from a pack that is right, so a failure points at one branch. Where a
// case expects no text although subfolders are given, the reason differs: nothing was listed, the
// subfolders are empty, or the typed path has no final separator.
const LayoutCase kLayoutCases[] = {
    {"the pack's own sound folder listed from assets/<namespace>: nothing to say",
     inPack(true),
     native("sounds/custom/"),
     true,
     {},
     0,
     ""},
    {"another folder listed from assets/<namespace>: where the game looks",
     inPack(false),
     native("/maps/sounds/"),
     true,
     {},
     0,
     "Note: the game will look for these sounds in another folder.\n"
     "It looks for custom/<name> in assets/minecraft/sounds/custom of the pack,\n"
     "whatever the namespace. Move the sound files into:\n"
     "  /maps/pack/assets/minecraft/sounds/custom/\n"},
    {"a working directory outside a pack: where sounds.json must go",
     outsidePack(),
     native("/maps/pack/assets/minecraft/sounds/custom/"),
     true,
     {},
     0,
     "Note: the game reads sounds.json only in assets/<namespace> of a pack.\n"
     "Move it into assets/minecraft of the pack (the folder that holds\n"
     "pack.mcmeta and assets), or start Kestrimo from there. It is now in:\n"
     "  /maps/sounds\n"},
    {"folders of the pack to rename, the deepest first, before what else the layout tells",
     [] {
       // A lambda called on the spot, since a row of the table needs the finished layout as one
       // expression.
       PackLayout layout = inPack(false);
       // Given from the root down, as PackLayout asks, and expected in reverse. Were Assets
       // renamed first, the path shown for "My Maps" inside it would no longer exist.
       layout.vRenames = {{native("/maps/pack/Assets"), "assets"},
                          {native("/maps/pack/Assets/My Maps"), "my_maps"}};
       return layout;
     }(),
     native("/maps/sounds/"),
     true,
     {},
     0,
     "Warning: the game will not find these folders of the pack.\n"
     "It takes their names exactly, capitals apart from small letters, on\n"
     "every system and in a zip, and a namespace only of a-z, 0-9, _, - and\n"
     ". (dot). Rename each folder as shown:\n"
     "  /maps/pack/Assets/My Maps -> my_maps\n"
     "  /maps/pack/Assets -> assets\n"
     "Note: the game will look for these sounds in another folder.\n"
     "It looks for custom/<name> in assets/minecraft/sounds/custom of the pack,\n"
     "whatever the namespace. Move the sound files into:\n"
     "  /maps/pack/assets/minecraft/sounds/custom/\n"},
    {"a working directory that could not be told: nothing to say",
     PackLayout(),
     native("sounds/"),
     true,
     {},
     0,
     ""},
    {"nothing listed: the typed path's warning comes first",
     outsidePack(),
     native("sounds/"),
     false,
     {{"ambient"}},
     1,
     ""},
    {"subfolders of the listed folder, ten named and the rest counted", inPack(true),
     native("sounds/custom/"), true, numbered(10), 12,
     "Note: the game will find no sound in these subfolders.\n"
     "sounds.json names only the files of the folder itself. Move the sounds\n"
     "out of each subfolder into the folder, and run Kestrimo again:\n"
     "  sub0/   (no sound file)\n  sub1/   (1 sound file)\n  sub2/   (2 sound files)\n"
     "  sub3/   (3 sound files)\n  sub4/   (4 sound files)\n  sub5/   (5 sound files)\n"
     "  sub6/   (6 sound files)\n  sub7/   (7 sound files)\n  sub8/   (8 sound files)\n"
     "  sub9/   (9 sound files)\n"
     "  and 2 more\n"},
    {"subfolders at every depth, and one that could not be read",
     inPack(true),
     native("sounds/custom/"),
     true,
     {{native("extras"), 2},
      {native("extras/old"), 1},
      {native("extras/old/deeper"), 40},
      {native("locked"), 0, false}},
     4,
     "Note: the game will find no sound in these subfolders.\n"
     "sounds.json names only the files of the folder itself. Move the sounds\n"
     "out of each subfolder into the folder, and run Kestrimo again:\n"
     "  extras/   (2 sound files)\n"
     "  extras/old/   (1 sound file)\n"
     "  extras/old/deeper/   (40 sound files)\n"
     "  locked/   (could not be read)\n"},
    {"subfolders of the working directory listed by an empty line",
     inPack(true),
     "",
     true,
     {{"music", 3}},
     1,
     "Note: the game will find no sound in these subfolders.\n"
     "sounds.json names only the files of the folder itself. Move the sounds\n"
     "out of each subfolder into the folder, and run Kestrimo again:\n"
     "  music/   (3 sound files)\n"},
    {"subfolders that hold no sound file, at any depth: nothing to move",
     inPack(true),
     native("sounds/custom/"),
     true,
     {{native("extras")}, {native("extras/old")}},
     2,
     ""},
    {"subfolders beside a path without its final separator are none of its own",
     inPack(true),
     native("sounds/custom/r"),
     true,
     {{"rain_folder"}},
     1,
     ""},
};
// Each row runs as a test of its own, so one that fails does not hide the others.
INSTANTIATE_TEST_SUITE_P(Cases, WarnAboutLayout, ::testing::ValuesIn(kLayoutCases), ByLabel());

// The note names the namespace once, with the first listed sound that the game
// takes; nothing is said of minecraft, of a namespace the game refuses, or
// outside a pack.
TEST(WarnAboutNamespace, ShowsOnePlaysoundOfTheNamespace) {
  // The layout keeps its working directory in assets/minecraft; that does not matter here, since
  // the note is made from strNamespace.
  PackLayout layout = inPack(true);
  layout.strNamespace = "my_maps";
  // The length is needed because the names are separated by null characters, at which a plain C
  // string would end. It counts them: 15 + 9 + 9 = 33.
  const std::string strNames = std::string("Door Creak.ogg\0bell.ogg\0wind.ogg\0", 33);
  const PackedNames mszNames = strNames;
  // "Door Creak.ogg" comes first but has capitals and a space, so the command takes "bell", and
  // "wind" after it is not used.
  EXPECT_EQ(warnAboutNamespace(layout, mszNames),
            "Note: the game names these sounds after the namespace, not minecraft:.\n"
            "sounds.json is in assets" +
                kstrSep +
                "my_maps, so each sound is my_maps:<name>.\n"
                "Play one in the game with:\n"
                "  /playsound my_maps:bell master @s\n");
  // "minecraft" needs no note, as sounds are named after it by default. The other two have
  // capitals, and one a space, so they are no namespace names.
  for (const char* szNamespace : {"minecraft", "My Maps", "Maps"}) {
    layout.strNamespace = szNamespace;
    EXPECT_EQ(warnAboutNamespace(layout, mszNames), "") << szNamespace;
  }
  // Set back to a name that does get a note, so that the empty list of names is the one reason for
  // silence in the last check.
  layout.strNamespace = "my_maps";
  EXPECT_EQ(warnAboutNamespace(outsidePack(), mszNames), "");
  EXPECT_EQ(warnAboutNamespace(layout, PackedNames()), "");
}

}  // namespace
