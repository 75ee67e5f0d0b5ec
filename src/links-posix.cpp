#include "links-posix.h"

#include <errno.h>
#include <unistd.h>

#include "error_code.h"
#include "path_parts.h"
#include "reasons.h"

namespace {

// That user could otherwise point the write at any file of the runner's. The
// program follows links itself, so the kernel's rule would not apply.
bool isLinkToFollow(const std::string& strLink, const struct stat& stLink) {
  if (stLink.st_uid == geteuid())
    return true;
  struct stat stFolder;
  if (stat(folderOf(strLink).c_str(), &stFolder) != 0)
    return false;
  constexpr mode_t kuShared = S_ISVTX | S_IWOTH;
  return (stFolder.st_mode & kuShared) != kuShared || stFolder.st_uid == stLink.st_uid;
}

}  // namespace

std::string absolutePath(const std::string& strPath) {
  if (!strPath.empty() && strPath[0] == '/')
    return strPath;
  // The working directory with its separator at the end; empty where it cannot
  // be told.
  const std::string strFolder = pathInWorkingDirectory("");
  if (strFolder.empty())
    return strPath;
  // The working directory itself, as the map maker would find it.
  if (strPath == ".")
    return strFolder.size() > 1 ? strFolder.substr(0, strFolder.size() - 1) : strFolder;
  // A name in it: /home/you/pack/.sounds.json.x.tmp, not /home/you/pack/./.sounds...
  return strFolder + (strPath.rfind("./", 0) == 0 ? strPath.substr(2) : strPath);
}

ResolvedPath resolveLinks(const char* szPath) {
  ResolvedPath resolved;
  std::string strPath = szPath;
  // As many links as the kernel itself follows before it gives up with ELOOP.
  for (int cLinks = 0; cLinks <= 40; ++cLinks) {
    resolved.strTarget = strPath;
    if (lstat(strPath.c_str(), &resolved.st) != 0) {
      resolved.fExists = false;
      if (errno != ENOENT)
        resolved.e = systemError(errno);
      return resolved;
    }
    if (!S_ISLNK(resolved.st.st_mode)) {
      resolved.fExists = true;
      return resolved;
    }
    if (!isLinkToFollow(strPath, resolved.st)) {
      resolved.e = systemError(EACCES);
      return resolved;
    }
    std::string strLink(
        static_cast<size_t>(resolved.st.st_size > 0 ? resolved.st.st_size : 255) + 1, '\0');
    const ssize_t cch = readlink(strPath.c_str(), &strLink[0], strLink.size());
    if (cch <= 0 || static_cast<size_t>(cch) >= strLink.size()) {
      resolved.e = systemError(cch < 0 ? errno : ENAMETOOLONG);
      return resolved;
    }
    strLink.resize(static_cast<size_t>(cch));
    // A relative link is read from the folder that holds it.
    strPath = strLink[0] == '/' ? strLink : splitPath(strPath).strFolder + strLink;
  }
  resolved.e = systemError(ELOOP);
  return resolved;
}
