#include "file_identity.h"
#include "reasons.h"

std::string systemMessage(std::error_code e) {
  // Both categories take errno's values here, and give strerror's text for them.
  return e.message();
}

std::string pathInWorkingDirectory(std::string_view svName) {
  std::string strFolder = workingFolderPath();
  if (strFolder.empty())
    return std::string(svName);
  if (strFolder != "/")
    strFolder += '/';
  return strFolder.append(svName);
}
