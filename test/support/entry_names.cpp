/*
 * Joins names into one run of bytes, each ended by its own NUL.
 */
#include "entry_names.h"

PackedNames packEntryNames(const std::vector<std::string>& vstrNames) {
  PackedNames mszNames;
  for (const std::string& strName : vstrNames) {
    mszNames += strName;
    mszNames += '\0';
  }
  return mszNames;
}
