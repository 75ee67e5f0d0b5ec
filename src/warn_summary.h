// The closing block of standard error: what the game will make of this
// sounds.json as a whole, in a few lines that stay in view on an 80x24 console
// after the warnings above them have scrolled away.
#ifndef KESTRIMO_WARN_SUMMARY_H_
#define KESTRIMO_WARN_SUMMARY_H_

#include <cstddef>
#include <string>
#include <string_view>

// What the warnings found, counted by what the game will do.
struct WarnCounts {
  size_t cDropNames = 0;          // names for which the game drops the whole sounds.json
  size_t cNotFound = 0;           // sounds that it will look for and not find
  size_t cNotPlayed = 0;          // files that it will not play, whatever their names or content
  bool fPackRefused = false;      // it will not load the pack at all, for its pack.mcmeta
  bool fFoldersMisnamed = false;  // it will not find folders of the pack by their names
};

// Whether the text holds a warning: a line that begins "Warning: ".
bool hasWarning(std::string_view svText);

// The block, at most three lines of at most 79 characters, each ended by a line
// feed, the first beginning "Summary: "; empty when nothing was warned about.
std::string warnSummary(const WarnCounts& counts, bool fWarned);

#endif  // KESTRIMO_WARN_SUMMARY_H_
