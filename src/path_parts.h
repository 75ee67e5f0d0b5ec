// A path split where the platform's separators split it (find.h): the folder
// that holds its last name, and that name. Every part of the program that needs
// a path's folder, from the listing to the writer, splits it here.
#ifndef KESTRIMO_PATH_PARTS_H_
#define KESTRIMO_PATH_PARTS_H_

#include <string>

#include "file_system.h"

struct PathParts {
  // Up to and with the last separator: what a name in that folder follows.
  // Empty for a path without a separator, which is in the working directory.
  std::string strFolder;
  std::string strName;  // what follows it; empty for a path that ends in a separator
};
PathParts splitPath(const std::string& strPath);

// The folder that holds the path's last name as a path to open or list on its
// own: splitPath's strFolder, and "." where that is empty (the working
// directory), since an empty path opens nothing.
std::string folderOf(const std::string& strPath);

// The same split of a path as the system takes it (file_system.h), for the
// writer's platform parts, which hold their paths so: the folder up to and with
// the last separator, and the name that follows it.
struct NativePathParts {
  NativePath pathFolder;
  NativePath pathName;
};
NativePathParts splitNativePath(const NativePath& path);

// The folder that holds the path's last name by a name of its own, as the notes
// name it and as a file in it is named after it: folderOf without the
// separator that ends it, but for the root.
std::string folderNameOf(const std::string& strPath);

#endif  // KESTRIMO_PATH_PARTS_H_
