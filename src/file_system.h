// The file operations that the writer and the readers of files take from the
// system, the same on every platform: a path as the system takes it, an open
// file that closes itself, and the few steps that differ only in their calls.
// Each step that can fail returns a std::error_code by the rule of
// error_code.h. They are made in file_system-posix.cpp and file_system-win32.cpp;
// what the writer does with them is in outfile.h and docs/writing-sounds-json.md.
#ifndef KESTRIMO_FILE_SYSTEM_H_
#define KESTRIMO_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "file_identity.h"

// A character of a path as the system takes it: a byte on POSIX, a UTF-16 unit
// (wchar_t) on Windows. The build sets it with the platform's files.
using NativeChar = KESTRIMO_NATIVE_CHAR;

// A path as the system takes it, so that a name is never changed on its way
// to the system and back: bytes on POSIX, UTF-16 on Windows.
using NativePath = std::basic_string<NativeChar>;

// Text of ASCII alone (a suffix, a name of the program's own) as a path's
// characters.
inline NativePath nativeOfAscii(std::string_view svAscii) {
  return NativePath(svAscii.begin(), svAscii.end());
}

// The path as the program's text holds it, to be shown or registered: the bytes
// themselves on POSIX, UTF-8 on Windows.
std::string textOfPath(const NativePath& path);

// An open file of the system: a descriptor on POSIX, a HANDLE on Windows, held
// as the integer that either fits in. Move-only: whichever value holds it last
// closes it, so that no early return leaves it open.
class FileHandle {
 public:
  using Native = intptr_t;
  // None: -1 on both (Windows' INVALID_HANDLE_VALUE is -1 as well).
  static constexpr Native kNone = -1;

  FileHandle() = default;
  explicit FileHandle(Native native) : native_(native) {}
  FileHandle(FileHandle&& other) noexcept : native_(std::exchange(other.native_, kNone)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      (void)close();
      native_ = std::exchange(other.native_, kNone);
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    (void)close();
  }

  bool isOpen() const {
    return native_ != kNone;
  }
  Native native() const {
    return native_;
  }

  // Closes it now. Returns why the close failed (a write that the system reports
  // only then); none where it was not open.
  std::error_code close();

 private:
  Native native_ = kNone;
};

// What making a new file gave: the file, open for writing, or why it is not.
struct FileMade {
  FileHandle file;
  std::error_code e;
};

// Makes a new file at the path, or fails where the name is taken, so that the
// file is this program's and from then on reached only through its handle: on
// POSIX with O_EXCL and O_NOFOLLOW and mode 0666, so that the umask and the
// folder's default ACL decide as for any plain write; on Windows with
// CREATE_NEW, shared for deletion alone, so that the control handler can
// remove it while it is open.
FileMade createNewFile(const NativePath& path);

// Writes the text and one line end into the file as a text stream writes them
// on this platform (on Windows each line feed as CR LF), every write checked.
std::error_code writeText(const FileHandle& file, const std::string& strText);

// Flushes what was written into the file to the disk.
std::error_code flushFile(const FileHandle& file);

// Flushes the folder's names to the disk, so that a rename in it stays after a
// crash: on POSIX, where a file system that cannot flush a folder has nothing
// to flush then. None on Windows, whose moves and replaces write through.
std::error_code flushFolder(const NativePath& pathFolder);

// A second name, pathNew, for the file at pathFile.
std::error_code makeHardLink(const NativePath& pathFile, const NativePath& pathNew);

// Whether a hard link's failure says that the file system has none (FAT on a
// memory stick), so that a copy has to do.
bool isWithoutHardLinks(const std::error_code& e);

// Reads from the file into the buffer until it is full or the file ends: cb
// bytes read, or the error that stopped it. Every read that the system does in
// part is taken up again, as is one that a signal broke off.
struct FullRead {
  size_t cb = 0;
  std::error_code e;
};
FullRead readFull(const FileHandle& file, char* pch, size_t cb);

// The size in bytes of the open file, or why it cannot be told.
struct FileSize {
  uint64_t cb = 0;
  std::error_code e;
};
FileSize sizeOf(const FileHandle& file);

// Moves where the next read of the open file starts to the byte at ib.
std::error_code seekTo(const FileHandle& file, uint64_t ib);

// Opens the existing file at the path for reading only, so that a look changes
// nothing: on POSIX neither through a link at the path's end nor waiting on a
// FIFO, on Windows shared for every use, so that an editor or player that holds
// the file is not disturbed. Not open where it cannot be.
FileHandle openToRead(const NativePath& path);

// What the file system knows the open file by (file_identity.h), which tells it
// from any other file under any name; or why that cannot be told.
struct IdentityFound {
  FileIdentity id;
  std::error_code e;
};
IdentityFound identityOf(const FileHandle& file);

// The identity of the entry at the path itself, a link there not followed.
IdentityFound identityOfEntry(const NativePath& path);

// What a copy of a file is given on POSIX, as the look at the file told it: its
// owner, its group and its mode. Windows' copy takes the file's attributes
// itself, and there none is told.
struct FileOwnership {
  uint32_t uOwner = 0;
  uint32_t uGroup = 0;
  uint32_t uMode = 0;
};

// Whether the two open files hold the same bytes from where each stands to its
// end; false where either cannot be read that far.
bool sameBytes(const FileHandle& fileA, const FileHandle& fileB);

// Renames the file at pathFrom to pathTo in one step, in the place of a file
// there, and on Windows through to the disk before it returns.
std::error_code renameOver(const NativePath& pathFrom, const NativePath& pathTo);

// Whether the file already holds exactly what the text would be written as by
// a text stream on this platform (its line ends, and one at the end).
bool holdsText(const NativePath& path, const std::string& strText);

// Removes the file at the path, a read-only one on Windows too. None where it is
// gone, or was gone already.
std::error_code removeFile(const NativePath& path);

// Whether a failure to make something new under a name says that the name is
// taken.
bool isNameTaken(const std::error_code& e);

// Whether a failure says that there is no file at the path.
bool isNotFound(const std::error_code& e);

// Another program that holds a file open for a moment (a virus scanner, the
// search indexer, a cloud-sync client) is normal on Windows: what the writer
// does to sounds.json and its backup waits for it, about two seconds at most.
// POSIX has no such hold: there no error, and no file, is ever held.

// What a file that another program holds open, sharing too little, gives.
bool isHeldError(const std::error_code& e);

// What a replace or a rename over a held file gives, a held file that shares
// deletion included (ERROR_ACCESS_DENIED).
bool isPassingHold(const std::error_code& e);

// Whether another program holds the file so that it cannot be replaced now. Asked
// before each try, since Wine's ReplaceFileW leaves a file of its own behind each
// time it fails on a held file.
bool isHeld(const NativePath& path);

// What a held file is told with: the sharing violation.
std::error_code heldError();

// Calls fnTry until it says there is nothing to try again (false), waiting 50 ms
// after each try that asks for another (true), 40 tries at most.
void retryWhileHeld(const std::function<bool()>& fnTry);

// What a path too long for the program to keep gives.
std::error_code nameTooLongError();

#endif  // KESTRIMO_FILE_SYSTEM_H_
