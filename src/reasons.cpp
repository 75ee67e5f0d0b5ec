#include "reasons.h"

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
