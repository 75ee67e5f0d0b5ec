#include "path_parts.h"

#include "find.h"

PathParts splitPath(const std::string& strPath) {
  const size_t ich = strPath.find_last_of(kszPathSeparators);
  if (ich == std::string::npos)
    return {std::string(), strPath};
  return {strPath.substr(0, ich + 1), strPath.substr(ich + 1)};
}

std::string folderOf(const std::string& strPath) {
  std::string strFolder = splitPath(strPath).strFolder;
  return strFolder.empty() ? "." : strFolder;
}
