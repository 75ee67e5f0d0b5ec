// The whole program, started as a map maker starts it: a typed line on its
// standard input, in a working directory of its own. The program to run is the
// first argument; the platform decides line ends, separators and exit statuses.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "dialogue.h"
#include "file_identity.h"
#include "folder.h"
#include "lines.h"
#include "ogg_pages.h"
#include "run_program.h"
#include "warn_summary.h"
#include "wav_bytes.h"
#include "zip_bytes.h"

std::string g_strProgram;
const std::string kstrWelcome =
    "Welcome to Orvandel's Kestrimo for Map Makers!\n"
    "Input the folder path of the directory where your sound files are stored.\n"
    "E.g. C:\\Users\\Pellory\\Documents\\Minecraft\\Sounds\\\n"
    "\n";
const std::string kstrEarlierFile = "earlier run\n";
// The start of a mono Ogg Vorbis file, all that the program reads of one.
const std::string kstrMonoVorbis = vorbisFile();

namespace {

// What standard error says after a run that kept the earlier sounds.json.
// The way back is the platform's: Windows renames over no file.
const std::string kstrBackupNote =
    "Note: the earlier sounds.json was kept as sounds.json.bak.\n"
    "If that was the file you wanted, put it back now, before the next run\n"
    "that changes sounds.json replaces it:\n" +
    std::string(std::string(kszLineEnd) == "\r\n"
                    ? "  del sounds.json\n  ren sounds.json.bak sounds.json\n"
                    : "  mv sounds.json.bak sounds.json\n");

const std::string kstrClosing =
    "\n"
    "File created!\n"
    "Look for \"sounds.json\" in the folder where this program is located.\n"
    "Thanks for using Orvandel's Kestrimo!\n"
    "Good luck with your map!\n"
    "\n";

std::string block(const std::string& strKey) {
  return "    \"" + strKey + "\": {\n    \"sounds\": [\n      \"custom/" + strKey +
         "\"\n    ]\n  }";
}

// The document for the keys in this order: "{", the blocks with a comma behind
// all but the last, "}", each line ended.
std::string document(const std::vector<std::string>& vstrKeys) {
  std::string str = "{\n";
  for (size_t i = 0; i < vstrKeys.size(); ++i)
    str += block(vstrKeys[i]) + (i + 1 < vstrKeys.size() ? ",\n" : "\n");
  return lines(str + "}\n");
}

// A listing's order is the platform's, so documents are compared with their
// blocks put in order. Each block keeps its exact bytes; a document whose frame,
// blocks or commas are off is kept as it is, and so compares unequal.
std::string withBlocksInOrder(const std::string& strDoc) {
  const std::string strLe = kszLineEnd;
  std::vector<std::string> vstrLines;
  size_t ich = 0;
  for (size_t ichEnd; (ichEnd = strDoc.find(strLe, ich)) != std::string::npos;
       ich = ichEnd + strLe.size())
    vstrLines.push_back(strDoc.substr(ich, ichEnd - ich));
  const size_t cBlocks = vstrLines.size() < 2 ? 0 : (vstrLines.size() - 2) / 5;
  if (ich != strDoc.size() || vstrLines.size() != 2 + 5 * cBlocks || vstrLines.front() != "{" ||
      vstrLines.back() != "}")
    return "malformed: " + strDoc;
  std::vector<std::string> vstrBlocks;
  for (size_t iBlock = 0; iBlock < cBlocks; ++iBlock) {
    const auto itFirst = vstrLines.begin() + static_cast<std::ptrdiff_t>(1 + 5 * iBlock);
    if (itFirst[4] != (iBlock + 1 == cBlocks ? "  }" : "  },"))
      return "malformed: " + strDoc;
    std::string strBlock;
    for (auto it = itFirst; it != itFirst + 4; ++it)
      strBlock += *it + strLe;
    vstrBlocks.push_back(strBlock);
  }
  std::sort(vstrBlocks.begin(), vstrBlocks.end());
  std::string strOut;
  for (const std::string& strBlock : vstrBlocks)
    strOut += strBlock + "  }" + strLe;
  return strOut;
}

// One run of the program and what it must show and leave. A case reads as what
// it checks: dialogue("label", prepare) is a run that succeeds with the closing
// text and writes no file it is not told of; each setter adds one expectation.
struct Case {
  const char* szLabel;
  // Lays out the working directory; returns the line to type.
  std::function<std::string(const fs::path& pathHere)> fnPrepare;
  std::string strExpectedOutput;  // without the pause prompt, which is the platform's
  int iExpectedStatus = 0;
  std::string strExpectedFile;  // the bytes of sounds.json afterwards; empty: no such file
  // A piece of each line that begins with "Warning: " on standard error, one for
  // each such line, in order.
  std::vector<std::string> vstrWarnings;
  long cbFileSizeLimit = 0;
  // A piece of standard error beyond the warnings, made from the working directory.
  std::function<std::string(const fs::path& pathHere)> fnExpectedNote;
  std::string strExpectedBackup;   // the bytes of sounds.json.bak; empty: not looked at
  std::string strExpectedSummary;  // the last lines of standard error; empty: not looked at

  // sounds.json afterwards holds these bytes.
  Case& writes(const std::string& strFile) {
    strExpectedFile = strFile;
    return *this;
  }
  // The run ends with this error line instead of the closing text, and a
  // failure status.
  Case& failsWith(const std::string& strErrorLine) {
    strExpectedOutput = kstrWelcome + strErrorLine;
    iExpectedStatus = kExitFailure;
    return *this;
  }
  // sounds.json is the earlier run's, as it was.
  Case& keepsEarlierFile() {
    strExpectedFile = kstrEarlierFile;
    return *this;
  }
  Case& warns(std::vector<std::string> vstr) {
    vstrWarnings = std::move(vstr);
    return *this;
  }
  Case& notes(std::function<std::string(const fs::path& pathHere)> fn) {
    fnExpectedNote = std::move(fn);
    return *this;
  }
  Case& keepsBackup(const std::string& strBackup) {
    strExpectedBackup = strBackup;
    return *this;
  }
  // Standard error ends with this closing summary, in view when the run ends.
  Case& sumsUp(const std::string& strSummary) {
    strExpectedSummary = strSummary;
    return *this;
  }
  // The program may write at most this many bytes into a file.
  Case& limitsFileSize(long cb) {
    cbFileSizeLimit = cb;
    return *this;
  }
};

Case dialogue(const char* szLabel, std::function<std::string(const fs::path& pathHere)> fnPrepare) {
  Case c;
  c.szLabel = szLabel;
  c.fnPrepare = std::move(fnPrepare);
  c.strExpectedOutput = kstrWelcome + kstrClosing;
  return c;
}

// A sound folder under the working directory, as a map maker's might be.
fs::path makeSoundFolder(const fs::path& pathHere) {
  const fs::path path = makeSoundsIn(
      pathHere / "Sounds", {"rain.ogg", "thunder.ogg", "Crow.OGG", "notes.txt", ".hidden.ogg"});
  makeSoundsIn(path / "ambient", {"wind.ogg"});
  makeSoundsIn(pathHere, {"Soundscape.ogg"});
  return path;
}

// A folder under the working directory holding these sound files, named in UTF-8.
fs::path makeFolderOf(const fs::path& pathHere, const std::vector<std::string>& vstrNames) {
  return makeSoundsIn(pathHere / "Hostile", vstrNames);
}

// The line that renames a file of the folder whose name ends in a dot or a
// space: as shown on POSIX; on Windows, whose Explorer and cmd cannot name it,
// cmd's ren of its full path behind "\\?\".
std::string trailingRenameLine(const fs::path& pathFolder, const std::string& strName,
                               const std::string& strNew) {
  if (std::string(kszLineEnd) == "\r\n")
    return "  ren \"\\\\?\\" + (pathFolder / fs::u8path(strName)).u8string() + "\" " + strNew +
           "\n";
  return "  \"" + strName + "\" -> " + strNew + "\n";
}

// Letters beyond ASCII, and beyond any one ANSI code page of Windows.
const std::vector<std::string> vstrUnicodeNames = {
    "caf\xc3\xa9.ogg", "\xd0\xb6\xd0\xb0\xd1\x80.ogg", "\xd0\xb4\xd1\x8b\xd0\xbc.ogg",
    "\xc5\x82za.ogg", "rain.ogg"};
const std::vector<std::string> vstrUnicodeKeys = {"caf\xc3\xa9", "\xd0\xb6\xd0\xb0\xd1\x80",
                                                  "\xd0\xb4\xd1\x8b\xd0\xbc", "\xc5\x82za", "rain"};

std::vector<std::string> numberedNames(int cNames, const std::string& strSuffix) {
  std::vector<std::string> vstrNames;
  for (int i = 0; i < cNames; ++i)
    vstrNames.push_back("sound_" + std::to_string(i) + strSuffix);
  return vstrNames;
}

const std::string kstrSummaryDrop1 =
    "Summary: the game will drop the whole sounds.json, for 1 name.\n";
const std::string kstrSummaryRead = "Summary: the game will read sounds.json.\n";
const std::string kstrSummaryEnd = "The details are above.\n";

std::vector<Case> cases() {
  const std::vector<std::string> vstrSoundKeys = {".hidden", "Crow.OGG", "notes.txt", "rain",
                                                  "thunder"};
  return {
      dialogue("typed folder ending with a separator lists its files",
               [](const fs::path& p) { return withSeparator(makeSoundFolder(p)) + "\n"; })
          .writes(document(vstrSoundKeys))
          .warns({"Crow.OGG -> crow.ogg", "notes.txt -> notes.ogg"}),
      dialogue("without the separator the files beside the folder that begin with its name are "
               "listed",
               [](const fs::path& p) { return makeSoundFolder(p).string() + "\n"; })
          .writes(document({"Soundscape"}))
          .warns({"Soundscape.ogg -> soundscape.ogg", "names the files beside the folder"}),
      dialogue("input that ends without a line end is the whole path",
               [](const fs::path& p) { return withSeparator(makeSoundFolder(p)); })
          .writes(document(vstrSoundKeys))
          .warns({"Crow.OGG -> crow.ogg", "notes.txt -> notes.ogg"}),
      dialogue("quotes around the path match nothing",
               [](const fs::path& p) { return "\"" + withSeparator(makeSoundFolder(p)) + "\"\n"; })
          .writes(document({}))
          .warns({"The path is in quotes"})
          .sumsUp("Summary: sounds.json holds no sound.\n" + kstrSummaryEnd),
      dialogue("a leading space stays part of the path",
               [](const fs::path& p) { return " " + withSeparator(makeSoundFolder(p)) + "\n"; })
          .writes(document({}))
          .warns({"spaces or tabs"}),
      dialogue("missing folder gives the empty document",
               [](const fs::path& p) { return withSeparator(p / "Nowhere") + "\n"; })
          .writes(document({}))
          .warns({"does not exist"}),
      dialogue(
          "closed input lists the working directory, with an earlier sounds.json but not the new "
          "one",
          [](const fs::path& p) {
            writeFile(p / "here.ogg", kstrMonoVorbis);
            writeFile(p / "sounds.json", kstrEarlierFile);
            return std::string();
          })
          .writes(document({"here", "sounds.json"}))
          .warns({"sounds.json   (an earlier run's: take it out)"})
          .sumsUp(kstrSummaryRead + "It will not play 1 file.\n" + kstrSummaryEnd),
      dialogue("names of 255 bytes, the most a file system allows",
               [](const fs::path& p) {
                 return withSeparator(makeFolderOf(
                            p, {std::string(251, 'a') + ".ogg", std::string(255, 'b')})) +
                        "\n";
               })
          .writes(document({std::string(251, 'a'), std::string(255, 'b')}))
          .warns({"do not end in .ogg"}),
      dialogue("names of dots and ogg only",
               [](const fs::path& p) {
                 return withSeparator(
                            makeFolderOf(p, {"...ogg", ".ogg.ogg", "..oggogg", "x.oggg"})) +
                        "\n";
               })
          .writes(document({"..", "", "", "xg"}))
          .warns({".ogg.ogg -> sound_", "..oggogg -> sound_", "\"\" from "}),
      dialogue("a folder of 10,000 files",
               [](const fs::path& p) {
                 return withSeparator(makeFolderOf(p, numberedNames(10000, ".ogg"))) + "\n";
               })
          .writes(document(numberedNames(10000, ""))),
      // Windows matches "?" as its own rules say, so the megabyte is no wildcard.
      dialogue("a typed line of a megabyte lists nothing",
               [](const fs::path& p) {
                 return withSeparator(makeSoundFolder(p)) + std::string(1 << 20, 'x') + "\n";
               })
          .writes(document({}))
          .warns({"too long"}),
      dialogue("a folder named sounds.json cannot be opened",
               [](const fs::path& p) {
                 fs::create_directory(p / "sounds.json");
                 return withSeparator(makeSoundFolder(p)) + "\n";
               })
          .failsWith("Error opening file for output\n"),
      dialogue("a failed write keeps the earlier file and the earlier backup",
               [](const fs::path& p) {
                 writeFile(p / "sounds.json", kstrEarlierFile);
                 writeFile(p / "sounds.json.bak", "edited by hand\n");
                 const fs::path pathMany = p / "Many";
                 fs::create_directory(pathMany);
                 for (int i = 0; i < 100; ++i)
                   writeFile(pathMany / ("sound_" + std::to_string(i) + ".ogg"), kstrMonoVorbis);
                 return withSeparator(pathMany) + "\n";
               })
          .limitsFileSize(4096)
          .failsWith("Error writing file for output\n")
          .keepsEarlierFile()
          .keepsBackup("edited by hand\n"),
      dialogue(
          "names beyond ASCII are written as UTF-8, each its own key",
          [](const fs::path& p) { return withSeparator(makeFolderOf(p, vstrUnicodeNames)) + "\n"; })
          .writes(document(vstrUnicodeKeys))
          .warns({"caf\xc3\xa9.ogg -> cafe.ogg"}),
      // The same names on every platform: a letter of two bytes is one character.
      dialogue("a question mark in the typed pattern takes one letter, beyond ASCII too",
               [](const fs::path& p) {
                 return withSeparator(makeFolderOf(p, {"caf\xc3\xa9.ogg", "cafe.ogg", "caf.ogg",
                                                       "cafes.ogg", "caf\xc3\xa9s.ogg"})) +
                        "caf?.ogg\n";
               })
          .writes(document({"caf\xc3\xa9", "cafe"}))
          .warns({"caf\xc3\xa9.ogg -> cafe_2.ogg   (cafe.ogg is taken)"}),
      dialogue("names the game refuses or will not find, and keys written twice",
               [](const fs::path& p) {
                 return withSeparator(
                            makeFolderOf(p, {"Ambient Rain.ogg", "Thumbs.db", "desktop.ini",
                                             "a.ogg", "a", "my.oggfile.ogg", "rain.OGG"})) +
                        "\n";
               })
          .writes(document(
              {"Ambient Rain", "Thumbs.db", "a", "a", "desktop.ini", "myfile", "rain.OGG"}))
          .warns({"Ambient Rain.ogg -> ambient_rain.ogg", "my.oggfile.ogg -> my_oggfile.ogg",
                  "a   (a.ogg is there", "Thumbs.db", "\"a\" from a"}),
      // Downloaded names, renamed so that they read as names; names in another
      // script are told apart by their numbers.
      dialogue("renames read well, and names without a Latin letter are numbered",
               [](const fs::path& p) {
                 return withSeparator(makeFolderOf(
                            p, {"Freezing Point Music (1).ogg", "Robot Voice - Victory.ogg",
                                "\xe9\x9b\xa8.ogg", "\xe9\xa2\xa8.ogg"})) +
                        "\n";
               })
          .writes(document({"Freezing Point Music (1)", "Robot Voice - Victory", "\xe9\x9b\xa8",
                            "\xe9\xa2\xa8"}))
          .warns({"Freezing Point Music (1).ogg -> freezing_point_music_1.ogg"})
          .notes([](const fs::path&) {
            return "\n  Robot Voice - Victory.ogg -> robot_voice-victory.ogg\n";
          }),
      dialogue("a name without a Latin letter is numbered, past a number that is taken",
               [](const fs::path& p) {
                 return withSeparator(makeFolderOf(p, {"\xe9\x9b\xa8.ogg", "sound_1.ogg"})) + "\n";
               })
          .writes(document({"\xe9\x9b\xa8", "sound_1"}))
          .warns({"  \xe9\x9b\xa8.ogg -> sound_2.ogg"}),
      // The length is the last page's granule position over the rate.
      dialogue("stereo music of 30 s or more is told apart from stereo effects",
               [](const fs::path& p) {
                 const fs::path path = makeFolderOf(p, {});
                 writeFile(path / "theme.ogg", vorbisFile(2, 44100, 44100 * 95));
                 writeFile(path / "step.ogg", vorbisFile(2, 22050, 22050 * 29 + 22049));
                 writeFile(path / "rain.ogg", vorbisFile(1, 44100, 44100 * 300));
                 return withSeparator(path) + "\n";
               })
          .writes(document({"rain", "step", "theme"}))
          .notes([](const fs::path&) {
            return "Make a sound mono to place it in the world:\n"
                   "  step.ogg\n"
                   "Note: these stereo sounds (30 s or more) play at the listener, as music "
                   "should.\n"
                   "Keep music and ambience stereo; only a sound placed in the world wants "
                   "mono:\n"
                   "  theme.ogg\n";
          }),
      // Windows shows neither; the key keeps it, so the game does not find the
      // sound, or drops the whole file for the space.
      dialogue("a dot or a space after .ogg is shown and renamed away",
               [](const fs::path& p) {
                 return withSeparator(makeFolderOf(p, {"rain.ogg.", "wind.ogg "})) + "\n";
               })
          .writes(document({"rain.", "wind "}))
          .warns({std::string(kszLineEnd) == "\r\n" ? "\\Hostile\\wind.ogg \" wind.ogg"
                                                    : "  \"wind.ogg \" -> wind.ogg"})
          .notes([](const fs::path& p) {
            return "\n" + trailingRenameLine(p / "Hostile", "rain.ogg.", "rain.ogg");
          }),
      dialogue("a warning shows a thousand names and counts the rest",
               [](const fs::path& p) {
                 return withSeparator(makeFolderOf(p, numberedNames(1025, ".OGG"))) + "\n";
               })
          .writes(document(numberedNames(1025, ".OGG")))
          .warns({"and 25 more"})
          .sumsUp("Summary: the game will drop the whole sounds.json, for 1025 names.\n" +
                  kstrSummaryEnd),
      // Whichever warning names a file, its key drops the whole file.
      dialogue("a file to convert whose name the game refuses drops the whole file",
               [](const fs::path& p) {
                 return withSeparator(makeFolderOf(p, {"Door Creak.wav", "rain.ogg"})) + "\n";
               })
          .writes(document({"Door Creak.wav", "rain"}))
          .warns({"Door Creak.wav -> door_creak.ogg"})
          .sumsUp(kstrSummaryDrop1 + "Besides, it will not play 1 file.\n" + kstrSummaryEnd),
      // A file to rename is judged by its content in the same run: what else to
      // do is on its line, its stereo in the note; what is no sound goes.
      dialogue("a file to rename is judged by its content, and what is no sound goes",
               [](const fs::path& p) {
                 const fs::path path = makeFolderOf(p, {});
                 writeFile(path / "Stereo Wind.ogg", vorbisFile(2));
                 writeFile(path / "Broken Door.ogg", std::string("ID3\x04\0\0\0\0\0\x10", 10));
                 writeFile(path / "Surround Rain.ogg", vorbisFile(6));
                 writeFile(path / "LICENSE.txt", "Free to use in any map.\n");
                 writeFile(path / "Sounds.zip", zipOf({"rain.ogg", "Door Creak.wav"}));
                 return withSeparator(path) + "\n";
               })
          .writes(document(
              {"Broken Door", "LICENSE.txt", "Sounds.zip", "Stereo Wind", "Surround Rain"}))
          .warns({"  Broken Door.ogg   (MP3: export it as Ogg Vorbis under broken_door.ogg, then "
                  "delete it)",
                  "  LICENSE.txt   (not a sound: take it out of the folder)"})
          .notes([](const fs::path&) {
            return "  Stereo Wind.ogg -> stereo_wind.ogg\n"
                   "  Surround Rain.ogg -> surround_rain.ogg   (6 channels: mix it down to mono, "
                   "or stereo for music)\n"
                   "Warning: the game cannot play these files: their names do not end in .ogg.\n"
                   "The game plays only Ogg Vorbis files. Convert each to one under the name\n"
                   "shown, then delete the original or move it out of the folder:\n"
                   "  LICENSE.txt   (not a sound: take it out of the folder)\n"
                   "  Sounds.zip   (a zip: unpack its sounds into the folder, then take it out: "
                   "rain.ogg, Door Creak.wav)\n"
                   "Note: the game plays these sounds at the listener, at the same loudness\n"
                   "wherever the player stands. Make a sound mono to place it in the world:\n"
                   "  Stereo Wind.ogg\n";
          })
          .sumsUp("Summary: the game will drop the whole sounds.json, for 5 names.\n"
                  "Besides, it will not play 4 files.\n" +
                  kstrSummaryEnd),
      // The length tells a WAV converted already from another sound of the
      // same name, which keeps a name of its own.
      dialogue("a file to convert beside its .ogg goes only if they are the same sound",
               [](const fs::path& p) {
                 const fs::path path = makeFolderOf(p, {});
                 writeFile(path / "Splash.wav", wavFile(22050, 1, 22050));
                 writeFile(path / "splash.ogg", vorbisFile(1, 44100, 44100 + 2000));
                 writeFile(path / "Thunder.wav", wavFile(44100, 2, 44100 * 3));
                 writeFile(path / "thunder.ogg", vorbisFile(1, 44100, 44100));
                 return withSeparator(path) + "\n";
               })
          .writes(document({"Splash.wav", "Thunder.wav", "splash", "thunder"}))
          .warns({"  Splash.wav   (splash.ogg is there: delete it if converted)\n"
                  "  Thunder.wav -> thunder_2.ogg   (thunder.ogg is another sound)\n"}),
      dialogue("the how-to text unpacked among the sounds drops the whole file",
               [](const fs::path& p) {
                 const fs::path path = makeFolderOf(p, {"rain.ogg"});
                 writeFile(path / kszHowToName, "How to use Kestrimo\n");
                 return withSeparator(path) + "\n";
               })
          .writes(document({kszHowToName, "rain"}))
          .warns({std::string(kszHowToName) + "   (came with Kestrimo"})
          .sumsUp(kstrSummaryDrop1 + "Besides, it will not play 1 file.\n" + kstrSummaryEnd),
      dialogue("a folder typed without its final separator",
               [](const fs::path& p) { return makeFolderOf(p, {"rain.ogg"}).string() + "\n"; })
          .writes(document({}))
          .warns({"lacks the final"}),
      dialogue("a folder of nothing but subfolders",
               [](const fs::path& p) {
                 const fs::path path = makeFolderOf(p, {});
                 fs::create_directory(path / "ambient");
                 return withSeparator(path) + "\n";
               })
          .writes(document({}))
          .warns({"only subfolders"}),
      // A subfolder inside a subfolder is named in the first run, not once its
      // parent is emptied.
      dialogue("subfolders at every depth are named with their sound files",
               [](const fs::path& p) {
                 const fs::path path = makeFolderOf(p, {"rain.ogg"});
                 makeSoundsIn(path / "extras", {"wind.ogg", "bell.ogg"});
                 makeSoundsIn(path / "extras" / "old", {});
                 makeSoundsIn(path / "extras" / "old" / "older", {"Door Creak.wav"});
                 return withSeparator(path) + "\n";
               })
          .writes(document({"rain"}))
          .notes([](const fs::path&) {
            const std::string strSep(1, static_cast<char>(fs::path::preferred_separator));
            return "out of each subfolder into the folder, and run Kestrimo again:\n"
                   "  extras" +
                   strSep +
                   "   (2 sound files)\n"
                   "  extras" +
                   strSep + "old" + strSep +
                   "   (no sound file)\n"
                   "  extras" +
                   strSep + "old" + strSep + "older" + strSep + "   (1 sound file)\n";
          }),
      dialogue("an earlier sounds.json of other content is kept as sounds.json.bak",
               [](const fs::path& p) {
                 writeFile(p / "sounds.json", kstrEarlierFile);
                 return withSeparator(makeFolderOf(p, {"rain.ogg"})) + "\n";
               })
          .writes(document({"rain"}))
          .notes([](const fs::path&) { return kstrBackupNote; })
          .keepsBackup(kstrEarlierFile),
      dialogue("an earlier sounds.json of the same content keeps the earlier backup",
               [](const fs::path& p) {
                 writeFile(p / "sounds.json", document({"rain"}));
                 writeFile(p / "sounds.json.bak", "edited by hand\n");
                 return withSeparator(makeFolderOf(p, {"rain.ogg"})) + "\n";
               })
          .writes(document({"rain"}))
          .keepsBackup("edited by hand\n"),
      dialogue("an open failure names the file it could not open",
               [](const fs::path& p) {
                 fs::create_directory(p / "sounds.json");
                 return withSeparator(makeFolderOf(p, {"rain.ogg"})) + "\n";
               })
          .failsWith("Error opening file for output\n")
          .notes(
              [](const fs::path& p) { return "Note: " + (p / "sounds.json").u8string() + ": "; }),
      dialogue("a byte-order mark before the typed path is no part of it",
               [](const fs::path& p) {
                 const fs::path path = p / fs::u8path("Caf\xc3\xa9 sounds");
                 fs::create_directory(path);
                 writeFile(path / "rain.ogg", kstrMonoVorbis);
                 return "\xef\xbb\xbf" + path.u8string() +
                        static_cast<char>(fs::path::preferred_separator) + "\n";
               })
          .writes(document({"rain"})),
      dialogue("a path in UTF-8 without a byte-order mark is read as UTF-8",
               [](const fs::path& p) {
                 const fs::path path = p / fs::u8path("Caf\xc3\xa9 sounds");
                 fs::create_directory(path);
                 writeFile(path / "rain.ogg", kstrMonoVorbis);
                 return path.u8string() + static_cast<char>(fs::path::preferred_separator) + "\n";
               })
          .writes(document({"rain"})),
  };
}

// The warnings on standard error, each from its line that begins with
// "Warning: " to the next one.
std::vector<std::string> warnings(const std::string& strErrorOutput) {
  std::vector<std::string> vstrWarnings;
  for (const std::string& strLine : linesOf(strErrorOutput)) {
    if (strLine.rfind("Summary: ", 0) == 0)  // the closing block, after every warning
      break;
    if (strLine.rfind("Warning: ", 0) == 0)
      vstrWarnings.push_back(strLine);
    else if (!vstrWarnings.empty())
      vstrWarnings.back() += "\n" + strLine;
  }
  return vstrWarnings;
}

// Standard error without the note that a run outside a resource pack gives
// (the working directory of a test is no assets/<namespace> of a pack).
std::string withoutPackNote(const std::string& strErrors) {
  std::string strOut;
  bool fInNote = false;
  for (const std::string& strLine : linesOf(strErrors)) {
    if (strLine.rfind("Note: ", 0) == 0 || strLine.rfind("Warning: ", 0) == 0 ||
        strLine.rfind("Summary: ", 0) == 0)
      fInNote = strLine.rfind("Note: the game reads sounds.json only in assets", 0) == 0;
    if (!fInNote)
      strOut += strLine + "\n";
  }
  return strOut;
}

const std::string kstrLookHere =
    "Look for \"sounds.json\" in the folder where this program is located.\n";

// The closing text as a run in that working directory shows it, away from the
// program's folder: the "Look for" line names the folder.
std::string awayFrom(const std::string& strOutput, const fs::path& pathHere) {
  const size_t ich = strOutput.find(kstrLookHere);
  if (ich == std::string::npos)
    return strOutput;
  return strOutput.substr(0, ich) + "Look for \"sounds.json\" in " + pathHere.u8string() + ".\n" +
         strOutput.substr(ich + kstrLookHere.size());
}

class Kestrimo : public ::testing::TestWithParam<Case> {};

TEST_P(Kestrimo, RunsTheWholeDialogue) {
  const Case& c = GetParam();
  if (c.cbFileSizeLimit > 0 && !kfCanLimitFileSize)
    GTEST_SKIP() << "the Windows build meets this case under Wine, with the limit set from outside";
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const std::string strTyped = c.fnPrepare(pathHere);
  const ProgramRun run = runProgram(g_strProgram, strTyped, pathHere, c.cbFileSizeLimit);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, c.iExpectedStatus);
  // The pause prompt is the platform's own; it must come after the closing text
  // or the error, which stay on the screen until a key is pressed.
  std::string strOutput = run.strOutput;
  const size_t ichPause = strOutput.find(kszPausePrompt);
  EXPECT_NE(ichPause, std::string::npos) << strOutput;
  strOutput = strOutput.substr(0, ichPause);
  EXPECT_EQ(strOutput, lines(awayFrom(c.strExpectedOutput, pathHere)));
  if (c.strExpectedFile.empty()) {
    EXPECT_FALSE(fs::is_regular_file(pathHere / "sounds.json"));
  } else if (c.strExpectedFile == kstrEarlierFile) {
    EXPECT_EQ(readFile(pathHere / "sounds.json"), kstrEarlierFile);
  } else {
    const std::string strFile = readFile(pathHere / "sounds.json");
    EXPECT_EQ(withBlocksInOrder(strFile), withBlocksInOrder(c.strExpectedFile));
    // What the game reads: strict JSON in UTF-8, whatever the names.
    EXPECT_TRUE(nlohmann::json::accept(strFile)) << strFile;
  }

  // Standard error: the warnings expected and no other.
  const std::string strErrors = unlines(run.strErrorOutput);
  const std::vector<std::string> vstrWarnings = warnings(strErrors);
  EXPECT_EQ(vstrWarnings.size(), c.vstrWarnings.size()) << strErrors;
  for (size_t i = 0; i < std::min(vstrWarnings.size(), c.vstrWarnings.size()); ++i)
    EXPECT_NE(vstrWarnings[i].find(c.vstrWarnings[i]), std::string::npos) << vstrWarnings[i];
  if (c.fnExpectedNote != nullptr) {
    EXPECT_NE(strErrors.find(c.fnExpectedNote(pathHere)), std::string::npos) << strErrors;
  }
  if (!c.strExpectedBackup.empty()) {
    EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), c.strExpectedBackup);
  }
  if (!c.strExpectedSummary.empty()) {
    EXPECT_GE(strErrors.size(), c.strExpectedSummary.size());
    EXPECT_EQ(strErrors.substr(strErrors.size() -
                               std::min(strErrors.size(), c.strExpectedSummary.size())),
              c.strExpectedSummary)
        << strErrors;
  }
  // However the run ended, no temporary file of the writer's is left.
  for (const std::string& strName : folderContent(pathHere))
    EXPECT_EQ(strName.find(".sounds.json."), std::string::npos) << "left behind: " << strName;
}

INSTANTIATE_TEST_SUITE_P(Cases, Kestrimo, ::testing::ValuesIn(cases()), ByLabel());

const bool kfWindows = std::string(kszLineEnd) == "\r\n";
const char kchSeparator = static_cast<char>(fs::path::preferred_separator);

// A console 80 columns wide breaks no line of the warnings, but where a path or a
// name makes it longer.
void expectEachLineFits(const std::string& strErrors, const std::string& strLongPart) {
  for (const std::string& strLine : linesOf(strErrors)) {
    if (!strLongPart.empty() && strLine.find(strLongPart) != std::string::npos)
      continue;
    EXPECT_LE(strLine.size(), 79u) << strLine;
  }
}

// A typed line that lists nothing, or not the folder meant; the warning's last
// line is what to type instead, and typed back in it lists the folder.
struct TypedCase {
  const char* szLabel;
  // The line to type, from the working directory and the sound folder in it.
  std::function<std::string(const fs::path& pathHere, const fs::path& pathSounds)> fnTyped;
  const char* szHeadline;               // the warning's first line
  std::vector<std::string> vstrWhy;     // pieces of the lines that follow it
  bool fSuggests = true;                // whether it ends with a path to type
  bool fBesideSound = false;            // a sounds.ogg beside the folder
  bool fWindowsReadsAsLineEnd = false;  // Windows takes the line as meant: no warning
};

const char kszNoSound[] = "Warning: sounds.json holds no sound.";

std::vector<TypedCase> typedCases() {
  const std::string strBom = "\xef\xbb\xbf";
  return {
      {"quotes at both ends",
       [](const fs::path&, const fs::path& s) { return "\"" + withSeparator(s) + "\""; },
       kszNoSound,
       {"The path is in quotes"}},
      {"a single quote at one end",
       [](const fs::path&, const fs::path& s) { return "'" + withSeparator(s); },
       kszNoSound,
       {"The path is in quotes"}},
      {"quotes with spaces around them and no final separator",
       [](const fs::path&, const fs::path& s) { return "  \"" + s.string() + "\" "; },
       kszNoSound,
       {"The path is in quotes", "spaces or tabs", "lacks the final"}},
      {"spaces and tabs at either end",
       [](const fs::path&, const fs::path& s) { return " \t" + withSeparator(s) + "\t "; },
       kszNoSound,
       {"spaces or tabs"}},
      {"no final separator, nothing listed",
       [](const fs::path&, const fs::path& s) { return s.string(); },
       kszNoSound,
       {"lacks the final"}},
      {"no final separator beside a file that begins with the folder's name",
       [](const fs::path&, const fs::path& s) { return s.string(); },
       "Warning: sounds.json names the files beside the folder, not those in it.",
       {"lacks the final"},
       true,
       true},
      {"a NUL byte after the folder",
       [](const fs::path&, const fs::path& s) {
         return withSeparator(s) + std::string(1, '\0') + "x";
       },
       kszNoSound,
       {"NUL byte"}},
      {"quotes around a pattern in the folder",
       [](const fs::path&, const fs::path& s) { return "\"" + withSeparator(s) + "*\""; },
       kszNoSound,
       {"The path is in quotes"}},
      {"a NUL byte before the folder is whole",
       [](const fs::path&, const fs::path& s) {
         return withSeparator(s / "Nowhere") + std::string(1, '\0') + "x";
       },
       kszNoSound,
       {"NUL byte", "does not exist"},
       false},
      {"a carriage return at the end",
       [](const fs::path&, const fs::path& s) { return withSeparator(s) + "\r"; },
       kszNoSound,
       {"carriage return (a line end written on Windows)"},
       true,
       false,
       true},
      {"the home folder as a shell would expand it",
       [](const fs::path& h, const fs::path&) {
         return typedHomeFolder(h) + kchSeparator + "sounds" + kchSeparator;
       },
       kszNoSound,
       {"does not expand "}},
      // Alone, with no separator, it is a name in the working directory, which
      // is there.
      {"the home folder alone, as a shell would expand it, is the sound folder",
       [](const fs::path&, const fs::path& s) { return typedHomeFolder(s); },
       kszNoSound,
       {"does not expand ", "lacks the final"}},
      {"everything at once",
       [strBom](const fs::path& h, const fs::path&) {
         return strBom + " \"" + typedHomeFolder(h) + kchSeparator + "sounds\" \r";
       },
       kszNoSound,
       {"quotes", "spaces or tabs", "does not expand ", "lacks the final"}},
  };
}

class KestrimoTypedPath : public ::testing::TestWithParam<TypedCase> {};

TEST_P(KestrimoTypedPath, SaysWhatIsWrongAndTheSuggestionListsTheFolder) {
  const TypedCase& c = GetParam();
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = makeSoundsIn(pathHere / "sounds", {"rain.ogg", "thunder.ogg"});
  if (c.fBesideSound)
    writeFile(pathHere / "sounds.ogg", kstrMonoVorbis);
  const std::string strListed = withBlocksInOrder(document({"rain", "thunder"}));

  const ProgramRun run = runProgram(g_strProgram, c.fnTyped(pathHere, pathSounds) + "\n", pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  const std::string strErrors = unlines(run.strErrorOutput);
  if (kfWindows && c.fWindowsReadsAsLineEnd) {
    EXPECT_EQ(withoutPackNote(strErrors), "");
    EXPECT_EQ(withBlocksInOrder(readFile(pathHere / "sounds.json")), strListed);
    return;
  }
  const std::vector<std::string> vstrWarnings = warnings(withoutPackNote(strErrors));
  ASSERT_EQ(vstrWarnings.size(), 1u) << strErrors;
  const std::vector<std::string> vstrLines = linesOf(vstrWarnings[0]);
  EXPECT_EQ(vstrLines.front(), c.szHeadline);
  for (const std::string& strWhy : c.vstrWhy)
    EXPECT_NE(vstrWarnings[0].find(strWhy), std::string::npos) << vstrWarnings[0];
  expectEachLineFits(strErrors, pathHere.u8string());
  const std::string& strLast = vstrLines.back();
  ASSERT_EQ(strLast.rfind("    ", 0) == 0, c.fSuggests) << vstrWarnings[0];
  if (c.fSuggests) {
    // Typed back in as shown, the suggestion lists the folder and warns of nothing.
    const std::string strSuggested = strLast.substr(4);
    const bool fFirstListedNothing = readFile(pathHere / "sounds.json") == lines("{\n}\n");
    const ProgramRun runAgain = runProgram(g_strProgram, strSuggested + "\n", pathHere);
    ASSERT_EQ(runAgain.strError, "");
    EXPECT_EQ(runAgain.iExitStatus, 0);
    // The only lines are the note that the first run's sounds.json was kept,
    // unless it held no sound, which is never kept.
    EXPECT_EQ(withoutPackNote(unlines(runAgain.strErrorOutput)),
              fFirstListedNothing ? "" : kstrBackupNote)
        << "typed: " << strSuggested;
    EXPECT_EQ(withBlocksInOrder(readFile(pathHere / "sounds.json")), strListed)
        << "typed: " << strSuggested;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KestrimoTypedPath, ::testing::ValuesIn(typedCases()), ByLabel());

// The "Look for" line of the closing text, from where the program was started.
struct ClosingCase {
  const char* szLabel;
  // Makes the working directory, from the temporary folder and the folder that
  // holds a copy of the program.
  std::function<fs::path(const fs::path& pathHere, const fs::path& pathProgram)> fnWorking;
  bool fProgramFolder;  // the working directory is the program's folder
};

class KestrimoClosing : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(KestrimoClosing, NamesTheFolderWhereTheFileWent) {
  const ClosingCase& c = GetParam();
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathProgram = pathHere / "program";
  fs::create_directory(pathProgram);
  const fs::path pathCopy = pathProgram / fs::path(g_strProgram).filename();
  fs::copy_file(g_strProgram, pathCopy);
  std::error_code ec;
  const fs::path pathWorking = c.fnWorking(pathHere, pathProgram);
  if (pathWorking.empty())
    GTEST_SKIP() << "this system has no such second way to the folder";
  const ProgramRun run = runProgram(pathCopy.string(), "\n", pathWorking);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  EXPECT_TRUE(fs::is_regular_file(pathWorking / "sounds.json"));
  const std::string strClosing =
      c.fProgramFolder ? kstrClosing : awayFrom(kstrClosing, pathWorking);
  const std::string strOutput = unlines(run.strOutput);
  EXPECT_EQ(strOutput.substr(0, std::min(strOutput.find(kszPausePrompt), strOutput.size())),
            kstrWelcome + strClosing);
  EXPECT_EQ(withoutPackNote(unlines(run.strErrorOutput)).find("Note:"), std::string::npos)
      << run.strErrorOutput;
}

const ClosingCase kClosingCases[] = {
    {"from the program's folder", [](const fs::path&, const fs::path& p) { return p; }, true},
    {"from another folder",
     [](const fs::path& h, const fs::path&) {
       fs::create_directory(h / "pack");
       return h / "pack";
     },
     false},
    {"from a folder of the same name elsewhere",
     [](const fs::path& h, const fs::path&) {
       fs::create_directories(h / "other" / "program");
       return h / "other" / "program";
     },
     false},
    {"through another letter case of the program's folder",
     [](const fs::path&, const fs::path& p) {
       // Only where letter case does not tell folders apart.
       return kfWindows ? p.parent_path() / "PROGRAM" : fs::path();
     },
     true},
    {"through a link to the program's folder",
     [](const fs::path& h, const fs::path& p) {
       std::error_code ec;
       fs::create_directory_symlink(p, h / "link", ec);
       return ec ? fs::path() : h / "link";
     },
     true},
};
INSTANTIATE_TEST_SUITE_P(Cases, KestrimoClosing, ::testing::ValuesIn(kClosingCases), ByLabel());

// A slip at the prompt writes a sounds.json with no sound and keeps the map
// maker's own file as the backup; the run typed right after it must not put
// the file with no sound in that backup's place. A third run, with nothing
// changed, keeps it as well. The slip is a letter missing from the folder's
// name, which lists nothing, or an Enter by mistake in the folder that holds
// sounds.json, the program and its how-to text (after a double-click), which
// lists Kestrimo's own files alone: said as a slip, and no sound either.
struct SlipCase {
  const char* szLabel;
  bool fEnterInOwnFolder;
};

const SlipCase kaSlipCases[] = {
    {"a letter missing from the folder's name", false},
    {"an Enter by mistake where the program and sounds.json are", true},
};

class KestrimoSlip : public ::testing::TestWithParam<SlipCase> {};

TEST_P(KestrimoSlip, ThenTheCorrectedRunKeepsTheHandEditedFile) {
  const SlipCase& c = GetParam();
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const std::string strEdited = "{\n  \"bell\": {\"sounds\": [\"custom/bell\"]}\n}\n";
  writeFile(pathHere / "sounds.json", strEdited);
  const fs::path pathSounds = makeFolderOf(pathHere, {"bell.ogg"});
  const std::string strTyped = withSeparator(pathSounds);
  std::string strProgram = g_strProgram;
  std::set<std::string> setLeft = {pathSounds.filename().string(), "sounds.json",
                                   "sounds.json.bak"};
  std::string strSlip = strTyped.substr(0, strTyped.size() - 2) + strTyped.back() + "\n";
  if (c.fEnterInOwnFolder) {
    const std::string strProgramName = fs::path(g_strProgram).filename().string();
    strProgram = (pathHere / strProgramName).string();
    fs::copy_file(g_strProgram, strProgram);
    writeFile(pathHere / kszHowToName, "How to use it\n");
    setLeft.insert({strProgramName, kszHowToName});
    strSlip = "\n";
  }
  const ProgramRun runSlip = runProgram(strProgram, strSlip, pathHere);
  ASSERT_EQ(runSlip.strError, "");
  EXPECT_EQ(runSlip.iExitStatus, 0);
  if (c.fEnterInOwnFolder) {
    EXPECT_NE(unlines(runSlip.strErrorOutput)
                  .find(std::string(kszNoSound) +
                        "\nThe empty line listed the working directory, which holds only "
                        "Kestrimo's\nown files"),
              std::string::npos)
        << runSlip.strErrorOutput;
  } else {
    EXPECT_EQ(readFile(pathHere / "sounds.json"), lines("{\n}\n"));
  }
  EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), strEdited);
  for (int iRun = 0; iRun < 2; ++iRun) {
    SCOPED_TRACE(iRun == 0 ? "the corrected run" : "the run after it");
    const ProgramRun run = runProgram(strProgram, strTyped + "\n", pathHere);
    ASSERT_EQ(run.strError, "");
    EXPECT_EQ(run.iExitStatus, 0);
    EXPECT_EQ(readFile(pathHere / "sounds.json"), document({"bell"}));
    EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), strEdited);
    EXPECT_EQ(unlines(run.strErrorOutput).find("Note: the earlier sounds.json was kept"),
              std::string::npos)
        << run.strErrorOutput;
  }
  EXPECT_EQ(folderContent(pathHere), setLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, KestrimoSlip, ::testing::ValuesIn(kaSlipCases), ByLabel());

// An Enter by mistake in a pack's assets/minecraft, which holds sounds.json and
// sounds/custom, lists only Kestrimo's own file and the folder of the sounds:
// the slip alone is told. Nothing is said of the own file's name, and no note
// would have the sounds moved out of sounds/custom or somewhere else.
TEST(KestrimoSlip, AnEnterInThePacksFolderTellsTheSlipAlone) {
  const TempFolder folderHere;
  const fs::path pathPack = folderHere.path() / "pack";
  const fs::path pathHere = pathPack / "assets" / "minecraft";
  fs::create_directories(pathHere / "sounds");
  writeFile(pathPack / "pack.mcmeta",
            "{\"pack\": {\"pack_format\": 15, \"description\": \"Rain\"}}\n");
  makeSoundsIn(pathHere / "sounds" / "custom", {"bell.ogg"});
  const std::string strEdited = "{\n  \"bell\": {\"sounds\": [\"custom/bell\"]}\n}\n";
  writeFile(pathHere / "sounds.json", strEdited);
  const ProgramRun run = runProgram(g_strProgram, "\n", pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  const std::string strErrors = unlines(run.strErrorOutput);
  EXPECT_NE(
      strErrors.find(std::string(kszNoSound) + "\nThe empty line listed the working directory"),
      std::string::npos)
      << strErrors;
  EXPECT_EQ(warnings(strErrors).size(), 1u) << strErrors;
  for (const char* sz : {"take it out", "subfolders", "Move the sound files"})
    EXPECT_EQ(strErrors.find(sz), std::string::npos) << sz << "\n" << strErrors;
  EXPECT_EQ(readFile(pathHere / "sounds.json.bak"), strEdited);
}

// Started with an empty line from its own folder, the program lists that
// folder: the program itself (whatever it is named), the how-to text that came
// with it, a temporary file that a stopped run left and the lock file of the
// folder's turn that a killed run left are told as Kestrimo's own, and none as
// a sound to convert.
TEST(KestrimoOwnFiles, AreToldAsItsOwnToTakeOut) {
  const TempFolder folderHere;
  const fs::path pathHere = folderHere.path() / "Sounds";
  makeSoundsIn(pathHere, {"rain.ogg"});
  const std::string strProgramName = "Kestrimo (2)" + fs::path(g_strProgram).extension().string();
  const fs::path pathCopy = pathHere / strProgramName;
  fs::copy_file(g_strProgram, pathCopy);
  writeFile(pathHere / kszHowToName, "How to use it\n");
  writeFile(pathHere / ".sounds.json.k3x9q0a7zz.tmp", "{\n");
  writeFile(pathHere / ".sounds.json.folderlock.tmp", "");
  const ProgramRun run = runProgram(pathCopy.string(), "\n", pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  const std::string strErrors = unlines(run.strErrorOutput);
  const std::vector<std::string> vstrLines = linesOf(strErrors);
  const auto hasLine = [&](const std::string& strLine) {
    return std::find(vstrLines.begin(), vstrLines.end(), strLine) != vstrLines.end();
  };
  EXPECT_TRUE(hasLine("  " + strProgramName + "   (Kestrimo itself: take it out of the folder)"))
      << strErrors;
  EXPECT_TRUE(hasLine("  " + std::string(kszHowToName) +
                      "   (came with Kestrimo: take it out of the folder)"))
      << strErrors;
  EXPECT_TRUE(
      hasLine("  .sounds.json.k3x9q0a7zz.tmp   (Kestrimo's, left by a stopped run: delete it)"))
      << strErrors;
  EXPECT_TRUE(
      hasLine("  .sounds.json.folderlock.tmp   (Kestrimo's, left by a stopped run: delete it)"))
      << strErrors;
  EXPECT_EQ(strErrors.find(" -> "), std::string::npos) << strErrors;
  expectEachLineFits(strErrors, "");
}

// The blocks of standard error, each from a line that begins with one of the
// starts to the next such line; the lines before the first are left out.
std::vector<std::string> blocksOf(const std::string& strErrors,
                                  const std::vector<std::string>& vstrStarts) {
  std::vector<std::string> vstrBlocks;
  for (const std::string& strLine : linesOf(strErrors)) {
    if (std::any_of(vstrStarts.begin(), vstrStarts.end(),
                    [&](const std::string& strStart) { return strLine.rfind(strStart, 0) == 0; }))
      vstrBlocks.push_back(strLine);
    else if (!vstrBlocks.empty())
      vstrBlocks.back() += "\n" + strLine;
  }
  return vstrBlocks;
}

// A resource pack and where the program is started in it: the game reads
// sounds.json only from assets/<namespace> of the pack, and the sounds only
// from its assets/minecraft/sounds/custom. Nothing is said when both are right.
struct LayoutCase {
  const char* szLabel;
  bool fFromNamespace;  // started from assets/minecraft, else from the pack's root
  // The line to type, from the pack (and the working directory's other
  // folder); empty: this system cannot make what the case needs.
  std::function<std::string(const fs::path& pathPack, const fs::path& pathOther)> fnTyped;
  std::vector<std::string> vstrNotes;  // a piece of each note, in order; none: no note
  // Started from assets/<this> instead of assets/minecraft, where given.
  const char* szNamespace = nullptr;
};

class KestrimoLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(KestrimoLayout, TellsWhereTheGameWillLookOnlyWhenItIsElsewhere) {
  const LayoutCase& c = GetParam();
  const TempFolder folderHere;
  const fs::path pathPack = folderHere.path() / "My Pack";
  const fs::path pathNamespace = pathPack / "assets" / "minecraft";
  fs::create_directories(pathNamespace / "sounds");
  writeFile(pathPack / "pack.mcmeta",
            "{\"pack\": {\"pack_format\": 15, \"description\": \"Sounds\"}}\n");
  makeSoundsIn(pathNamespace / "sounds" / "custom", {"bell.ogg", "door.ogg"});
  const fs::path pathOther = makeSoundsIn(folderHere.path() / "Sounds", {"wind.ogg"});
  const std::string strTyped = c.fnTyped(pathPack, pathOther);
  if (strTyped.empty())
    GTEST_SKIP() << "this system cannot make a link to a folder here";
  fs::path pathHere = c.fFromNamespace ? pathNamespace : pathPack;
  if (c.szNamespace != nullptr) {
    pathHere = pathPack / "assets" / c.szNamespace;
    fs::create_directories(pathHere);
  }
  const ProgramRun run = runProgram(g_strProgram, strTyped + "\n", pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  const std::string strErrors = unlines(run.strErrorOutput);
  const std::vector<std::string> vstrNotes = blocksOf(strErrors, {"Note: ", "Warning: "});
  ASSERT_EQ(vstrNotes.size(), c.vstrNotes.size()) << strErrors;
  for (size_t i = 0; i < vstrNotes.size(); ++i)
    EXPECT_NE(vstrNotes[i].find(c.vstrNotes[i]), std::string::npos) << vstrNotes[i];
  expectEachLineFits(strErrors, folderHere.path().u8string());
}

std::string sep() {
  return std::string(1, static_cast<char>(fs::path::preferred_separator));
}

const LayoutCase kLayoutCases[] = {
    {"the pack's sound folder from assets/minecraft",
     true,
     [](const fs::path&, const fs::path&) { return "sounds" + sep() + "custom" + sep(); },
     {}},
    {"the pack's sound folder spelt another way",
     true,
     [](const fs::path& pathPack, const fs::path&) {
       return withSeparator(pathPack / "assets" / "minecraft" / "sounds" / ".." / "sounds" /
                            "custom");
     },
     {}},
    {"the pack's sound folder through a link",
     true,
     [](const fs::path& pathPack, const fs::path&) {
       const fs::path pathLink = pathPack.parent_path() / "custom link";
       std::error_code ec;
       fs::create_directory_symlink(pathPack / "assets" / "minecraft" / "sounds" / "custom",
                                    pathLink, ec);
       return ec ? std::string() : withSeparator(pathLink);
     },
     {}},
    {"a subfolder of the pack's sound folder is named",
     true,
     [](const fs::path& pathPack, const fs::path&) {
       makeSoundsIn(pathPack / "assets" / "minecraft" / "sounds" / "custom" / "ambient",
                    {"wind.ogg"});
       return "sounds" + sep() + "custom" + sep();
     },
     {"Note: the game will find no sound in these subfolders.\n"
      "sounds.json names only the files of the folder itself. Move the sounds\n"
      "out of each subfolder into the folder, and run Kestrimo again:\n"
      "  ambient" +
      sep()}},
    {"the pack's sound folder from the namespace of a map",
     true,
     [](const fs::path& pathPack, const fs::path&) {
       return withSeparator(pathPack / "assets" / "minecraft" / "sounds" / "custom");
     },
     {"Note: the game names these sounds after the namespace, not minecraft:.\n"
      "sounds.json is in assets" +
      sep() +
      "my_maps, so each sound is my_maps:<name>.\n"
      "Play one in the game with:\n"
      "  /playsound my_maps:"},
     "my_maps"},
    {"another folder from assets/minecraft",
     true,
     [](const fs::path&, const fs::path& pathOther) { return withSeparator(pathOther); },
     {"Note: the game will look for these sounds in another folder."}},
    {"the sounds straight in assets/minecraft/sounds, from the pack's root",
     false,
     [](const fs::path& pathPack, const fs::path&) {
       makeSoundsIn(pathPack / "assets" / "minecraft" / "sounds", {"bell.ogg"});
       return "assets" + sep() + "minecraft" + sep() + "sounds" + sep();
     },
     {"Note: the game reads sounds.json only in assets" + sep() + "<namespace> of a pack.",
      "Note: the game will find no sound in these subfolders."}},
};
INSTANTIATE_TEST_SUITE_P(Cases, KestrimoLayout, ::testing::ValuesIn(kLayoutCases), ByLabel());

// The pack's pack.mcmeta, which the game must read to load the pack at all:
// each fault is told where it is, with what to change; a file meant to be it is
// named to rename; and nothing is said of one the game takes. The program is
// started from the pack's assets/minecraft, on the pack's sounds, as the map
// maker would, and no file of the pack but sounds.json is written or changed.
struct PackMetaCase {
  const char* szLabel;
  // Lays out the pack's root beside its assets; false: this system cannot
  // make what the case needs.
  std::function<bool(const fs::path& pathPack)> fnPrepare;
  std::vector<std::string> vstrNotes;  // a piece of each warning and note, in order
};

// The bytes of each file in the folder, and its folders' names.
std::vector<std::pair<std::string, std::string>> filesOf(const fs::path& path) {
  std::vector<std::pair<std::string, std::string>> v;
  for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
    std::error_code ec;
    v.emplace_back(entry.path().filename().u8string(),
                   fs::is_regular_file(entry.path(), ec) ? readFile(entry.path()) : "(not a file)");
  }
  std::sort(v.begin(), v.end());
  return v;
}

class KestrimoPackMeta : public ::testing::TestWithParam<PackMetaCase> {};

TEST_P(KestrimoPackMeta, TellsEachFaultThatStopsThePackFromLoading) {
  const PackMetaCase& c = GetParam();
  const TempFolder folderHere;
  const fs::path pathPack = folderHere.path() / "My Pack";
  const fs::path pathNamespace = pathPack / "assets" / "minecraft";
  fs::create_directories(pathNamespace / "sounds");
  makeSoundsIn(pathNamespace / "sounds" / "custom", {"bell.ogg", "door.ogg"});
  if (!c.fnPrepare(pathPack))
    GTEST_SKIP() << "this system cannot make a link here";
  const auto vBefore = filesOf(pathPack);
  const std::string strSep(1, static_cast<char>(fs::path::preferred_separator));
  const ProgramRun run =
      runProgram(g_strProgram, "sounds" + strSep + "custom" + strSep + "\n", pathNamespace);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  EXPECT_EQ(withBlocksInOrder(readFile(pathNamespace / "sounds.json")),
            withBlocksInOrder(document({"bell", "door"})));
  EXPECT_EQ(filesOf(pathPack), vBefore);
  const std::string strErrors = unlines(run.strErrorOutput);
  std::vector<std::string> vstrNotes = blocksOf(strErrors, {"Note: ", "Warning: ", "Summary: "});
  // A warning is summed up last; a note alone is not.
  const bool fWarned = std::any_of(vstrNotes.begin(), vstrNotes.end(), [](const std::string& str) {
    return str.rfind("Warning: ", 0) == 0;
  });
  if (fWarned) {
    ASSERT_FALSE(vstrNotes.empty());
    EXPECT_EQ(vstrNotes.back(),
              "Summary: the game will not load the pack, for its pack.mcmeta.\n"
              "The details are above.");
    vstrNotes.pop_back();
  }
  ASSERT_EQ(vstrNotes.size(), c.vstrNotes.size()) << strErrors;
  for (size_t i = 0; i < vstrNotes.size(); ++i)
    EXPECT_NE(vstrNotes[i].find(c.vstrNotes[i]), std::string::npos) << vstrNotes[i];
  // sounds.json is where it belongs, whatever is wrong with pack.mcmeta.
  EXPECT_EQ(strErrors.find("Move it into"), std::string::npos) << strErrors;
  expectEachLineFits(strErrors, folderHere.path().u8string());
}

// Writes pack.mcmeta, or a file of another name, into the pack's root.
std::function<bool(const fs::path&)> packFile(const std::string& strName,
                                              const std::string& strBytes) {
  return [strName, strBytes](const fs::path& pathPack) {
    writeFile(exactPath(pathPack / fs::u8path(strName)), strBytes);
    return true;
  };
}

const std::string kstrRightMeta = R"({"pack": {"pack_format": 15, "description": "Sounds"}})";
const char* const kszRefused =
    "Warning: the game will not load the pack, so none of its sounds play.\n";

const PackMetaCase kPackMetaCases[] = {
    {"a right pack.mcmeta", packFile("pack.mcmeta", kstrRightMeta + "\n"), {}},
    {"a byte-order mark, CRLF and the other members the game takes",
     packFile("pack.mcmeta",
              "\xef\xbb\xbf{\r\n  \"pack\": {\"pack_format\": 15, \"description\": [\"Sounds\"]},"
              "\r\n  \"filter\": {\"block\": []},\r\n  \"overlays\": {\"entries\": []},\r\n"
              "  \"language\": {}\r\n}\r\n"),
     {}},
    {"a comma after the last member",
     packFile("pack.mcmeta",
              "{\n  \"pack\": {\n    \"pack_format\": 15,\n    \"description\": \"Sounds\",\n  "
              "}\n}\n"),
     {std::string(kszRefused) + "pack.mcmeta is no JSON the game reads, at line 5, column 3:\n"
                                "a comma just before } or ]. Remove that comma:\n"}},
    {"a comment",
     packFile("pack.mcmeta", "// my pack\n" + kstrRightMeta),
     {std::string(kszRefused) + "pack.mcmeta is no JSON the game reads, at line 1, column 1:\n"
                                "a comment, which JSON does not allow. Remove the comment:\n"}},
    {"single quotes",
     packFile("pack.mcmeta", "{'pack': {'pack_format': 15, 'description': 'Sounds'}}"),
     {"at line 1, column 2:\nsingle quotes. Put every name and text in double quotes"}},
    {"a pack_format in quotes",
     packFile("pack.mcmeta", R"({"pack": {"pack_format": "15", "description": "Sounds"}})"),
     {std::string(kszRefused) +
      "\"pack_format\" is \"15\", at line 1, column 26, which is no number.\n"
      "Write the number without quotes, such as \"pack_format\": 15:\n"}},
    {"no description and a pack_format of 15.5",
     packFile("pack.mcmeta", R"({"pack": {"pack_format": 15.5}})"),
     {std::string(kszRefused) + "\"pack\" at line 1, column 10 has no \"description\".",
      "Note: the game reads pack_format only as a whole number.\n"
      "pack.mcmeta has 15.5, at line 1, column 26. Write the whole number\n"}},
    {"a pack that is a list",
     packFile("pack.mcmeta", "{\"pack\": [" + kstrRightMeta + "]}"),
     {"\"pack\" is no object in { }, at line 1, column 10. Write it as:\n"
      "  {\"pack\": {\"pack_format\": 15, \"description\": \"My sounds\"}}\n"}},
    {"an empty pack.mcmeta", packFile("pack.mcmeta", ""), {"pack.mcmeta is empty. Write in it:\n"}},
    {"a pack.mcmeta in UTF-16",
     packFile("pack.mcmeta", std::string("\xff\xfe{\0}\0", 6)),
     {"pack.mcmeta is saved as UTF-16. Save it again as UTF-8:\n"}},
    {"pack.mcmeta.txt, as Notepad saves it",
     packFile("pack.mcmeta.txt", kstrRightMeta),
     {
         std::string(kszRefused) + "It reads only a file named exactly pack.mcmeta",
     }},
    {"pack.mcmeta.json",
     packFile("pack.mcmeta.json", kstrRightMeta),
     {"pack.mcmeta.json -> pack.mcmeta"}},
    {"Pack.mcmeta", packFile("Pack.mcmeta", kstrRightMeta), {"Pack.mcmeta -> pack.mcmeta"}},
    {"pack.mcmeta with a space at the end",
     packFile("pack.mcmeta ", kstrRightMeta),
     {"pack.mcmeta \" -> pack.mcmeta"}},
    {"a folder named pack.mcmeta",
     [](const fs::path& pathPack) { return fs::create_directory(pathPack / "pack.mcmeta"); },
     {std::string(kszRefused) +
      "pack.mcmeta is a folder. Put the file pack.mcmeta in its place:\n"}},
    {"a pack.mcmeta that leads nowhere",
     [](const fs::path& pathPack) {
       std::error_code ec;
       fs::create_symlink(pathPack / "gone.mcmeta", pathPack / "pack.mcmeta", ec);
       return !ec;
     },
     {std::string(kszRefused) + "pack.mcmeta is a link to nothing."}},
    {"a pack.mcmeta of 3 MB",
     packFile("pack.mcmeta", kstrRightMeta + std::string(3 << 20, ' ')),
     {"Note: pack.mcmeta is 3 MB: Kestrimo did not read it.\n"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, KestrimoPackMeta, ::testing::ValuesIn(kPackMetaCases), ByLabel());

// The pack's folders spelt in another letter case, or a namespace the game
// refuses: the game, like a zip, takes the names exactly on every system, so
// each is named with its right name, from the pack's root down, whether the
// system here tells the letter cases apart or not.
struct FolderNamesCase {
  const char* szLabel;
  // The folders as spelt: assets, the namespace started from, and the way from
  // assets to the sounds (minecraft, sounds, custom).
  std::vector<std::string> vstrFolders;
  // Each folder to rename, as a path below the pack, and its right name.
  std::vector<std::pair<std::string, std::string>> vRenames;
  // The working directory is entered in small letters, as a map maker may type
  // it on Windows, where the path then shows another letter case than the
  // folders have: only there.
  bool fEnteredInSmallLetters = false;
};

class KestrimoFolderNames : public ::testing::TestWithParam<FolderNamesCase> {};

TEST_P(KestrimoFolderNames, NamesEachFolderToRenameWithItsRightName) {
  const FolderNamesCase& c = GetParam();
  if (c.fEnteredInSmallLetters && !kfWindows)
    GTEST_SKIP() << "letter case tells folders apart here";
  const TempFolder folderHere;
  const fs::path pathPack = folderHere.path() / "pack";
  const fs::path pathAssets = pathPack / fs::u8path(c.vstrFolders[0]);
  const fs::path pathNamespace = pathAssets / fs::u8path(c.vstrFolders[1]);
  const fs::path pathSounds = pathAssets / fs::u8path(c.vstrFolders[2]) /
                              fs::u8path(c.vstrFolders[3]) / fs::u8path(c.vstrFolders[4]);
  fs::create_directories(pathNamespace);
  fs::create_directories(pathSounds.parent_path());
  makeSoundsIn(pathSounds, {"bell.ogg"});
  writeFile(pathPack / "pack.mcmeta", R"({"pack": {"pack_format": 15, "description": "x"}})");
  const auto smallLetters = [](std::string str) {
    for (char& ch : str)
      ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    return fs::u8path(str);
  };
  const fs::path pathStart = c.fEnteredInSmallLetters ? pathPack / smallLetters(c.vstrFolders[0]) /
                                                            smallLetters(c.vstrFolders[1])
                                                      : pathNamespace;
  const ProgramRun run = runProgram(g_strProgram, withSeparator(pathSounds) + "\n", pathStart);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  const std::string strErrors = unlines(run.strErrorOutput);
  std::string strExpected =
      "Warning: the game will not find these folders of the pack.\n"
      "It takes their names exactly, capitals apart from small letters, on\n"
      "every system and in a zip, and a namespace only of a-z, 0-9, _, - and\n"
      ". (dot). Rename each folder as shown:\n";
  // The deepest first: each path is still there when those above it are renamed.
  for (auto it = c.vRenames.rbegin(); it != c.vRenames.rend(); ++it)
    strExpected +=
        "  " + (pathPack / fs::u8path(it->first)).u8string() + " -> " + it->second + "\n";
  EXPECT_EQ(strErrors.substr(0, strExpected.size()), strExpected) << strErrors;
  // The sounds are where the renames put them: no note says to move them.
  EXPECT_EQ(strErrors.find("Note: the game will look for these sounds in another folder."),
            std::string::npos)
      << strErrors;
  expectEachLineFits(strErrors, folderHere.path().u8string());
}

std::string below(std::initializer_list<const char*> lszNames) {
  fs::path path;
  for (const char* szName : lszNames)
    path /= szName;
  return path.u8string();
}

const FolderNamesCase kFolderNamesCases[] = {
    {"capitals on the way to the sounds",
     {"Assets", "minecraft", "minecraft", "Sounds", "Custom"},
     {{"Assets", "assets"},
      {below({"Assets", "minecraft", "Sounds"}), "sounds"},
      {below({"Assets", "minecraft", "Sounds", "Custom"}), "custom"}}},
    {"a namespace of capitals, the minecraft folder itself",
     {"assets", "Minecraft", "Minecraft", "sounds", "custom"},
     {{below({"assets", "Minecraft"}), "minecraft"}}},
    {"a namespace with a space beside the right minecraft folder",
     {"assets", "My Maps", "minecraft", "sounds", "custom"},
     {{below({"assets", "My Maps"}), "my_maps"}}},
    {"capitals that the working directory's path shows in small letters",
     {"Assets", "Minecraft", "Minecraft", "Sounds", "custom"},
     {{"Assets", "assets"},
      {below({"Assets", "Minecraft"}), "minecraft"},
      {below({"Assets", "Minecraft", "Sounds"}), "sounds"}},
     true},
};
INSTANTIATE_TEST_SUITE_P(Cases, KestrimoFolderNames, ::testing::ValuesIn(kFolderNamesCases),
                         ByLabel());

// One short name of each kind that warns: each line fits an 80-column console,
// and no character of a name steers the terminal.
TEST(KestrimoScreen, EachLineOfTheWarningsFitsAnEightyColumnConsole) {
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path pathSounds = makeFolderOf(
      pathHere, {"Ambient Rain.ogg", "my.oggfile.ogg", "music.mp3", "Thumbs.db", "._rain.ogg",
                 "rain.ogg", "rain", "nel\xc2\x85.ogg", "rlo\xe2\x80\xae.ogg", "caf\xc3\xa9.ogg"});
  const ProgramRun run = runProgram(g_strProgram, withSeparator(pathSounds) + "\n", pathHere);
  ASSERT_EQ(run.strError, "");
  const std::string strErrors = unlines(run.strErrorOutput);
  EXPECT_EQ(warnings(strErrors).size(), 5u) << strErrors;
  expectEachLineFits(strErrors, "");
  EXPECT_EQ(strErrors.find("\xc2\x85"), std::string::npos) << strErrors;
  EXPECT_EQ(strErrors.find("\xe2\x80\xae"), std::string::npos) << strErrors;
  EXPECT_NE(strErrors.find("rlo\\u202e.ogg -> rlo.ogg"), std::string::npos) << strErrors;
}

// The README's own example, run as it says: a pack's assets/minecraft, its
// sounds/custom holding rain.ogg and thunder.ogg, gives the file that the
// README shows, and not a word on standard error.
TEST(KestrimoReadme, TheExampleFolderGivesTheFileThatTheReadmeShows) {
  const std::string strReadme = readFile(fs::u8path(KESTRIMO_README));
  ASSERT_FALSE(strReadme.empty()) << KESTRIMO_README;
  const std::string strLead =
      "For a folder holding `rain.ogg` and `thunder.ogg` it writes:\n\n```\n";
  const size_t iLead = strReadme.find(strLead);
  ASSERT_NE(iLead, std::string::npos) << "the README's example is gone or reworded";
  const size_t iStart = iLead + strLead.size();
  const size_t iEnd = strReadme.find("```\n", iStart);
  ASSERT_NE(iEnd, std::string::npos);
  const std::string strShown = strReadme.substr(iStart, iEnd - iStart);

  const TempFolder folderHere;
  const fs::path pathPack = folderHere.path() / "pack";
  const fs::path pathHere = pathPack / "assets" / "minecraft";
  fs::create_directories(pathHere / "sounds");
  writeFile(pathPack / "pack.mcmeta",
            "{\n  \"pack\": {\n    \"pack_format\": 15,\n    \"description\": \"Rain\"\n  }\n}\n");
  const fs::path pathSounds =
      makeSoundsIn(pathHere / "sounds" / "custom", {"rain.ogg", "thunder.ogg"});
  const ProgramRun run = runProgram(g_strProgram, withSeparator(pathSounds) + "\n", pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  EXPECT_EQ(readFile(pathHere / "sounds.json"), lines(strShown));
  EXPECT_EQ(run.strErrorOutput, "");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // CTest lists the tests without the program, to make each a test of its own.
  if (argc == 1 && ::testing::GTEST_FLAG(list_tests))
    return RUN_ALL_TESTS();
  if (argc != 2) {
    fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
    return 2;
  }
  g_strProgram = fs::absolute(argv[1]).string();
  return RUN_ALL_TESTS();
}
