// What only the Windows code takes from the file layer (file_system.h), beside
// what every platform does: the HANDLE of a handle, the shared open for
// reading, and the text as a text stream writes it, every line feed as carriage
// return and line feed and one more line end at the end, block by block, so
// that a huge document needs no second copy. Made in file_system-win32.cpp.
#ifndef KESTRIMO_FILE_SYSTEM_WIN32_H_
#define KESTRIMO_FILE_SYSTEM_WIN32_H_

#include <stddef.h>

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "file_system.h"
#include "text-win32.h"

// Hands each block to fnTake, until it returns false (then false).
template <typename Take>
bool forEachBlock(const std::string& strText, Take fnTake) {
  constexpr size_t kcchBlock = size_t{1} << 16;
  std::string strBlock;
  size_t ich = 0;
  do {
    const std::string_view sv = std::string_view(strText).substr(ich, kcchBlock);
    ich += sv.size();
    strBlock.clear();
    appendWithCrLf(&strBlock, sv);
    if (ich == strText.size())
      strBlock += "\r\n";
    if (!fnTake(strBlock))
      return false;
  } while (ich < strText.size());
  return true;
}

// The HANDLE that the handle holds.
inline void* handleOf(const FileHandle& file) {
  return reinterpret_cast<void*>(file.native());
}

// A handle of the existing file at the path, for reading, with the flags and
// attributes ufFlags; shared for every use, so that an editor or player that
// holds the file is not disturbed. Not open where it cannot be opened, with
// GetLastError telling why.
FileHandle openShared(const std::wstring& wstrPath, unsigned long ufFlags);

// A handle of the existing file or folder at the path that may read its
// attributes alone, which any file the user may list grants, with backup
// semantics (which a folder needs) and the flags ufFlags; shared for every use,
// so that no other program is kept from its file. Not open where it cannot be
// opened, with GetLastError telling why.
FileHandle openForAttributes(const std::wstring& wstrPath, unsigned long ufFlags = 0);

#endif  // KESTRIMO_FILE_SYSTEM_WIN32_H_
