#include <errno.h>
#include <unistd.h>

#include "reasons.h"

std::string systemMessage(std::error_code e) {
  // Both categories take errno's values here, and give strerror's text for them.
  return e.message();
}

std::string pathInWorkingDirectory(std::string_view svName) {
  // A working directory may lie deeper than PATH_MAX; the room grows until it
  // holds the path.
  std::string strFolder(256, '\0');
  while (getcwd(&strFolder[0], strFolder.size()) == nullptr) {
    if (errno != ERANGE)
      return std::string(svName);
    strFolder.resize(strFolder.size() * 2);
  }
  strFolder.resize(strFolder.find('\0'));
  if (strFolder != "/")
    strFolder += '/';
  return strFolder.append(svName);
}
