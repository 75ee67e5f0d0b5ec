/*
 * Puts the value of HOME in place of a leading ~, $HOME or ${HOME}.
 */
#include <stdlib.h>

#include "typed_path.h"

ExpandedPath expandAsShellWould(const std::string& strPath) {
  const char* const szHome = getenv("HOME");
  if (szHome == nullptr || *szHome == '\0')
    return {};
  for (const char* szWhat : {"~", "$HOME", "${HOME}"}) {
    const std::string strWhat = szWhat;
    // Only a slash or the end may follow, so "$HOMES" is not expanded.
    if (strPath.compare(0, strWhat.size(), strWhat) == 0 &&
        (strPath.size() == strWhat.size() || strPath[strWhat.size()] == '/'))
      return {szHome + strPath.substr(strWhat.size()), strWhat};
  }
  return {};
}

const bool kfCarriageReturnIsForeign = true;
