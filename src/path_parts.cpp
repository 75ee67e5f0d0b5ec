#include "path_parts.h"

#include <string>

#include "find.h"

namespace {

// Where the folder of the path ends: just after its last separator, or at its
// start where it has none.
template <typename Path>
size_t folderEnd(const Path& path) {
  const Path separators(kszPathSeparators,
                        kszPathSeparators + std::char_traits<char>::length(kszPathSeparators));
  const size_t ich = path.find_last_of(separators);
  return ich == Path::npos ? 0 : ich + 1;
}

}  // namespace

PathParts splitPath(const std::string& strPath) {
  const size_t ichName = folderEnd(strPath);
  return {strPath.substr(0, ichName), strPath.substr(ichName)};
}

std::string folderNameOf(const std::string& strPath) {
  const std::string strFolder = folderOf(strPath);
  return strFolder.size() > 1 ? strFolder.substr(0, strFolder.size() - 1) : strFolder;
}

NativePathParts splitNativePath(const NativePath& path) {
  const size_t ichName = folderEnd(path);
  return {path.substr(0, ichName), path.substr(ichName)};
}

std::string folderOf(const std::string& strPath) {
  std::string strFolder = splitPath(strPath).strFolder;
  return strFolder.empty() ? "." : strFolder;
}
