#include "warn_summary.h"

namespace {

// "1 sound", "2 sounds".
std::string counted(size_t c, const char* szThing) {
  return std::to_string(c) + " " + szThing + (c == 1 ? "" : "s");
}

}  // namespace

std::string warnSummary(const WarnCounts& counts) {
  const bool fDrop = counts.cDropNames > 0;
  const std::string strDropBesides = fDrop ? "Besides, it would drop the whole sounds.json, for " +
                                                 counted(counts.cDropNames, "name") + ".\n"
                                           : std::string();
  // A pack that is not loaded has none of its sounds played, whatever
  // sounds.json holds; what else is wrong is in the details.
  if (counts.fPackRefused || counts.fPackUnread)
    return std::string(counts.fPackRefused
                           ? "Summary: the game will not load the pack, for its pack.mcmeta.\n"
                           : "Summary: the game may not load the pack: pack.mcmeta could not be "
                             "read.\n") +
           (counts.fNoSound ? "Besides, sounds.json holds no sound.\n" : strDropBesides) +
           "The details are above.\n";
  if (counts.fNoSound)
    return "Summary: sounds.json holds no sound.\n"
           "The details are above.\n";
  // Nor does a pack whose folders are not found.
  if (counts.fFoldersMisnamed)
    return "Summary: the game will not find the pack's folders named above.\n" + strDropBesides +
           "The details are above.\n";
  if (counts.cDropNames == 0 && counts.cNotFound == 0 && counts.cNotPlayed == 0 &&
      counts.cOtherWarnings == 0)
    return std::string();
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
