/*
 * Returns an empty string whatever the folder, so gatherRunFacts leaves strRenameFolder empty.
 */
#include "rename_command.h"

std::string renameCommandFolder(const std::string&) {
  return std::string();
}
