// Identities on Windows: the volume's serial number and the file's index on
// it, as GetFileInformationByHandle tells them.

#include <windows.h>

#include "file_identity.h"
#include "text-win32.h"

const char kszHowToName[] = "How to use Kestrimo.txt";

FileIdentity identityOf(const std::string& strPath) {
  return identityOfPath(toUtf16(strPath));
}

FileIdentity programIdentity() {
  const std::wstring wstrProgram = programPath();
  return wstrProgram.empty() ? FileIdentity() : identityOfPath(wstrProgram);
}

// The separator stays on the folder's path: for a program at "C:\a.exe" the cut leaves "C:\", the
// root, while "C:" alone would mean the current directory of that drive.
FileIdentity programFolderIdentity() {
  const std::wstring wstrProgram = programPath();
  const size_t iwchSlash = wstrProgram.find_last_of(L"\\/");
  if (iwchSlash == std::wstring::npos)
    return FileIdentity();
  return identityOfPath(wstrProgram.substr(0, iwchSlash + 1));
}

std::string workingFolderPath() {
  std::wstring wstrFull = fullPath(L".");
  // Three characters are a drive's root, such as "C:\", which must keep its separator; an empty
  // path skips the loop.
  while (wstrFull.size() > 3 && (wstrFull.back() == L'\\' || wstrFull.back() == L'/'))
    wstrFull.pop_back();
  return toUtf8(wstrFull);
}
