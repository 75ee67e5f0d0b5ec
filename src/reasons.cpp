#include "reasons.h"

#include "file_identity.h"
#include "find.h"
#include "warn_text.h"

std::string reasonLine(std::string_view svPath, std::error_code e) {
  std::string strLine = "Note: ";
  // A typed path, or a link's target that another user chose, may hold what
  // steers a terminal, or a line feed that would break the line.
  strLine += shownName(svPath);
  strLine += ": ";
  strLine += systemMessage(e);
  strLine += '\n';
  return strLine;
}

std::string pathInWorkingDirectory(std::string_view svName) {
  std::string strFolder = workingFolderPath();
  if (strFolder.empty())
    return std::string(svName);
  // Only a root ends in its separator.
  if (strFolder.back() != kszPathSeparators[0])
    strFolder += kszPathSeparators[0];
  return strFolder.append(svName);
}
