#include <windows.h>

#include "text-win32.h"
#include "typed_path.h"

ExpandedPath expandAsShellWould(const std::string& strPath) {
  // Each %NAME% that names a variable that is set, as the command interpreter
  // expands it; a % that begins no such name stays as typed.
  ExpandedPath expanded;
  std::string strOut;
  size_t ich = 0;
  for (;;) {
    const size_t ichOpen = strPath.find('%', ich);
    const size_t ichClose =
        ichOpen == std::string::npos ? std::string::npos : strPath.find('%', ichOpen + 1);
    if (ichClose == std::string::npos)
      break;
    const std::string strName = strPath.substr(ichOpen + 1, ichClose - ichOpen - 1);
    const std::wstring wstrName = toUtf16(strName);
    wchar_t awch[32768];
    const DWORD cwch = strName.empty() ? 0
                                       : GetEnvironmentVariableW(wstrName.c_str(), awch,
                                                                 sizeof awch / sizeof awch[0]);
    if (cwch == 0 || cwch >= sizeof awch / sizeof awch[0]) {
      strOut += strPath.substr(ich, ichClose - ich);
      ich = ichClose;
      continue;
    }
    strOut += strPath.substr(ich, ichOpen - ich) + toUtf8(std::wstring_view(awch, cwch));
    if (expanded.strWhat.empty())
      expanded.strWhat = strPath.substr(ichOpen, ichClose + 1 - ichOpen);
    ich = ichClose + 1;
  }
  if (expanded.strWhat.empty())
    return {};
  expanded.strPath = strOut + strPath.substr(ich);
  return expanded;
}

const bool kfCarriageReturnIsForeign = false;
