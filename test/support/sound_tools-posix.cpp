#include "sound_tools-posix.h"

#include <cstdlib>

bool haveProgram(const std::string& strProgram) {
  return std::system(("command -v " + strProgram + " >/dev/null 2>&1").c_str()) == 0;
}

// The braces keep a list such as a; b from running when cd fails.
bool runIn(const fs::path& path, const std::string& strCommand) {
  return std::system(
             ("cd '" + path.string() + "' && { " + strCommand + "; } >/dev/null 2>&1").c_str()) ==
         0;
}

std::string makeTone(int cChannels, int iRate, const char* szSeconds) {
  return "sox -D -n -r " + std::to_string(iRate) + " -b 16 -e signed-integer -c " +
         std::to_string(cChannels) + " in.wav synth " + szSeconds + " sine 440";
}
