/*
 * Runs a command fixed at build time on the quoted path and returns its output less one final line
 * feed.
 */
#include "gson_verdict.h"

#include "command_output.h"

bool haveGson() {
  return !std::string(KESTRIMO_GSON_COMMAND).empty();
}

std::string gsonVerdict(const std::filesystem::path& path) {
  std::string strOut =
      commandOutput(std::string(KESTRIMO_GSON_COMMAND) + " '" + path.string() + "'", "no Gson");
  if (!strOut.empty() && strOut.back() == '\n')
    strOut.pop_back();
  return strOut;
}
