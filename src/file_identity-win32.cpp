// Identities on Windows: the volume's serial number and the file's index on
// it, as GetFileInformationByHandle tells them.

#include <windows.h>

#include "file_identity.h"
#include "text-win32.h"

const char kszHowToName[] = "How to use Kestrimo.txt";

namespace {

FileIdentity identityOfWide(const std::wstring& wstrPath) {
  FileIdentity id;
  // Opening a folder needs backup semantics; only the right to read its
  // attributes is asked for, which any file the user may list grants, and
  // every kind of sharing, so that no other program is kept from its file.
  const HANDLE h = CreateFileW(wstrPath.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return id;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h, &info) != 0) {
    id.uVolume = info.dwVolumeSerialNumber;
    id.uIndex = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id.fKnown = true;
  }
  CloseHandle(h);
  return id;
}

}  // namespace

bool isSameFile(const FileIdentity& idA, const FileIdentity& idB) {
  return idA.fKnown && idB.fKnown && idA.uVolume == idB.uVolume && idA.uIndex == idB.uIndex;
}

FileIdentity identityOf(const std::string& strPath) {
  return identityOfWide(toUtf16(strPath));
}

FileIdentity programIdentity() {
  std::wstring wstrProgram(MAX_PATH, L'\0');
  for (;;) {
    const DWORD cwch =
        GetModuleFileNameW(nullptr, &wstrProgram[0], static_cast<DWORD>(wstrProgram.size()));
    if (cwch == 0)
      return FileIdentity();
    if (cwch < wstrProgram.size()) {
      wstrProgram.resize(cwch);
      return identityOfWide(wstrProgram);
    }
    wstrProgram.resize(wstrProgram.size() * 2);
  }
}

std::string workingFolderPath() {
  std::wstring wstrFull = fullPath(L".");
  while (wstrFull.size() > 3 && (wstrFull.back() == L'\\' || wstrFull.back() == L'/'))
    wstrFull.pop_back();
  return toUtf8(wstrFull);
}
