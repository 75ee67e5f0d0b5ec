/*
 * Trims a typed line and gathers which folders and file patterns its possible readings name. Four
 * readings go through the same lookup: the line as typed, the line up to a NUL, the trimmed line,
 * and the trimmed line with its variables expanded, where there were any. Results collect in sets,
 * so readings that coincide add nothing twice. A line marked too long returns before any lookup.
 */
#include "typed_path.h"

#include <string_view>

#include "find.h"
#include "listing.h"
#include "path_parts.h"

namespace {

bool isBlank(char ch) {
  return ch == ' ' || ch == '\t';
}

bool isQuote(char ch) {
  return ch == '"' || ch == '\'';
}

}  // namespace

bool isSeparator(char ch) {
  return std::string_view(kszPathSeparators).find(ch) != std::string_view::npos;
}

TrimmedPath trimTypedPath(const std::string& strTyped) {
  TrimmedPath trimmed;
  std::string& str = trimmed.strPath;
  str = strTyped;
  // The NUL cut comes first, so a carriage return just before the NUL ends up last and is taken
  // off too.
  const size_t ichNul = str.find('\0');
  if (ichNul != std::string::npos) {
    str.erase(ichNul);
    trimmed.fNul = true;
  }
  // A carriage return inside a closing quote stays, as quotes are stripped only afterwards.
  while (!str.empty() && str.back() == '\r') {
    str.pop_back();
    trimmed.fCarriageReturn = true;
  }
  for (bool fMore = true; fMore;) {
    fMore = false;
    while (!str.empty() && (isQuote(str.front()) || isBlank(str.front()))) {
      (isQuote(str.front()) ? trimmed.fQuotes : trimmed.fBlanks) = true;
      str.erase(0, 1);
      fMore = true;
    }
    while (!str.empty() && (isQuote(str.back()) || isBlank(str.back()))) {
      (isQuote(str.back()) ? trimmed.fQuotes : trimmed.fBlanks) = true;
      str.pop_back();
      fMore = true;
    }
  }
  return trimmed;
}

TypedPathFacts lookAtTypedPath(const std::string& strTyped, bool fTooLong, bool fListedAny) {
  TypedPathFacts facts;
  facts.strTyped = strTyped;
  facts.fTooLong = fTooLong;
  if (fTooLong)
    return facts;
  const std::string strTrimmed = trimTypedPath(strTyped).strPath;
  facts.expanded = expandAsShellWould(strTrimmed);

  const auto lookAt = [&](const std::string& strPath) {
    // Must run before the pattern test below, which reads from setFolders whether strPath is a
    // folder.
    for (const std::string& strFolder : {folderOf(strPath), strPath}) {
      if (findIsFolder(strFolder))
        facts.setFolders.insert(strFolder);
    }
    if (strPath.empty() || isSeparator(strPath.back()))
      return;
    // "Sounds" is also tried with the first of kszPathSeparators behind it.
    const std::string strSeparated = strPath + kszPathSeparators[0];
    if (findIsFolder(strSeparated))
      facts.setFolders.insert(strSeparated);
    // The typed path's own pattern was listed already; the pattern of a path
    // that names a folder, or that holds a NUL, lists nothing that matters.
    if (!fListedAny && strPath != strTyped && facts.setFolders.count(strPath) == 0 &&
        strPath.find('\0') == std::string::npos &&
        !listFolderEntries((strPath + "*").c_str()).mszNames.empty())
      facts.setPatternsWithFiles.insert(strPath + "*");
  };
  lookAt(strTyped);
  lookAt(strTyped.substr(0, strTyped.find('\0')));
  lookAt(strTrimmed);
  if (!facts.expanded.strWhat.empty())
    lookAt(facts.expanded.strPath);
  return facts;
}
