// The sound files themselves, looked into by the whole program: each kind that
// the game will not play is named with its kind, each sound of more than one
// channel with its count, and nothing of the dialogue, sounds.json or the exit
// status changes. The files' first bytes are made by hand here; the encoders'
// own files are in the POSIX tests, where the encoders run.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "case_name.h"
#include "dialogue.h"
#include "folder.h"
#include "lines.h"
#include "ogg_pages.h"
#include "run_program.h"

namespace {

// One file of each kind, as its first bytes show it.
struct KindCase {
  const char* szLabel;
  const char* szName;
  std::string strBytes;
  const char* szExpectedLine;  // the line that names it on standard error; null: none
};

std::vector<KindCase> kindCases() {
  return {
      {"mono Vorbis plays", "door.ogg", vorbisFile(1), nullptr},
      {"stereo Vorbis", "music.ogg", vorbisFile(2), "  music.ogg"},
      {"5.1 Vorbis", "surround.ogg", vorbisFile(6),
       "  surround.ogg   (6 channels: the game plays only mono or stereo)"},
      {"two sounds joined", "joined.ogg", vorbisFile(1) + vorbisFile(1),
       "  joined.ogg   (two sounds joined: the game plays neither)"},
      {"a video stream beside the sound", "film.ogg",
       vorbisFirstPage(1) + oggPageOf({"\x80theora\x03\x02\x01" + std::string(32, '\0')}, 2, 0, 7),
       "  film.ogg   (a video stream inside)"},
      {"an ID3v1 tag after the sound", "tagged.ogg", vorbisFile(1) + "TAG" + std::string(125, ' '),
       "  tagged.ogg   (a tag after the sound)"},
      {"an ID3v2 tag before the sound", "front.ogg",
       std::string("ID3\x04\0\0\0\0\0\x10", 10) + std::string(16, '\0') + vorbisFile(1),
       "  front.ogg   (a tag before the sound)"},
      {"a page missing", "hole.ogg",
       oggPageOf({vorbisIdHeader(1)}, 2, 0) +
           oggPageOf({vorbisCommentHeader(), vorbisSetupHeader()}, 0, 2),
       "  hole.ogg   (a page missing)"},
      {"its last page never came", "short.ogg",
       oggPageOf({vorbisIdHeader(1)}, 2, 0) +
           oggPageOf({vorbisCommentHeader(), vorbisSetupHeader()}, 0, 1),
       "  short.ogg"},
      {"MP3 with an ID3 tag", "mp3.ogg", std::string("ID3\x04\0\0\0\0\0\x10", 10),
       "  mp3.ogg   (MP3)"},
      {"MP3 without a tag", "frames.ogg", std::string("\xff\xfb\x90\x64\0\0", 6),
       "  frames.ogg   (MP3)"},
      {"WAV", "wav.ogg", std::string("RIFF\x24\x08\0\0WAVEfmt ", 16), "  wav.ogg   (WAV)"},
      {"FLAC", "flac.ogg", std::string("fLaC\0\0\0\x22", 8), "  flac.ogg   (FLAC)"},
      {"M4A", "m4a.ogg",
       std::string("\0\0\0\x20"
                   "ftypM4A \0\0\0\0",
                   16),
       "  m4a.ogg   (M4A)"},
      {"AAC", "aac.ogg", std::string("\xff\xf1\x50\x80\x02\x1f\xfc", 7), "  aac.ogg   (AAC)"},
      {"AIFF", "aiff.ogg",
       std::string("FORM\0\0\x45\x38"
                   "AIFFCOMM",
                   16),
       "  aiff.ogg   (AIFF)"},
      {"WebM", "webm.ogg", std::string("\x1a\x45\xdf\xa3\x9f\x42\x86\x81", 8),
       "  webm.ogg   (WebM)"},
      // Named "._door.ogg", it is warned about as a file the system made instead.
      {"AppleDouble copied under a sound's name", "door.ogg",
       std::string("\x00\x05\x16\x07\0\x02\0\0", 8),
       "  door.ogg   (macOS metadata, not the sound)"},
      {"Opus", "opus.ogg", oggPage(std::string("OpusHead\x01\x01\x38\x01\x44\xac\0\0\0\0\0", 19)),
       "  opus.ogg   (Opus)"},
      {"FLAC in Ogg", "oga.ogg",
       oggPage(std::string("\x7f"
                           "FLAC\x01\0\0\x01"
                           "fLaC",
                           13)),
       "  oga.ogg   (FLAC in Ogg)"},
      {"Speex", "speex.ogg", oggPage("Speex   1.2.1" + std::string(67, '\0')),
       "  speex.ogg   (Speex)"},
      {"Theora", "video.ogg", oggPage("\x80theora\x03\x02\x01" + std::string(32, '\0')),
       "  video.ogg   (Theora video)"},
      {"empty", "empty.ogg", "", "  empty.ogg   (empty)"},
      {"a damaged checksum", "crc.ogg",
       [] {
         std::string str = vorbisFile(1);
         str[80] = '\x7f';
         return str;
       }(),
       "  crc.ogg   (damaged at byte 58)"},
      {"cut inside the identification header", "cut.ogg", vorbisFirstPage(1).substr(0, 50),
       "  cut.ogg   (cut inside its headers)"},
      {"text", "text.ogg", "not a sound\n", "  text.ogg   (not audio)"},
  };
}

class SoundFiles : public ::testing::TestWithParam<KindCase> {};

TEST_P(SoundFiles, EachKindIsNamedWithWhatItHolds) {
  const KindCase& c = GetParam();
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path path = pathHere / "Sounds";
  fs::create_directory(path);
  writeFile(path / c.szName, c.strBytes);
  const ProgramRun run = runProgram(g_strProgram, withSeparator(path) + "\n", pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  EXPECT_EQ(unlines(run.strOutput).substr(0, kstrWelcome.size()), kstrWelcome);
  const std::string strKey = std::string(c.szName).substr(0, std::string(c.szName).size() - 4);
  EXPECT_EQ(nlohmann::json::parse(readFile(pathHere / "sounds.json")),
            nlohmann::json({{strKey, {{"sounds", {"custom/" + strKey}}}}}));
  const std::string strErrors = unlines(run.strErrorOutput);
  if (c.szExpectedLine == nullptr) {
    EXPECT_EQ(strErrors.find("Warning: "), std::string::npos) << strErrors;
    EXPECT_EQ(strErrors.find("channels"), std::string::npos) << strErrors;
  } else {
    EXPECT_NE(strErrors.find(std::string("\n") + c.szExpectedLine + "\n"), std::string::npos)
        << strErrors;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SoundFiles, ::testing::ValuesIn(kindCases()), ByLabel());

// What the system made beside a sound is warned about as that, once: it is not
// looked into as a sound as well.
TEST(SoundFilesOfTheSystem, AreNamedOnceAsMadeByTheSystem) {
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path path = pathHere / "Sounds";
  fs::create_directory(path);
  writeFile(path / "._door.ogg", std::string("\x00\x05\x16\x07\0\x02\0\0", 8));
  writeFile(path / "door.ogg", kstrMonoVorbis);
  const ProgramRun run = runProgram(g_strProgram, withSeparator(path) + "\n", pathHere);
  ASSERT_EQ(run.strError, "");
  const std::string strErrors = unlines(run.strErrorOutput);
  EXPECT_NE(strErrors.find("the system made them"), std::string::npos) << strErrors;
  EXPECT_EQ(strErrors.find("._door.ogg"), strErrors.rfind("._door.ogg")) << strErrors;
}

// A folder of every kind at once, large enough to be read on several threads:
// the warnings name the files in the order of sounds.json, which is the
// listing's, and only the names that the game looks for are looked into.
TEST(SoundFilesTogether, WarningsKeepTheListingsOrder) {
  const TempFolder folderHere;
  const fs::path& pathHere = folderHere.path();
  const fs::path path = pathHere / "Sounds";
  fs::create_directory(path);
  const std::vector<KindCase> vCases = kindCases();
  for (int i = 0; i < 1500; ++i) {
    const KindCase& c = vCases[static_cast<size_t>(i) % vCases.size()];
    writeFile(path / ("s" + std::to_string(i) + ".ogg"), c.strBytes);
  }
  // The game will not find these, so their bytes do not matter.
  writeFile(path / "Loud.ogg", "");
  writeFile(path / "notes.txt", "");
  const ProgramRun run = runProgram(g_strProgram, withSeparator(path) + "\n", pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  const std::string strErrors = unlines(run.strErrorOutput);

  // The keys as sounds.json holds them, in its order.
  const auto json = nlohmann::ordered_json::parse(readFile(pathHere / "sounds.json"));
  std::vector<std::string> vstrSilent;
  for (const auto& item : json.items()) {
    const std::string strKey = item.key();
    if (strKey[0] != 's')
      continue;
    const size_t iCase = std::stoul(strKey.substr(1)) % vCases.size();
    if (vCases[iCase].szExpectedLine != nullptr &&
        std::string(vCases[iCase].szExpectedLine).find("   (") != std::string::npos)
      vstrSilent.push_back(strKey);
  }
  // Each list shows a thousand names and counts the rest.
  constexpr size_t kcShown = 1000;
  ASSERT_GT(vstrSilent.size(), kcShown);
  const size_t ichWarning = strErrors.find("Warning: the game will not play these .ogg files:");
  ASSERT_NE(ichWarning, std::string::npos) << strErrors;
  size_t ich = ichWarning;
  for (size_t i = 0; i < kcShown; ++i) {
    ich = strErrors.find("\n  " + vstrSilent[i] + ".ogg   (", ich);
    EXPECT_NE(ich, std::string::npos) << vstrSilent[i] << " in\n" << strErrors;
  }
  EXPECT_NE(strErrors.find("  and " + std::to_string(vstrSilent.size() - kcShown) + " more\n",
                           ichWarning),
            std::string::npos)
      << strErrors;
  EXPECT_EQ(strErrors.find("Loud.ogg   (empty)"), std::string::npos) << strErrors;
  EXPECT_EQ(strErrors.find("notes.txt   (empty)"), std::string::npos) << strErrors;
  // Every line of these warnings fits an 80-column console.
  for (size_t ichLine = ichWarning, ichEnd;
       (ichEnd = strErrors.find('\n', ichLine)) != std::string::npos; ichLine = ichEnd + 1)
    EXPECT_LT(ichEnd - ichLine, 80u) << strErrors.substr(ichLine, ichEnd - ichLine);
}

}  // namespace
