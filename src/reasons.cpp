#include "reasons.h"

std::string reasonLine(std::string_view svPath, std::error_code e) {
  std::string strLine = "Note: ";
  strLine += svPath;
  strLine += ": ";
  strLine += systemMessage(e);
  strLine += '\n';
  return strLine;
}
