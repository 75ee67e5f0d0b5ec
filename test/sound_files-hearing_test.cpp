// Real sounds, made with sox and encoded as a map maker's tools encode them,
// as the player will hear them: the program decodes each that the game plays
// and says which are too quiet, clipped, silent or long, and nothing of a
// sound that is fine or that the game will not play.
//
// With KESTRIMO_TEST_EMULATOR set (to "wine"), the program is the Windows one,
// started through it and typed the folder as a Windows user types it; the
// Windows suite runs this so (kestrimo-wine-decoder_test.sh), since only the
// host has the encoders.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_name.h"
#include "dialogue.h"
#include "folder.h"
#include "run_program-posix.h"
#include "sound_tools-posix.h"

namespace {

const char* const kszQuiet =
    "Note: the game plays these sounds too quietly to be heard over others.";
const char* const kszClipped =
    "Note: the game plays these sounds with a crackle: they are clipped.";
const char* const kszSilent = "Note: the game plays these sounds as silence: they hold no sound.";
const char* const kszLong =
    "Note: the game decodes these sounds whole into memory before they play.";

struct HearingCase {
  const char* szLabel;
  std::vector<std::string> vstrPrograms;  // what the command needs
  std::string strCommand;                 // makes s.ogg in the working directory
  const char* szNote;                     // the note that names s.ogg; null: none
  const char* szLine;                     // what follows "\n  s.ogg" under it, up to the line's end
};

// in.wav, of so many channels and seconds, from sox's synthesiser and effects.
std::string made(int cChannels, const char* szSeconds, const std::string& strSynth) {
  return "sox -n -r 44100 -b 16 -e signed-integer -c " + std::to_string(cChannels) +
         " in.wav synth " + szSeconds + " " + strSynth;
}
const std::string kstrOggenc = " && oggenc -Q -o s.ogg in.wav";

std::vector<HearingCase> hearingCases() {
  const std::vector<std::string> kvstrOggenc = {"sox", "oggenc"};
  return {
      {"a normal sound", kvstrOggenc, made(1, "1", "sine 440 gain -n -3") + kstrOggenc, nullptr,
       nullptr},
      {"a tone at -40 dBFS", kvstrOggenc, made(1, "1", "sine 440 gain -n -40") + kstrOggenc,
       kszQuiet, "   (peak -40 dB, RMS -43 dB: raise it by 39 dB)"},
      {"a whisper from ffmpeg",
       {"sox", "ffmpeg"},
       made(1, "1", "pinknoise gain -n -45") + " && ffmpeg -loglevel error -i in.wav -c:a "
                                               "libvorbis s.ogg",
       kszQuiet,
       "   (peak -4"},
      {"a clipped square", kvstrOggenc, made(1, "1.5", "square 220 gain 10") + kstrOggenc,
       kszClipped, " samples at full scale, "},
      {"a sine overdriven", kvstrOggenc, made(2, "1.5", "sine 220 gain 6") + kstrOggenc, kszClipped,
       " samples at full scale, "},
      {"digital silence", kvstrOggenc, made(1, "1", "sine 440 vol 0") + kstrOggenc, kszSilent, ""},
      {"digital silence from sox",
       {"sox"},
       made(2, "2", "sine 440 vol 0") + " && sox in.wav s.ogg",
       kszSilent,
       ""},
      {"a 70 s stereo track", kvstrOggenc,
       made(2, "70", "sine 300 sine 500 gain -n -3") + kstrOggenc, kszLong, "   (1 min 10 s)"},
      {"a minute less a little", kvstrOggenc, made(1, "59.5", "sine 440 gain -n -3") + kstrOggenc,
       nullptr, nullptr},
      // Measured whole, whatever made them, or where the headers span pieces.
      {"too quiet, ffmpeg's own encoder",
       {"sox", "ffmpeg"},
       made(2, "2", "sine 440 gain -n -40") +
           " && ffmpeg -loglevel error -i in.wav -c:a vorbis -strict -2 s.ogg",
       kszQuiet,
       "   (peak -40 dB, RMS -43 dB: raise it by 39 dB)"},
      {"too quiet, a comment of 300 KB",
       {"sox", "oggenc", "vorbiscomment"},
       made(1, "2", "sine 440 gain -n -40") + kstrOggenc +
           " && { printf 'COMMENT='; head -c 300000 /dev/zero | tr '\\0' x; echo; } >c.txt" +
           " && vorbiscomment -w -c c.txt s.ogg && rm c.txt",
       kszQuiet,
       "   (peak -40 dB, RMS -43 dB: raise it by 39 dB)"},
      {"too quiet, cut short", kvstrOggenc,
       made(1, "2", "sine 440 gain -n -40") + kstrOggenc + " && truncate -s 9000 s.ogg", kszQuiet,
       "   (peak -40 dB, RMS -43 dB: raise it by 39 dB)"},
      // The game plays neither: only the warnings that say why name them.
      {"too quiet in 3 channels", kvstrOggenc, made(3, "1", "sine 440 gain -n -40") + kstrOggenc,
       nullptr, nullptr},
      {"too quiet, a tag after", kvstrOggenc,
       made(1, "1", "sine 440 gain -n -40") + kstrOggenc + " && printf TAG >>s.ogg" +
           " && head -c 125 /dev/zero >>s.ogg",
       nullptr, nullptr},
  };
}

class SoundsAsThePlayerHears : public ::testing::TestWithParam<HearingCase> {};

TEST_P(SoundsAsThePlayerHears, AreToldUnderTheirNoteAlone) {
  const HearingCase& c = GetParam();
  for (const std::string& strProgram : c.vstrPrograms) {
    if (!haveProgram(strProgram))
      GTEST_SKIP() << "no " << strProgram << " to make the file (see tools/debian-packages)";
  }
  const TempFolder folder;
  const fs::path& pathHere = folder.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  ASSERT_TRUE(runIn(pathSounds, c.strCommand + " && rm -f in.wav")) << c.strCommand;

  const ProgramRun run = runAsTheUserDoes(g_strProgram, pathSounds, pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  const std::string& strErrors = run.strErrorOutput;
  for (const char* const szNote : {kszQuiet, kszClipped, kszSilent, kszLong}) {
    const size_t ichNote = strErrors.find(szNote);
    if (c.szNote == nullptr || szNote != c.szNote) {
      EXPECT_EQ(ichNote, std::string::npos) << strErrors;
      continue;
    }
    ASSERT_NE(ichNote, std::string::npos) << strErrors;
    // The line that names s.ogg under this note, before the next note or warning.
    const size_t ichEnd = std::min(strErrors.find("\nNote: ", ichNote + 1),
                                   strErrors.find("\nWarning: ", ichNote + 1));
    const size_t ichLine = strErrors.find("\n  s.ogg", ichNote);
    ASSERT_LT(ichLine, ichEnd) << strErrors;
    const std::string strLine =
        strErrors.substr(ichLine + 1, strErrors.find('\n', ichLine + 1) - ichLine - 1);
    if (*c.szLine == '\0')
      EXPECT_EQ(strLine, "  s.ogg") << strErrors;
    else
      EXPECT_NE(strLine.find(c.szLine), std::string::npos) << strErrors;
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundsAsThePlayerHears, ::testing::ValuesIn(hearingCases()),
                         ByLabel());

}  // namespace
