#include <windows.h>

#include <string>

#include "text-win32.h"
#include "typed_path.h"

ExpandedPath expandAsShellWould(const std::string& strPath) {
  // Each %NAME% that names a variable that is set, as the command interpreter
  // expands it; a % that begins no such name stays as typed.
  ExpandedPath expanded;
  std::string strOut;
  size_t ich = 0;
  // The longest value Windows lets a variable have, on the heap: 64 KiB is too
  // much for a stack that a launcher may have made small.
  std::wstring wstrValue(32768, L'\0');
  for (;;) {
    const size_t ichOpen = strPath.find('%', ich);
    const size_t ichClose =
        ichOpen == std::string::npos ? std::string::npos : strPath.find('%', ichOpen + 1);
    if (ichClose == std::string::npos)
      break;
    const std::string strName = strPath.substr(ichOpen + 1, ichClose - ichOpen - 1);
    const std::wstring wstrName = toUtf16(strName);
    const DWORD cwch = strName.empty()
                           ? 0
                           : GetEnvironmentVariableW(wstrName.c_str(), &wstrValue[0],
                                                     static_cast<DWORD>(wstrValue.size()));
    if (cwch == 0 || cwch >= wstrValue.size()) {
      strOut += strPath.substr(ich, ichClose - ich);
      ich = ichClose;
      continue;
    }
    strOut +=
        strPath.substr(ich, ichOpen - ich) + toUtf8(std::wstring_view(wstrValue.data(), cwch));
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
