// The file operations on Windows: handles, and paths in UTF-16, as the wide
// calls take them.
#include <windows.h>

#include "error_code.h"
#include "file_system-win32.h"
#include "file_system.h"
#include "text-win32.h"

std::string textOfPath(const NativePath& path) {
  return toUtf8(path);
}

// The handle may write and not read, so checking what was written takes a second handle. A failed
// CreateFileW gives INVALID_HANDLE_VALUE, which is kNone, so isOpen() tells the outcome without a
// test of its own.
FileMade createNewFile(const NativePath& path) {
  FileMade made;
  made.file = FileHandle(reinterpret_cast<FileHandle::Native>(
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!made.file.isOpen())
    made.e = lastSystemError();
  return made;
}

// The text goes out through the same forEachBlock that holdsText compares by, so the two agree on
// the bytes. An empty text still makes one block, the line end alone; "a\nb" becomes the six bytes
// "a\r\nb\r\n".
std::error_code writeText(const FileHandle& file, const std::string& strText) {
  void* const hFile = handleOf(file);
  const bool fOk = forEachBlock(strText, [hFile](const std::string& strBlock) {
    return writeAllToHandle(hFile, strBlock.data(), strBlock.size());
  });
  return fOk ? std::error_code() : lastSystemError();
}

std::error_code flushFile(const FileHandle& file) {
  return FlushFileBuffers(handleOf(file)) ? std::error_code() : lastSystemError();
}

std::error_code flushFolder(const NativePath&) {
  return {};
}

std::error_code makeHardLink(const NativePath& pathFile, const NativePath& pathNew) {
  // CreateHardLinkW takes the new name first and the existing file second, the reverse of this
  // function's order.
  return CreateHardLinkW(pathNew.c_str(), pathFile.c_str(), nullptr) ? std::error_code()
                                                                     : lastSystemError();
}

// Wider than a file system without links: two paths on different volumes, a file that has reached
// its limit of links and a plain refusal count too. A name already taken does not; isNameTaken
// tells that.
bool isWithoutHardLinks(const std::error_code& e) {
  const DWORD dwError = static_cast<DWORD>(e.value());
  return dwError == ERROR_INVALID_FUNCTION || dwError == ERROR_NOT_SUPPORTED ||
         dwError == ERROR_NOT_SAME_DEVICE || dwError == ERROR_ACCESS_DENIED ||
         dwError == ERROR_TOO_MANY_LINKS || dwError == ERROR_CALL_NOT_IMPLEMENTED;
}

std::error_code FileHandle::close() {
  if (!isOpen())
    return {};
  // The member is emptied before the handle is closed, so that even after a failed close neither a
  // second call nor the destructor closes the same value again.
  const HANDLE hFile = reinterpret_cast<HANDLE>(std::exchange(native_, kNone));
  return CloseHandle(hFile) ? std::error_code() : lastSystemError();
}

FullRead readFull(const FileHandle& file, char* pch, size_t cb) {
  FullRead got;
  // Each turn asks only for what is still missing: of 10 bytes, a read that gives 4 is followed by
  // one for 6 at pch + 4. On an error, cb keeps the count read before it.
  while (got.cb < cb) {
    DWORD cbRead = 0;
    if (!ReadFile(handleOf(file), pch + got.cb, static_cast<DWORD>(cb - got.cb), &cbRead,
                  nullptr)) {
      got.e = lastSystemError();
      break;
    }
    // A read that succeeds with no bytes is the end of the file: cb stays short of what was asked,
    // and e stays empty.
    if (cbRead == 0)
      break;
    got.cb += cbRead;
  }
  return got;
}

FileSize sizeOf(const FileHandle& file) {
  LARGE_INTEGER liSize;
  if (!GetFileSizeEx(handleOf(file), &liSize))
    return {0, lastSystemError()};
  return {static_cast<uint64_t>(liSize.QuadPart), {}};
}

IdentityFound identityOf(const FileHandle& file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handleOf(file), &info) == 0)
    return {FileIdentity(), lastSystemError()};
  IdentityFound found;
  found.id.uVolume = info.dwVolumeSerialNumber;
  // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32. High
  // 1 and low 2 give 0x100000002.
  found.id.uIndex = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  found.id.fKnown = true;
  return found;
}

IdentityFound identityOfEntry(const NativePath& path) {
  // The flag opens a link itself instead of what it leads to.
  const FileHandle file = openForAttributes(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!file.isOpen())
    return {FileIdentity(), lastSystemError()};
  return identityOf(file);
}

std::error_code seekTo(const FileHandle& file, uint64_t ib) {
  LARGE_INTEGER liAt;
  liAt.QuadPart = static_cast<LONGLONG>(ib);
  return SetFilePointerEx(handleOf(file), liAt, nullptr, FILE_BEGIN) ? std::error_code()
                                                                     : lastSystemError();
}

FileHandle openToRead(const NativePath& path) {
  return openShared(path, FILE_ATTRIBUTE_NORMAL);
}

// Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of turning into a copy and
// a delete, which would not be one step.
std::error_code renameOver(const NativePath& pathFrom, const NativePath& pathTo) {
  return MoveFileExW(pathFrom.c_str(), pathTo.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? std::error_code()
             : lastSystemError();
}

std::error_code removeFile(const NativePath& path) {
  if (DeleteFileW(path.c_str()))
    return {};
  // Kept before the attributes are asked for, since that call may overwrite the last error.
  std::error_code e = lastSystemError();
  // A read-only file (an earlier backup that was read-only, set aside) is
  // refused: it loses that attribute, and goes.
  const DWORD dwAttributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set and would pass the read-only test, so it is ruled
  // out first. Where a condition fails, the first deletion's error stands.
  if (e.value() == ERROR_ACCESS_DENIED && dwAttributes != INVALID_FILE_ATTRIBUTES &&
      (dwAttributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      SetFileAttributesW(path.c_str(), dwAttributes & ~FILE_ATTRIBUTE_READONLY))
    e = DeleteFileW(path.c_str()) ? std::error_code() : lastSystemError();
  // Applies to either deletion, so a file that vanishes between the two tries also counts as
  // removed.
  if (e.value() == ERROR_FILE_NOT_FOUND || e.value() == ERROR_PATH_NOT_FOUND)
    e.clear();
  return e;
}

// CreateFileW with CREATE_NEW gives the first of these, CreateHardLinkW the second.
bool isNameTaken(const std::error_code& e) {
  const DWORD dwError = static_cast<DWORD>(e.value());
  return dwError == ERROR_FILE_EXISTS || dwError == ERROR_ALREADY_EXISTS;
}

bool isNotFound(const std::error_code& e) {
  return e.value() == ERROR_FILE_NOT_FOUND;
}

bool isHeldError(const std::error_code& e) {
  const DWORD dwError = static_cast<DWORD>(e.value());
  return dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_LOCK_VIOLATION;
}

bool isPassingHold(const std::error_code& e) {
  const DWORD dwError = static_cast<DWORD>(e.value());
  return isHeldError(e) || dwError == ERROR_ACCESS_DENIED ||
         dwError == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Tries an open that asks to read and delete while sharing everything itself, so a sharing
// violation comes from what another handle withholds: a holder that shares only reading makes this
// true. A missing file gives false, and the trial handle closes on return.
bool isHeld(const NativePath& path) {
  const FileHandle file(reinterpret_cast<FileHandle::Native>(CreateFileW(
      path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  return !file.isOpen() && isPassingHold(lastSystemError());
}

std::error_code heldError() {
  return systemError(ERROR_SHARING_VIOLATION);
}

void retryWhileHeld(const std::function<bool()>& fnTry) {
  // 40 waits of 50 ms make 2 seconds, plus the time of the tries themselves. Giving up is not
  // reported, so the caller has to keep the last outcome in what fnTry captures.
  for (int cTries = 0; cTries < 40; ++cTries) {
    if (!fnTry())
      return;
    Sleep(50);
  }
}

std::error_code nameTooLongError() {
  return systemError(ERROR_FILENAME_EXCED_RANGE);
}

FileHandle openShared(const std::wstring& wstrPath, unsigned long ufFlags) {
  return FileHandle(reinterpret_cast<FileHandle::Native>(CreateFileW(
      wstrPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, ufFlags, nullptr)));
}

FileHandle openForAttributes(const std::wstring& wstrPath, unsigned long ufFlags) {
  return FileHandle(reinterpret_cast<FileHandle::Native>(
      CreateFileW(wstrPath.c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | ufFlags, nullptr)));
}

// Any failure to open or read gives false, the same answer as different content.
bool holdsText(const std::wstring& wstrPath, const std::string& strText) {
  const FileHandle file = openToRead(wstrPath);
  if (!file.isOpen())
    return false;
  std::string strRead;
  // Stops at the first block that differs, so a large file that changed early is not read to its
  // end.
  bool fSame = forEachBlock(strText, [&](const std::string& strBlock) {
    strRead.resize(strBlock.size());
    const FullRead got = readFull(file, &strRead[0], strRead.size());
    return !got.e && got.cb == strBlock.size() && strRead == strBlock;
  });
  // And nothing after it.
  char ch;
  DWORD cbRead = 0;
  // One more read has to succeed and give nothing: a file that goes on after the expected text
  // matches every block and is told apart only here.
  return fSame && ReadFile(handleOf(file), &ch, 1, &cbRead, nullptr) && cbRead == 0;
}
