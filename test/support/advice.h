// Test support: the advice on standard error followed to the letter, as a map
// maker does it: each file renamed, converted or deleted as its line says.
#ifndef KESTRIMO_TEST_ADVICE_H_
#define KESTRIMO_TEST_ADVICE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Makes the sound at pathTo from the file at pathFrom, which stays.
using FnConvert =
    std::function<void(const std::filesystem::path& pathFrom, const std::filesystem::path& pathTo)>;

struct AdviceFollowed {
  size_t cSteps = 0;                     // files renamed, converted or deleted
  std::vector<std::string> vstrUnknown;  // lines of names that say nothing to follow
};

// Unpacks the zip at pathZip into the folder, its folders left out.
using FnUnpack = std::function<void(const std::filesystem::path& pathZip,
                                    const std::filesystem::path& pathFolder)>;

// Follows each line of the warnings (text with "\n" line ends) in the sound
// folder: "  old -> new" renames, or converts where the warning asks for a
// conversion, the original then deleted where the warning's advice says
// "then delete the original"; "  ren "<path>" new" renames as cmd's ren does
// (renameAsRenDoes); a line whose note ends "delete it)", "if converted)",
// "take it out)" or "take it out of the folder)", and each name of the files
// the system made, is deleted. A file told to be exported as Ogg Vorbis under a
// name is converted to it, and deleted when the line goes on "then delete it";
// one renamed whose line goes on "export it as Ogg Vorbis again" is exported
// again in its place after the rename (an export under a name that differs
// only in letter case is unknown: on Windows and macOS it would write over the
// file), one to be mixed down is exported again as mono (fnMono) under its new
// name, as renamed and then mixed down, and a zip is unpacked (fnUnpack) and
// then taken out, as their lines say. Without fnMono or fnUnpack, such lines
// are unknown. The names of keys named twice are
// left as they are: the other lines settle them. A file or folder of the pack
// named by its full path ("  /pack/Sounds -> sounds", "  /pack/pack.mcmeta.txt
// -> pack.mcmeta") is renamed in its own folder, the sound folder with it where
// it is inside; a pack.mcmeta with "a comma just before } or ]" at a line and
// column has that comma removed. Of the notes, each short stereo sound is
// exported again as mono (fnMono) under the name it has after its rename, and
// what each subfolder named holds is moved into the sound folder.
AdviceFollowed followAdvice(const std::string& strErrors, const std::filesystem::path& pathSounds,
                            const FnConvert& fnConvert, const FnConvert& fnMono = nullptr,
                            const FnUnpack& fnUnpack = nullptr);

// The commands that the note of a kept backup gives to put it back, one a line,
// without their indent; none where the text has no such note.
std::vector<std::string> putBackCommands(const std::string& strErrors);

// Whether a line of the text begins so.
bool hasLineStarting(const std::string& strText, const std::string& strStart);

// The lines of the text that are longer than 79 characters (UTF-8).
std::vector<std::string> linesPastColumn79(const std::string& strText);

// How the files of a map maker's pack are made: by hand, or by the encoders.
struct PackMaker {
  const char* szLabel;
  std::function<bool()> fnCanMake;          // false: the tools are missing
  std::function<std::string(int)> fnSound;  // the bytes of the i-th mono Ogg Vorbis sound
  std::function<std::string(int)> fnWave;   // the bytes of the i-th WAV recording
  FnConvert fnConvert;                      // a WAV converted to Ogg Vorbis
};

// A pack as map makers bring it: copies made by the file manager, letters with
// marks, a recording beside its converted sound and one not converted yet, a
// file the system made, a name with two .ogg, and a key named twice. Run on it,
// and then on what following the advice once leaves, which nothing is said of.
class AdviceSettles : public ::testing::TestWithParam<PackMaker> {};

#endif  // KESTRIMO_TEST_ADVICE_H_
