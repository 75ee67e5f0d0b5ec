#include "gson_verdict.h"

#include <cstdio>

bool haveGson() {
  return !std::string(KESTRIMO_GSON_COMMAND).empty();
}

std::string gsonVerdict(const std::filesystem::path& path) {
  std::string strOut;
  FILE* pfile =
      popen((std::string(KESTRIMO_GSON_COMMAND) + " '" + path.string() + "'").c_str(), "r");
  if (pfile == nullptr)
    return "no Gson";
  char ach[256];
  while (fgets(ach, sizeof ach, pfile) != nullptr)
    strOut += ach;
  pclose(pfile);
  if (!strOut.empty() && strOut.back() == '\n')
    strOut.pop_back();
  return strOut;
}
