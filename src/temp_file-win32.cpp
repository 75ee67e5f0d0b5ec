/*
 * Names temporary files, tells a taken name from other failures, and deletes a made file.
 * makeTempFile registers a drawn name before it makes the file, and isNameTaken decides whether a
 * failure earns another draw. Removal deletes the file and then drops its registration, both under
 * one SignalHold.
 */
#include "temp_file-win32.h"

#include <windows.h>

#include <random>

std::wstring tempName(const std::wstring& wstrTarget) {
  static std::random_device s_random;
  static constexpr wchar_t kwszDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
  std::wstring wstrName =
      wstrTarget.substr(0, wstrTarget.find_last_of(L"\\/") + 1) + L".sounds.json.";
  for (int i = 0; i < 10; ++i)
    wstrName += kwszDigits[s_random() % 36];
  return wstrName + L".tmp";
}

bool isNameTaken(const std::error_code& e) {
  const DWORD dwError = static_cast<DWORD>(e.value());
  return dwError == ERROR_FILE_EXISTS || dwError == ERROR_ALREADY_EXISTS;
}

std::error_code nameTooLongError() {
  return systemError(ERROR_FILENAME_EXCED_RANGE);
}

std::error_code MadeTempFile::remove() {
  if (wstrName_.empty())
    return {};
  const SignalHold hold;
  std::error_code e;
  if (!DeleteFileW(wstrName_.c_str())) {
    // Read first, since GetFileAttributesW may overwrite the thread's last error.
    e = systemError(GetLastError());
    // A read-only file (an earlier backup that was read-only, set aside) is
    // refused: it loses that attribute, and goes.
    const DWORD dwAttributes = GetFileAttributesW(wstrName_.c_str());
    if (e.value() == ERROR_ACCESS_DENIED && dwAttributes != INVALID_FILE_ATTRIBUTES &&
        (dwAttributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        SetFileAttributesW(wstrName_.c_str(), dwAttributes & ~FILE_ATTRIBUTE_READONLY))
      e = DeleteFileW(wstrName_.c_str()) ? std::error_code() : systemError(GetLastError());
    if (e.value() == ERROR_FILE_NOT_FOUND || e.value() == ERROR_PATH_NOT_FOUND)
      e.clear();
  }
  // Runs even after a failed deletion, so the destructor does not try again.
  forget();
  return e;
}
