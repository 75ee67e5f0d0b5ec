// Why a typed path lists nothing, or not the folder that was meant, and what to
// type instead. The program takes the line as typed (a shell would have taken
// the quotes away, expanded ~ and trimmed the spaces); these warnings tell the
// user so, and give one path that, typed as shown, lists the folder.
#ifndef KESTRIMO_WARN_TYPED_PATH_H_
#define KESTRIMO_WARN_TYPED_PATH_H_

#include <string>
#include <vector>

#include "listing.h"

// The warning about the typed path, ended by a line feed; empty when there is
// nothing to say. Its last line, where it has one, is the path to type, alone
// and indented by four spaces. Asks the file system which folders are there.
std::string warnAboutTypedPath(const std::string& strFolderpath, bool fTooLong, bool fListedAny,
                               const ListingReport& report);

// What differs between platforms, in typed_path-posix.cpp and -win32.cpp.

// A path with what a shell would have expanded in it and the program does not
// (~ and $HOME on POSIX, %NAME% on Windows), and the first of those as typed;
// both empty when the path holds nothing to expand, or nothing that is set.
struct ExpandedPath {
  std::string strPath;
  std::string strWhat;
};
ExpandedPath expandAsShellWould(const std::string& strPath);

// Whether a carriage return at the end of the line is a Windows line end that
// the platform does not take as one (POSIX); Windows reads CR LF as a line end.
extern const bool kfCarriageReturnIsForeign;

#endif  // KESTRIMO_WARN_TYPED_PATH_H_
