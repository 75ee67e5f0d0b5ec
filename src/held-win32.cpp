#include "held-win32.h"

#include <windows.h>

#include "error_code.h"
#include "file_system.h"

bool isHeldError(const std::error_code& e) {
  const DWORD dwError = static_cast<DWORD>(e.value());
  return dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_LOCK_VIOLATION;
}

bool isPassingHold(const std::error_code& e) {
  const DWORD dwError = static_cast<DWORD>(e.value());
  return isHeldError(e) || dwError == ERROR_ACCESS_DENIED ||
         dwError == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

bool isHeld(const std::wstring& wstrPath) {
  const FileHandle file(reinterpret_cast<FileHandle::Native>(
      CreateFileW(wstrPath.c_str(), GENERIC_READ | DELETE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr)));
  return !file.isOpen() && isPassingHold(lastSystemError());
}

void retryWhileHeld(const std::function<bool()>& fnTry) {
  // Running out of tries returns just as finishing does, so fnTry must record its own outcome.
  for (int cTries = 0; cTries < 40; ++cTries) {
    if (!fnTry())
      return;
    Sleep(50);
  }
}
