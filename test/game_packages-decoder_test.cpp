// The sounds and music of real games, as Debian's game data packages hold them,
// judged twice: by the program, and by the game's own decoder, JOrbis, loading
// each as the game loads a sound (test/support/JorbisVerdict.java). Their files
// come from many encoders and years, mono and stereo, a click to a song; on
// every one the two must agree on whether it plays, and on whether its end
// came. Each package is a row: its files in one folder, one run of the program
// on it, one run of the decoder over all of them beside it. Each row writes its
// line of the table of what the files are to the test's output, and its counts
// to the test's report (--gtest_output).
//
// The packages are those of tools/game-packages, which tools/run-tests
// installs; a row whose package is not installed is skipped. With
// KESTRIMO_TEST_EMULATOR set (to "wine"), the program is the Windows one
// (kestrimo-wine-decoder_test.sh), as in the decoder comparison of the files
// made here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "command_output.h"
#include "dialogue.h"
#include "folder.h"
#include "run_program-posix.h"
#include "sound_tools-posix.h"

namespace {

std::vector<std::string> linesOf(const std::string& str) {
  std::vector<std::string> vstr;
  std::istringstream in(str);
  for (std::string strLine; std::getline(in, strLine);)
    vstr.push_back(strLine);
  return vstr;
}

bool isInstalled(const std::string& strPackage) {
  return commandOutput("dpkg-query -W -f='${db:Status-Status}' " + strPackage + " 2>/dev/null") ==
         "installed";
}

// The package's .ogg files, links to them left out (each is its target again).
std::vector<fs::path> soundsOf(const std::string& strPackage) {
  std::vector<fs::path> vpath;
  for (const std::string& str : linesOf(commandOutput("dpkg-query -L " + strPackage))) {
    const fs::path path(str);
    if (path.extension() == ".ogg" && !fs::is_symlink(path) && fs::is_regular_file(path))
      vpath.push_back(path);
  }
  return vpath;
}

// The names listed under the headline in the program's standard error, each
// with what follows it on its line ("   (damaged at byte 58)", or nothing):
// the lines indented by two spaces after the advice.
std::map<std::string, std::string> namesUnder(const std::string& strErrors,
                                              const std::string& strHeadline) {
  std::map<std::string, std::string> mapstr;
  const std::vector<std::string> vstrLines = linesOf(strErrors);
  size_t i = 0;
  while (i < vstrLines.size() && vstrLines[i] != strHeadline)
    ++i;
  if (i == vstrLines.size())
    return mapstr;
  for (++i; i < vstrLines.size() && vstrLines[i].rfind("  ", 0) != 0; ++i) {
  }
  for (; i < vstrLines.size() && vstrLines[i].rfind("  ", 0) == 0; ++i) {
    const size_t ichWhat = std::min(vstrLines[i].find("   ("), vstrLines[i].size());
    mapstr[vstrLines[i].substr(2, ichWhat - 2)] = vstrLines[i].substr(ichWhat);
  }
  return mapstr;
}

// A file's verdict in the words of the decoder's: "plays ended", "plays
// unended", or "fails" and why.
struct Verdicts {
  std::string strDecoder;
  std::string strKestrimo;
};

bool agree(const Verdicts& v) {
  const bool fDecoderPlays = v.strDecoder.rfind("plays ", 0) == 0;
  const bool fKestrimoPlays = v.strKestrimo.rfind("plays ", 0) == 0;
  if (fDecoderPlays != fKestrimoPlays)
    return false;
  if (!fDecoderPlays)
    return true;
  const bool fDecoderEnded = v.strDecoder.find(" ended") != std::string::npos;
  return fDecoderEnded == (v.strKestrimo == "plays ended");
}

// The packages that tools/game-packages names, one a line, its comments left out.
std::vector<std::string> gamePackages() {
  std::vector<std::string> vstr;
  for (const std::string& strLine : linesOf(readFile(KESTRIMO_GAME_PACKAGES))) {
    if (!strLine.empty() && strLine[0] != '#')
      vstr.push_back(strLine);
  }
  return vstr;
}

class GamePackagesAsTheDecoderJudges : public ::testing::TestWithParam<std::string> {};

TEST_P(GamePackagesAsTheDecoderJudges, AgreeWithTheGamesDecoderOnEveryFile) {
  const std::string& strPackage = GetParam();
  if (std::string(KESTRIMO_JORBIS_COMMAND).empty())
    GTEST_SKIP() << "no Java or no JOrbis jars to ask (see tools/debian-packages)";
  if (!haveProgram("dpkg-query"))
    GTEST_SKIP() << "no dpkg-query to find the files of " << strPackage;
  if (!isInstalled(strPackage))
    GTEST_SKIP() << strPackage << " is not installed (see tools/game-packages)";
  const std::vector<fs::path> vpathSounds = soundsOf(strPackage);
  ASSERT_FALSE(vpathSounds.empty()) << strPackage << " holds no .ogg file";

  // Each file under a name the game takes, so that the program tells only of
  // its content: s1.ogg, s2.ogg, ... in the package's order.
  const TempFolder folder;
  const fs::path& pathHere = folder.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  std::vector<std::string> vstrNames;
  std::string strArguments;
  for (const fs::path& path : vpathSounds) {
    vstrNames.push_back("s" + std::to_string(vstrNames.size() + 1) + ".ogg");
    fs::copy_file(path, pathSounds / vstrNames.back());
    strArguments += " " + vstrNames.back();
  }

  // The decoder over all of them in one run, beside the program's run: "name:
  // verdict" a line (the verdict alone for a single file).
  FILE* const pfileDecoder = popen(
      ("cd '" + pathSounds.string() + "' && " + KESTRIMO_JORBIS_COMMAND + strArguments).c_str(),
      "r");
  const ProgramRun run = runAsTheUserDoes(g_strProgram, pathSounds, pathHere);
  const std::vector<std::string> vstrDecoder = linesOf(outputOfPipe(pfileDecoder));
  ASSERT_EQ(vstrDecoder.size(), vstrNames.size()) << "the decoder judged not every file";
  std::vector<Verdicts> vVerdicts(vstrNames.size());
  for (size_t i = 0; i < vstrNames.size(); ++i) {
    const std::string strPrefix = vstrNames[i] + ": ";
    const std::string& strLine = vstrDecoder[i];
    if (vstrNames.size() == 1)
      vVerdicts[i].strDecoder = strLine;
    else if (strLine.rfind(strPrefix, 0) == 0)
      vVerdicts[i].strDecoder = strLine.substr(strPrefix.size());
    ASSERT_FALSE(vVerdicts[i].strDecoder.empty()) << "the decoder's line " << strLine;
  }

  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0) << run.strErrorOutput;
  const std::string& strErrors = run.strErrorOutput;
  const std::map<std::string, std::string> mapstrSilent =
      namesUnder(strErrors, "Warning: the game will not play these .ogg files:");
  const std::map<std::string, std::string> mapstrUnended =
      namesUnder(strErrors, "Note: the game plays these sounds only up to where they are cut.");
  // Each of the two lists shows every name (a list shows a thousand, then "and
  // N more"), so that each file's verdict can be read.
  for (const auto* pmapstr : {&mapstrSilent, &mapstrUnended}) {
    for (const auto& [strName, strWhat] : *pmapstr)
      ASSERT_NE(strName.rfind("and ", 0), 0u) << "a list left names out: " << strErrors;
  }
  for (size_t i = 0; i < vstrNames.size(); ++i) {
    const auto itSilent = mapstrSilent.find(vstrNames[i]);
    if (itSilent != mapstrSilent.end())
      vVerdicts[i].strKestrimo = "fails" + itSilent->second;
    else if (mapstrUnended.count(vstrNames[i]) != 0)
      vVerdicts[i].strKestrimo = "plays unended";
    else
      vVerdicts[i].strKestrimo = "plays ended";
  }

  size_t cDecoderPlays = 0;
  size_t cKestrimoPlays = 0;
  size_t cDisagree = 0;
  for (size_t i = 0; i < vstrNames.size(); ++i) {
    const Verdicts& v = vVerdicts[i];
    cDecoderPlays += v.strDecoder.rfind("plays ", 0) == 0;
    cKestrimoPlays += v.strKestrimo.rfind("plays ", 0) == 0;
    if (!agree(v)) {
      ++cDisagree;
      ADD_FAILURE() << vpathSounds[i].string() << ": the game's decoder " << v.strDecoder
                    << ", Kestrimo " << v.strKestrimo;
    }
  }
  // The row of the table: the package, its files, those the game plays, those
  // the program says play, the files on which the two differ.
  RecordProperty("files", static_cast<int>(vstrNames.size()));
  RecordProperty("game_plays", static_cast<int>(cDecoderPlays));
  RecordProperty("kestrimo_plays", static_cast<int>(cKestrimoPlays));
  RecordProperty("disagreements", static_cast<int>(cDisagree));
  std::cout << std::left << std::setw(24) << "package" << std::right << std::setw(6) << "files"
            << std::setw(12) << "game plays" << std::setw(16) << "Kestrimo plays" << std::setw(10)
            << "disagree" << '\n'
            << std::left << std::setw(24) << strPackage << std::right << std::setw(6)
            << vstrNames.size() << std::setw(12) << cDecoderPlays << std::setw(16) << cKestrimoPlays
            << std::setw(10) << cDisagree << '\n';
}

// A row a package.
INSTANTIATE_TEST_SUITE_P(Packages, GamePackagesAsTheDecoderJudges,
                         ::testing::ValuesIn(gamePackages()),
                         [](const ::testing::TestParamInfo<std::string>& row) {
                           return caseName(row.param);
                         });

}  // namespace
