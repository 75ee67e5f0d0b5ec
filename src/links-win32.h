// The file that a plain open of a path would write on Windows, its links
// followed to their end.
#ifndef KESTRIMO_LINKS_WIN32_H_
#define KESTRIMO_LINKS_WIN32_H_

#include <string>
#include <system_error>

struct FinalPath {
  std::wstring wstrFinal;  // empty where the path names no file yet
  std::error_code e;       // a link to a folder, to nothing, or in a loop
};

// As GetFinalPathNameByHandleW gives it, in the form "C:\..." or "\\server\...".
FinalPath resolveFinalPath(const std::wstring& wstrPath);

// Whether the final path is the given one reached by another way to its folder
// (a second drive letter, a link to a folder on the way, such as Wine's Desktop
// to the home folder): the same name in the same folder, which no link of that
// name can lead to but itself. Then the file is named as the user reached it.
bool isSameEntry(const std::wstring& wstrGiven, const std::wstring& wstrFinal);

#endif  // KESTRIMO_LINKS_WIN32_H_
