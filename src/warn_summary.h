// The closing block of standard error: what the game will make of this
// sounds.json as a whole, in a few lines that stay in view on an 80x24 console
// after the warnings above them have scrolled away.
#ifndef KESTRIMO_WARN_SUMMARY_H_
#define KESTRIMO_WARN_SUMMARY_H_

#include <cstddef>
#include <string>

// What the warnings found, counted by what the game will do. Each is a fact of
// the run (the keys of the document, the looks into the files), not of the
// words that tell it.
struct WarnCounts {
  // Names whose keys the game refuses (or that give a key named twice): for
  // each, the game drops the whole sounds.json.
  size_t cDropNames = 0;
  size_t cNotFound = 0;   // sounds that it will look for and not find
  size_t cNotPlayed = 0;  // files that it will not play, whatever their names or content
  // Warnings that count none of the above: the typed path's, the files that
  // could not be read.
  size_t cOtherWarnings = 0;
  bool fNoSound = false;          // sounds.json holds no sound at all
  bool fPackRefused = false;      // it will not load the pack at all, for its pack.mcmeta
  bool fPackUnread = false;       // it may not load it: its pack.mcmeta could not be read
  bool fFoldersMisnamed = false;  // it will not find folders of the pack by their names
};

// The block, at most three lines of at most 79 characters, each ended by a line
// feed, the first beginning "Summary: "; empty when there was nothing to warn
// about.
std::string warnSummary(const WarnCounts& counts);

#endif  // KESTRIMO_WARN_SUMMARY_H_
