#include "warn_typed_path.h"

#include <string_view>

#include "find.h"
#include "warn_text.h"

namespace {

bool isSeparator(char ch) {
  return std::string_view(kszPathSeparators).find(ch) != std::string_view::npos;
}

// The folder that a listing of the path looks in: up to its last separator, or
// the working directory.
std::string folderOf(const std::string& strPath) {
  const std::string strFolder = folderPartOf(strPath);
  return strFolder.empty() ? "." : strFolder;
}

bool isBlank(char ch) {
  return ch == ' ' || ch == '\t';
}

bool isQuote(char ch) {
  return ch == '"' || ch == '\'';
}

// The typed path mended, with a line that names each thing that was mended.
struct Mended {
  std::string strPath;
  std::string strWhy;  // lines, each ended by a line feed
  bool fOnlySeparator = false;
};

Mended mend(const std::string& strTyped, bool fListedAny) {
  Mended mended{strTyped, {}, false};
  std::string& str = mended.strPath;
  // What was listed is what was meant unless the folder listed in is not there
  // or nothing was listed; only the separator is told about beside a listing.
  if (!fListedAny || !findIsFolder(folderOf(strTyped))) {
    const size_t ichNul = str.find('\0');
    if (ichNul != std::string::npos) {
      str.erase(ichNul);
      mended.strWhy += "The line holds a NUL byte, which no path can hold; the path ends there.\n";
    }
    if (!str.empty() && str.back() == '\r') {
      while (!str.empty() && str.back() == '\r')
        str.pop_back();
      mended.strWhy += kfCarriageReturnIsForeign
                           ? "The line ends in a carriage return (a line end written on Windows),\n"
                             "which became part of the path.\n"
                           : "The line ends in a carriage return, which became part of the path.\n";
    }
    // Quotes and blanks in any order at either end, as dragging a folder into a
    // console and pasting with the spaces around it give them.
    bool fQuotes = false, fBlanks = false;
    for (bool fMore = true; fMore;) {
      fMore = false;
      while (!str.empty() && (isQuote(str.front()) || isBlank(str.front()))) {
        (isQuote(str.front()) ? fQuotes : fBlanks) = true;
        str.erase(0, 1);
        fMore = true;
      }
      while (!str.empty() && (isQuote(str.back()) || isBlank(str.back()))) {
        (isQuote(str.back()) ? fQuotes : fBlanks) = true;
        str.pop_back();
        fMore = true;
      }
    }
    if (fQuotes)
      mended.strWhy += "The path is in quotes, which became part of it.\n";
    if (fBlanks)
      mended.strWhy +=
          "The line begins or ends with spaces or tabs, which became part of the path.\n";
    // What a shell would have expanded is looked at where the path's folder is
    // not there, or where nothing was listed: "~" or "%SOUNDS%" alone is a name
    // in the working directory, which is there.
    if (!fListedAny || !findIsFolder(folderOf(str))) {
      const ExpandedPath expanded = expandAsShellWould(str);
      if (!expanded.strWhat.empty() && findIsFolder(folderOf(expanded.strPath))) {
        str = expanded.strPath;
        mended.strWhy += "The program takes the path as typed, and does not expand " +
                         shownName(expanded.strWhat) + ".\n";
      }
    }
  }
  if (!str.empty() && !isSeparator(str.back()) && findIsFolder(str)) {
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

std::string warnAboutTypedPath(const std::string& strFolderpath, bool fTooLong, bool fListedAny,
                               const ListingReport& report) {
  if (fTooLong)
    return warningText(ksvNoSound, "The typed line is too long to be the path of a folder.\n");
  const Mended mended = mend(strFolderpath, fListedAny);
  // A suggestion is given only where it lists a folder, or, typed with a pattern
  // or a file's name of its own ("Sounds/*"), what it names: typed back, it must
  // not lead to the next warning.
  const bool fNamesFolder =
      !mended.strPath.empty() && isSeparator(mended.strPath.back()) && findIsFolder(mended.strPath);
  if (!mended.strWhy.empty() &&
      (fNamesFolder || (!fListedAny && !mended.strPath.empty() &&
                        !isSeparator(mended.strPath.back()) && !findIsFolder(mended.strPath) &&
                        !listFolderEntries(mended.strPath + "*").mszNames.empty()))) {
    const std::string_view svHeadline =
        !fListedAny             ? ksvNoSound
        : mended.fOnlySeparator ? "sounds.json names the files beside the folder, not those in it."
                                : "sounds.json may not name the sounds you meant.";
    return warningText(
        svHeadline, mended.strWhy + "Type this instead:\n    " + shownName(mended.strPath) + "\n");
  }
  if (fListedAny)
    return std::string();
  // Where something was mended, the folder is told as it would be typed: the
  // quotes and blanks were said already, and do not belong to its name.
  const std::string strSeen =
      mended.strWhy.empty() ? strFolderpath.substr(0, strFolderpath.find('\0')) : mended.strPath;
  const std::string strFolder = folderOf(strSeen);
  const std::string strWhere =
      strFolder == "." ? "The working directory" : "The folder " + shownName(strFolder);
  std::string strWhy;
  if (!findIsFolder(strFolder))
    strWhy = strWhere + " does not exist.\n";
  else if (report.cSubfolders > 0)
    strWhy =
        "The path matches only subfolders, and the sounds in a subfolder are not\n"
        "listed. Type the path of the folder that holds the sound files, ending\n"
        "in " +
        std::string(1, kszPathSeparators[0]) + ".\n";
  else
    strWhy = strWhere + " holds no file that the path matches.\n";
  return warningText(ksvNoSound, mended.strWhy + strWhy);
}
