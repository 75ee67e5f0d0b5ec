// Real sound files judged twice: by the program, and by the game's own decoder,
// JOrbis, loading each as the game loads a sound (test/support/
// JorbisVerdict.java). Each file is made by Debian's encoders and tools, some
// then cut, joined, tagged or damaged here as files get damaged; the two must
// agree on whether it plays, and on whether its end came. The program's words
// for each are checked beside.
//
// With KESTRIMO_TEST_EMULATOR set (to "wine"), the program is the Windows one,
// started through it and typed the folder as a Windows user types it; the
// Windows suite runs this so (kestrimo-wine-decoder_test.sh), since only the
// host has the encoders and Java.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "dialogue.h"
#include "folder.h"
#include "ogg_pages.h"
#include "run_program-posix.h"
#include "sound_tools-posix.h"

namespace {

using Edit = std::function<std::string(const std::string&)>;

struct DecoderCase {
  const char* szLabel;
  std::vector<std::string> vstrPrograms;  // what the command needs
  std::string strCommand;                 // makes s.ogg in the working directory
  Edit edit;                              // then changes its bytes; null: none
  const char* szExpected;  // what follows "\n  s.ogg" on standard error; null: nothing
};

const std::vector<std::string> kvstrOggenc = {"sox", "oggenc"};
const std::string kstrMono = makeTone(1) + " && oggenc -Q -o s.ogg in.wav";
const std::string kstrLong = makeTone(1, 44100, "20") + " && oggenc -Q -o s.ogg in.wav";

std::string joined(const std::vector<std::string>& vstr) {
  std::string str;
  for (const std::string& strPiece : vstr)
    str += strPiece;
  return str;
}

// A byte of page iPage changed, its checksum left as it was.
Edit damagePage(size_t iPage) {
  return [iPage](const std::string& strFile) {
    std::vector<std::string> vstrPages = oggPagesOf(strFile);
    std::string& strPage = vstrPages.at(std::min(iPage, vstrPages.size() - 1));
    strPage[strPage.size() / 2] = static_cast<char>(strPage[strPage.size() / 2] ^ 0x40);
    return joined(vstrPages);
  };
}

Edit dropPage(size_t iPage) {
  return [iPage](const std::string& strFile) {
    std::vector<std::string> vstrPages = oggPagesOf(strFile);
    vstrPages.erase(vstrPages.begin() + static_cast<std::ptrdiff_t>(iPage));
    return joined(vstrPages);
  };
}

// Cut cbInto bytes into page iPage (the last page at most), or half-way.
Edit cutInPage(size_t iPage, size_t cbInto = SIZE_MAX) {
  return [iPage, cbInto](const std::string& strFile) {
    const std::vector<std::string> vstrPages = oggPagesOf(strFile);
    const size_t i = std::min(iPage, vstrPages.size() - 1);
    const std::vector<std::string> vstrBefore(vstrPages.begin(),
                                              vstrPages.begin() + static_cast<std::ptrdiff_t>(i));
    return joined(vstrBefore) +
           vstrPages[i].substr(0, cbInto == SIZE_MAX ? vstrPages[i].size() / 2 : cbInto);
  };
}

Edit append(std::string strTail) {
  return [strTail](const std::string& strFile) { return strFile + strTail; };
}

// The first audio packet (on page 3) turned into one that is no audio packet:
// its type bit set, the page's checksum made right.
std::string withHeaderTypeAudio(const std::string& strFile) {
  std::vector<std::string> vstrPages = oggPagesOf(strFile);
  std::string& strPage = vstrPages.at(3);
  const size_t ichBody = 27 + static_cast<unsigned char>(strPage[26]);
  strPage[ichBody] = static_cast<char>(strPage[ichBody] | 1);
  strPage = withChecksum(strPage);
  return joined(vstrPages);
}

// An ID3v2 tag of 100 bytes in front, as a tagging program puts it there.
std::string withTagInFront(const std::string& strFile) {
  return std::string("ID3\x04\0\0\0\0\0\x64", 10) + "TIT2" + std::string(96, '\0') + strFile;
}

std::vector<DecoderCase> decoderCases() {
  const char* const kszDamaged = "   (damaged at ";
  return {
      {"oggenc mono", kvstrOggenc, kstrMono, nullptr, nullptr},
      {"oggenc stereo", kvstrOggenc, makeTone(2) + " && oggenc -Q -o s.ogg in.wav", nullptr, "\n"},
      {"oggenc 3 channels", kvstrOggenc, makeTone(3) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       "   (3 channels: the game plays only mono or stereo)\n"},
      {"oggenc 4 channels", kvstrOggenc, makeTone(4) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       "   (4 channels: the game plays only mono or stereo)\n"},
      {"oggenc 5.1", kvstrOggenc, makeTone(6) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       "   (6 channels: the game plays only mono or stereo)\n"},
      {"oggenc 7.1", kvstrOggenc, makeTone(8) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       "   (8 channels: the game plays only mono or stereo)\n"},
      {"oggenc 8 kHz", kvstrOggenc, makeTone(1, 8000) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       nullptr},
      {"oggenc 96 kHz", kvstrOggenc, makeTone(1, 96000) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       nullptr},
      {"oggenc long", kvstrOggenc, kstrLong, nullptr, nullptr},
      {"oggenc lowest quality", kvstrOggenc,
       makeTone(1, 44100, "5") + " && oggenc -Q -q -1 -o s.ogg in.wav", nullptr, nullptr},
      {"ffmpeg libvorbis",
       {"sox", "ffmpeg"},
       makeTone(1) + " && ffmpeg -loglevel error -i in.wav -c:a libvorbis s.ogg",
       nullptr,
       nullptr},
      {"ffmpeg libvorbis 5.1",
       {"sox", "ffmpeg"},
       makeTone(6) + " && ffmpeg -loglevel error -i in.wav -c:a libvorbis s.ogg",
       nullptr,
       "   (6 channels: the game plays only mono or stereo)\n"},
      {"ffmpeg's own Vorbis encoder",
       {"sox", "ffmpeg"},
       makeTone(2) + " && ffmpeg -loglevel error -i in.wav -c:a vorbis -strict -2 s.ogg",
       nullptr,
       "\n"},
      {"sox", {"sox"}, makeTone(1) + " && sox in.wav s.ogg", nullptr, nullptr},
      {"a huge comment",
       {"sox", "oggenc", "vorbiscomment"},
       kstrMono + " && { printf 'COMMENT='; head -c 300000 /dev/zero | tr '\\0' x; echo; } >c.txt" +
           " && vorbiscomment -w -c c.txt s.ogg && rm c.txt",
       nullptr,
       nullptr},
      {"two files joined", kvstrOggenc,
       kstrMono + " && mv s.ogg a.ogg && oggenc -Q -o b.ogg in.wav && cat a.ogg b.ogg >s.ogg" +
           " && rm a.ogg b.ogg",
       nullptr, "   (two sounds joined: the game plays neither)\n"},
      {"a file joined to itself", kvstrOggenc,
       kstrMono + " && cat s.ogg s.ogg >a.ogg && mv a.ogg s.ogg", nullptr,
       "   (two sounds joined: the game plays neither)\n"},
      {"two streams merged",
       {"sox", "oggenc", "oggz-merge"},
       kstrMono + " && mv s.ogg a.ogg && oggenc -Q -o b.ogg in.wav && oggz-merge -o s.ogg a.ogg" +
           " b.ogg && rm a.ogg b.ogg",
       nullptr,
       "   (two sounds joined: the game plays neither)\n"},
      {"video first",
       {"sox", "ffmpeg"},
       makeTone(1) +
           " && ffmpeg -loglevel error -f lavfi -i testsrc=duration=0.2:size=64x48:rate=10" +
           " -i in.wav -c:v libtheora -c:a libvorbis s.ogg",
       nullptr,
       "   (a video stream inside)\n"},
      {"sound first, video beside",
       {"sox", "ffmpeg"},
       makeTone(1) +
           " && ffmpeg -loglevel error -f lavfi -i testsrc=duration=0.2:size=64x48:rate=10" +
           " -i in.wav -map 1:a -map 0:v -c:a libvorbis -c:v libtheora s.ogg",
       nullptr,
       "   (a video stream inside)\n"},
      {"oggz-chop without a skeleton",
       {"sox", "oggenc", "oggz-chop"},
       kstrLong + " && oggz-chop -k -s 5 -e 10 -o a.ogg s.ogg && mv a.ogg s.ogg",
       nullptr,
       "   (a page missing)\n"},
      {"oggz-chop with a skeleton",
       {"sox", "oggenc", "oggz-chop"},
       kstrLong + " && oggz-chop -s 5 -e 10 -o a.ogg s.ogg && mv a.ogg s.ogg",
       nullptr,
       "   (Ogg, not Vorbis)\n"},
      {"a page dropped", kvstrOggenc, kstrLong, dropPage(5), "   (a page missing)\n"},
      {"first page damaged", kvstrOggenc, kstrLong, damagePage(0), "   (damaged at byte 0)\n"},
      {"comment page damaged", kvstrOggenc, kstrLong, damagePage(1), "   (damaged at byte 58)\n"},
      {"an audio page damaged", kvstrOggenc, kstrLong, damagePage(5), kszDamaged},
      {"the last page damaged", kvstrOggenc, kstrLong, damagePage(SIZE_MAX), kszDamaged},
      {"an audio packet that is none", kvstrOggenc, kstrLong, withHeaderTypeAudio, kszDamaged},
      {"cut inside the identification page", kvstrOggenc, kstrMono, cutInPage(0),
       "   (cut inside its headers)\n"},
      {"cut inside the setup header", kvstrOggenc, kstrMono, cutInPage(1),
       "   (cut inside its headers)\n"},
      {"cut at an audio page", kvstrOggenc, kstrLong, cutInPage(4, 0), "\n"},
      {"cut inside an audio page", kvstrOggenc, kstrLong, cutInPage(4), "\n"},
      {"cut 26 bytes into a page", kvstrOggenc, kstrLong, cutInPage(4, 26), "\n"},
      {"cut 27 bytes into a page", kvstrOggenc, kstrLong, cutInPage(4, 27), "\n"},
      {"cut inside the last page", kvstrOggenc, kstrLong, cutInPage(SIZE_MAX), "\n"},
      {"an ID3v1 tag after", kvstrOggenc, kstrMono, append("TAG" + std::string(125, ' ')),
       "   (a tag after the sound)\n"},
      {"an APE tag after", kvstrOggenc, kstrMono,
       append("APETAGEX\xd0\x07\0\0" + std::string(20, '\0')), "   (a tag after the sound)\n"},
      {"an ID3v2 tag before", kvstrOggenc, kstrMono, withTagInFront,
       "   (a tag before the sound)\n"},
      {"100 bytes of padding after", kvstrOggenc, kstrMono, append(std::string(100, '\0')),
       kszDamaged},
      {"27 bytes of padding after", kvstrOggenc, kstrMono, append(std::string(27, '\0')),
       kszDamaged},
      {"26 bytes of padding after", kvstrOggenc, kstrMono, append(std::string(26, '\0')), nullptr},
      {"bytes between pages", kvstrOggenc, kstrLong,
       [](const std::string& strFile) {
         std::vector<std::string> vstrPages = oggPagesOf(strFile);
         vstrPages[5].insert(0, "junk");
         return joined(vstrPages);
       },
       kszDamaged},
  };
}

// The decoder's verdict: "plays <channels> ended|unended" or "fails <what>".
std::string decoderVerdict(const fs::path& path) {
  std::string strOut;
  FILE* pfile =
      popen((std::string(KESTRIMO_JORBIS_COMMAND) + " '" + path.string() + "'").c_str(), "r");
  if (pfile == nullptr)
    return "no decoder";
  char ach[256];
  while (fgets(ach, sizeof ach, pfile) != nullptr)
    strOut += ach;
  pclose(pfile);
  return strOut;
}

class SoundFilesAsTheDecoderJudges : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(SoundFilesAsTheDecoderJudges, AgreeWithTheGamesDecoder) {
  const DecoderCase& c = GetParam();
  if (std::string(KESTRIMO_JORBIS_COMMAND).empty())
    GTEST_SKIP() << "no Java or no JOrbis jars to ask (see tools/debian-packages)";
  for (const std::string& strProgram : c.vstrPrograms) {
    if (!haveProgram(strProgram))
      GTEST_SKIP() << "no " << strProgram << " to make the file (see tools/debian-packages)";
  }
  const TempFolder folder;
  const fs::path& pathHere = folder.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  ASSERT_TRUE(runIn(pathSounds, c.strCommand + " && rm -f in.wav")) << c.strCommand;
  if (c.edit)
    writeFile(pathSounds / "s.ogg", c.edit(readFile(pathSounds / "s.ogg")));

  const std::string strDecoder = decoderVerdict(pathSounds / "s.ogg");
  const ProgramRun run = runAsTheUserDoes(g_strProgram, pathSounds, pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  const std::string& strErrors = run.strErrorOutput;
  // Both verdicts in the test's report (--gtest_output=json), for the table of
  // what each file is.
  const size_t ichLine = strErrors.find("\n  s.ogg");
  RecordProperty("decoder", strDecoder.substr(0, strDecoder.find('\n')));
  RecordProperty("kestrimo", ichLine == std::string::npos
                                 ? std::string("(nothing)")
                                 : strErrors.substr(ichLine + 3, strErrors.find('\n', ichLine + 1) -
                                                                     ichLine - 3));
  const size_t ichSilent = strErrors.find("Warning: the game will not play these .ogg files:");
  const bool fPlays = ichSilent == std::string::npos;
  const bool fEnded = strErrors.find("only up to where they are cut.") == std::string::npos;
  EXPECT_EQ(fPlays, strDecoder.rfind("plays ", 0) == 0) << strDecoder << strErrors;
  if (fPlays) {
    EXPECT_EQ(fEnded, strDecoder.find(" ended") != std::string::npos) << strDecoder << strErrors;
  }
  if (c.szExpected == nullptr)
    EXPECT_EQ(strErrors.find("s.ogg"), std::string::npos) << strErrors;
  else
    EXPECT_NE(strErrors.find(std::string("\n  s.ogg") + c.szExpected), std::string::npos)
        << strErrors;
}

INSTANTIATE_TEST_SUITE_P(Files, SoundFilesAsTheDecoderJudges, ::testing::ValuesIn(decoderCases()),
                         ByLabel());

}  // namespace
