#include "warn_summary.h"

namespace {

// "1 sound", "2 sounds".
std::string counted(size_t c, const char* szThing) {
  return std::to_string(c) + " " + szThing + (c == 1 ? "" : "s");
}

}  // namespace

bool hasWarning(std::string_view svText) {
  constexpr std::string_view ksvWarning = "Warning: ";
  return svText.compare(0, ksvWarning.size(), ksvWarning) == 0 ||
         svText.find("\nWarning: ") != std::string_view::npos;
}

std::string warnSummary(const WarnCounts& counts, bool fWarned) {
  if (!fWarned)
    return std::string();
  const bool fDrop = counts.cDropNames > 0;
  // A pack that is not loaded, or whose folders are not found, has none of
  // its sounds played; what else is wrong is in the details.
  if (counts.fPackRefused || counts.fFoldersMisnamed)
    return std::string(counts.fPackRefused
                           ? "Summary: the game will not load the pack, for its pack.mcmeta.\n"
                           : "Summary: the game will not find the pack's folders named above.\n") +
           (fDrop ? "Besides, it would drop the whole sounds.json, for " +
                        counted(counts.cDropNames, "name") + ".\n"
                  : std::string()) +
           "The details are above.\n";
  std::string str = fDrop ? "Summary: the game will drop the whole sounds.json, for " +
                                counted(counts.cDropNames, "name") + ".\n"
                          : "Summary: the game will read sounds.json.\n";
  // Once the names above are put right, what else is wrong still counts.
  if (counts.cNotFound > 0 || counts.cNotPlayed > 0) {
    str += fDrop ? "Besides, it will" : "It will";
    if (counts.cNotFound > 0)
      str += " not find " + counted(counts.cNotFound, "sound");
    if (counts.cNotFound > 0 && counts.cNotPlayed > 0)
      str += " and will";
    if (counts.cNotPlayed > 0)
      str += " not play " + counted(counts.cNotPlayed, "file");
    str += ".\n";
  }
  str += "The details are above.\n";
  return str;
}
