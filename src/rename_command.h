// A file whose name ends in a dot or a space is one that Windows' own tools
// cannot name: Explorer and cmd drop the dot or the space at the end of a name
// as it is typed, and find no such file. A path behind "\\?\" is taken as it
// is, so the notes give cmd's ren with the file's full path in that form. On
// POSIX every tool takes the name as quoted, and the file is renamed as shown.
#ifndef KESTRIMO_RENAME_COMMAND_H_
#define KESTRIMO_RENAME_COMMAND_H_

#include <string>

// The folder of the path (up to and with its last separator, as splitPath
// gives it; empty for the working directory) as the ren command names a file
// in it: on Windows its full path behind "\\?\" (or "\\?\UNC\" for a share),
// with its final separator; empty on POSIX, and where Windows cannot make it.
std::string renameCommandFolder(const std::string& strFolderPart);

#endif  // KESTRIMO_RENAME_COMMAND_H_
