// The turn on Windows: the lock file beside sounds.json, opened shared with no
// other handle and removed when it is closed, which Windows does for the
// program however it ends. A run that finds it open (a sharing violation) or
// on its way out (a pending delete, which refuses access) waits and tries again.
#include <windows.h>

#include "error_code.h"
#include "file_system.h"
#include "folder_turn.h"
#include "temp_file.h"
#include "text-win32.h"

struct FolderTurn::Held {
  FileHandle file;
};

FolderTurn::FolderTurn() = default;
FolderTurn::FolderTurn(std::unique_ptr<Held> pHeld) : pHeld_(std::move(pHeld)) {}
FolderTurn::FolderTurn(FolderTurn&& other) noexcept = default;
FolderTurn& FolderTurn::operator=(FolderTurn&& other) noexcept = default;
FolderTurn::~FolderTurn() = default;

FileError FolderTurn::giveUp() {
  // The close removes the file.
  pHeld_.reset();
  return {};
}

TurnTaken takeTurn(const std::string& strFolder, std::chrono::milliseconds waitMost,
                   const std::function<void()>& fnOnWaiting) {
  TurnTaken taken;
  const std::wstring wstrPath = toUtf16(strFolder + "\\" + turnFileName());
  const DWORD dwStart = GetTickCount();
  bool fSaid = false;
  for (;;) {
    const HANDLE hFile = CreateFileW(
        wstrPath.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (hFile != INVALID_HANDLE_VALUE) {
      auto pHeld = std::make_unique<FolderTurn::Held>();
      pHeld->file = FileHandle(reinterpret_cast<FileHandle::Native>(hFile));
      taken.turn = FolderTurn(std::move(pHeld));
      return taken;
    }
    const DWORD dwError = GetLastError();
    if (dwError != ERROR_SHARING_VIOLATION && dwError != ERROR_ACCESS_DENIED) {
      taken.error = {systemError(static_cast<int>(dwError)), toUtf8(wstrPath)};
      return taken;
    }
    const auto waited = std::chrono::milliseconds(GetTickCount() - dwStart);
    if (waited >= waitMost) {
      // Access denied for all that time is no run's turn but a file that this
      // user may not open: that is told as it is.
      taken.error = {
          systemError(static_cast<int>(dwError)), toUtf8(wstrPath),
          dwError == ERROR_SHARING_VIOLATION ? BackupFault::kOtherRun : BackupFault::kNotKept};
      return taken;
    }
    if (!fSaid && waited >= kWaitBeforeSaying) {
      fSaid = true;
      if (fnOnWaiting)
        fnOnWaiting();
    }
    Sleep(20);
  }
}
