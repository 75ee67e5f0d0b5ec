// Why a typed path lists nothing, or not the folder that was meant, and what to
// type instead. The program takes the line as typed (a shell would have taken
// the quotes away, expanded ~ and trimmed the spaces); these warnings tell the
// user so, and give one path that, typed as shown, lists the folder.
#ifndef KESTRIMO_WARN_TYPED_PATH_H_
#define KESTRIMO_WARN_TYPED_PATH_H_

#include <string>

#include "listing.h"
#include "typed_path.h"

// The warning about the typed path, ended by a line feed, and whether there is
// one (for the summary); empty when there is nothing to say. Its last line, where it has one, is
// the path to type, alone and indented by four spaces. fListedAny and the report are the typed
// path's own listing's: fListedAny tells whether it listed a file that may be a sound, and
// fOnlyOwnFiles whether it listed Kestrimo's own files alone, which are none.
struct TypedPathWarning {
  std::string strText;
  bool fWarning = false;
};
TypedPathWarning warnAboutTypedPath(const TypedPathFacts& facts, bool fListedAny,
                                    const ListingReport& report, bool fOnlyOwnFiles = false);

#endif  // KESTRIMO_WARN_TYPED_PATH_H_
