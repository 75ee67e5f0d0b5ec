// What the typed path names: the paths that the line could have meant, and what
// the file system and the environment say of each. They are gathered once,
// before any text is made; the warning about the typed path is made from them
// alone (warn_typed_path.h).
#ifndef KESTRIMO_TYPED_PATH_H_
#define KESTRIMO_TYPED_PATH_H_

#include <set>
#include <string>

// A path with what a shell would have expanded in it and the program does not
// (~ and $HOME on POSIX, %NAME% on Windows), and the first of those as typed;
// both empty when the path holds nothing to expand, or nothing that is set.
struct ExpandedPath {
  std::string strPath;
  std::string strWhat;
};

// The typed line without what a shell, a console or an editor would have taken
// off a path, and which of those it held: everything from a NUL byte on,
// carriage returns at the end, and quotes and blanks at either end in any
// order, as dragging a folder into a console and pasting with the spaces
// around it give them.
struct TrimmedPath {
  std::string strPath;
  bool fNul = false;
  bool fCarriageReturn = false;
  bool fQuotes = false;
  bool fBlanks = false;
};
TrimmedPath trimTypedPath(const std::string& strTyped);

struct TypedPathFacts {
  std::string strTyped;  // the line as typed
  bool fTooLong = false;
  ExpandedPath expanded;  // of the trimmed path
  // Of the paths that the line could have meant, the folders each lists in, and
  // each with its final separator: those that name a folder that is there.
  std::set<std::string> setFolders;
  // Of the same paths, as patterns ("Sounds/rain.ogg*"), those that list a file.
  std::set<std::string> setPatternsWithFiles;
};

// Looks at the typed path, its trimmed and its expanded form. fListedAny tells
// whether the typed path itself listed a file; where it did not, the patterns
// the other forms would give are listed too. Nothing is looked at for a line
// too long to name a folder.
TypedPathFacts lookAtTypedPath(const std::string& strTyped, bool fTooLong, bool fListedAny);

bool isSeparator(char ch);

// What differs between platforms, in typed_path-posix.cpp and -win32.cpp.

// Reads the environment, as the shell would.
ExpandedPath expandAsShellWould(const std::string& strPath);

// Whether a carriage return at the end of the line is a Windows line end that
// the platform does not take as one (POSIX); Windows reads CR LF as a line end.
extern const bool kfCarriageReturnIsForeign;

#endif  // KESTRIMO_TYPED_PATH_H_
