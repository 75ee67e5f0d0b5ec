// Paths as the writer needs them on POSIX: a full path to name a file by, and
// the file that a plain open of a path would write, its symbolic links followed.
#ifndef KESTRIMO_LINKS_POSIX_H_
#define KESTRIMO_LINKS_POSIX_H_

#include <sys/stat.h>

#include <string>
#include <system_error>

// The path from the root, as the map maker would find it; the path itself where
// the working directory cannot be told.
std::string absolutePath(const std::string& strPath);

struct ResolvedPath {
  std::string strTarget;  // the file a plain open would write, which need not exist
  struct stat st = {};    // its status, where it exists
  bool fExists = false;
  std::error_code e;  // a chain too long, a loop, or a link that cannot be read
};

// Follows symbolic links from szPath to the file that a plain open would write.
// In a folder that anyone may write and whose sticky bit keeps each user's files
// their own (as /tmp), a link of another user is refused (EACCES), as Linux by
// default refuses to follow it for a plain write (fs.protected_symlinks).
ResolvedPath resolveLinks(const char* szPath);

#endif  // KESTRIMO_LINKS_POSIX_H_
