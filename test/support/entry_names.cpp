#include "entry_names.h"

EntryNames packEntryNames(const std::vector<std::string>& vstrNames) {
  EntryNames mszNames;
  for (const std::string& strName : vstrNames) {
    mszNames += strName;
    mszNames += '\0';
  }
  return mszNames;
}
