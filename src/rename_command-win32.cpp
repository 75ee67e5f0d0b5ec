#include "rename_command.h"

#include "text-win32.h"

std::string renameCommandFolder(const std::string& strFolderPart) {
  // The folder's full path, with nothing after its last separator.
  const std::wstring wstrFolder = literalPath(strFolderPart);
  if (wstrFolder.rfind(L"\\\\?\\", 0) != 0 || wstrFolder.back() != L'\\')
    return std::string();
  return toUtf8(wstrFolder);
}
