#include "warn_typed_path.h"

#include <string_view>

#include "find.h"
#include "path_parts.h"
#include "typed_path.h"
#include "warn_text.h"

namespace {

bool isFolder(const TypedPathFacts& facts, const std::string& strPath) {
  return facts.setFolders.count(strPath) > 0;
}

// The typed path mended, with a line that names each thing that was mended.
struct Mended {
  std::string strPath;
  std::string strWhy;  // lines, each ended by a line feed
  bool fOnlySeparator = false;
};

Mended mend(const TypedPathFacts& facts, bool fListedAny) {
  Mended mended{facts.strTyped, {}, false};
  std::string& str = mended.strPath;
  // What was listed is what was meant unless the folder listed in is not there
  // or nothing was listed; only the separator is told about beside a listing.
  if (!fListedAny || !isFolder(facts, folderOf(facts.strTyped))) {
    const TrimmedPath trimmed = trimTypedPath(facts.strTyped);
    str = trimmed.strPath;
    if (trimmed.fNul)
      mended.strWhy += "The line holds a NUL byte, which no path can hold; the path ends there.\n";
    if (trimmed.fCarriageReturn)
      mended.strWhy += kfCarriageReturnIsForeign
                           ? "The line ends in a carriage return (a line end written on Windows),\n"
                             "which became part of the path.\n"
                           : "The line ends in a carriage return, which became part of the path.\n";
    if (trimmed.fQuotes)
      mended.strWhy += "The path is in quotes, which became part of it.\n";
    if (trimmed.fBlanks)
      mended.strWhy +=
          "The line begins or ends with spaces or tabs, which became part of the path.\n";
    // What a shell would have expanded is looked at where the path's folder is
    // not there, or where nothing was listed: "~" or "%SOUNDS%" alone is a name
    // in the working directory, which is there.
    const ExpandedPath& expanded = facts.expanded;
    if (!fListedAny || !isFolder(facts, folderOf(str))) {
      if (!expanded.strWhat.empty() && isFolder(facts, folderOf(expanded.strPath))) {
        str = expanded.strPath;
        mended.strWhy += "The program takes the path as typed, and does not expand " +
                         shownName(expanded.strWhat) + ".\n";
      }
    }
  }
  if (!str.empty() && !isSeparator(str.back()) && isFolder(facts, str)) {
    mended.fOnlySeparator = mended.strWhy.empty();
    str += kszPathSeparators[0];
    // Alone, it is what the listing did; after quotes or blanks, what the path
    // would do once they are taken away.
    mended.strWhy += std::string("The path names a folder but lacks the final ") +
                     kszPathSeparators[0] +
                     ", so the names beside\nthe folder that begin with its name " +
                     (mended.fOnlySeparator ? "were" : "would be") + " listed, not those in it.\n";
  }
  return mended;
}

constexpr std::string_view ksvNoSound = "sounds.json holds no sound.";

}  // namespace

TypedPathWarning warnAboutTypedPath(const TypedPathFacts& facts, bool fListedAny,
                                    const ListingReport& report, bool fOnlyOwnFiles) {
  if (facts.fTooLong)
    return {warningText(ksvNoSound, "The typed line is too long to be the path of a folder.\n"),
            true};
  const Mended mended = mend(facts, fListedAny);
  // A suggestion is given only where it lists a folder, or, typed with a pattern
  // or a file's name of its own ("Sounds/*"), what it names: typed back, it must
  // not lead to the next warning.
  const bool fNamesFolder = !mended.strPath.empty() && isSeparator(mended.strPath.back()) &&
                            isFolder(facts, mended.strPath);
  if (!mended.strWhy.empty() &&
      (fNamesFolder || (!fListedAny && !mended.strPath.empty() &&
                        !isSeparator(mended.strPath.back()) && !isFolder(facts, mended.strPath) &&
                        facts.setPatternsWithFiles.count(mended.strPath + "*") > 0))) {
    const std::string_view svHeadline =
        !fListedAny             ? ksvNoSound
        : mended.fOnlySeparator ? "sounds.json names the files beside the folder, not those in it."
                                : "sounds.json may not name the sounds you meant.";
    return {warningText(svHeadline, mended.strWhy + "Type this instead:\n    " +
                                        shownName(mended.strPath) + "\n"),
            true};
  }
  if (fListedAny)
    return TypedPathWarning();
  // Where something was mended, the folder is told as it would be typed: the
  // quotes and blanks were said already, and do not belong to its name.
  const std::string strSeen =
      mended.strWhy.empty() ? facts.strTyped.substr(0, facts.strTyped.find('\0')) : mended.strPath;
  const std::string strFolder = folderOf(strSeen);
  const std::string strWhere =
      strFolder == "." ? "The working directory" : "The folder " + shownName(strFolder);
  std::string strWhy;
  // Most often an Enter by mistake, in the folder where sounds.json is.
  if (fOnlyOwnFiles && strSeen.empty())
    strWhy =
        "The empty line listed the working directory, which holds only Kestrimo's\n"
        "own files (sounds.json, its backup, the program): no sound. Run Kestrimo\n"
        "again and type the path of the folder that holds the sound files.\n";
  else if (fOnlyOwnFiles)
    strWhy = strWhere + " holds only Kestrimo's own files, no sound.\n";
  else if (!isFolder(facts, strFolder))
    strWhy = strWhere + " does not exist.\n";
  else if (report.cSubfolders > 0)
    strWhy =
        "The path matches only subfolders, and the sounds in a subfolder are not\n"
        "listed. Type the path of the folder that holds the sound files, ending\n"
        "in " +
        std::string(1, kszPathSeparators[0]) + ".\n";
  else
    strWhy = strWhere + " holds no file that the path matches.\n";
  return {warningText(ksvNoSound, mended.strWhy + strWhy), true};
}
