#include <windows.h>

#include "reasons.h"
#include "text-win32.h"

std::string systemMessage(std::error_code e) {
  // The C library's text for errno's values is English and ASCII; the system's
  // own messages come in the user's language, so they are taken wide, where no
  // code page loses a letter.
  if (e.category() != std::system_category())
    return e.message();
  wchar_t* pwszMessage = nullptr;
  const DWORD cwch = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(e.value()), 0, reinterpret_cast<wchar_t*>(&pwszMessage), 0,
      nullptr);
  std::string strMessage;
  if (cwch != 0 && pwszMessage != nullptr)
    strMessage = toUtf8(std::wstring_view(pwszMessage, cwch));
  LocalFree(pwszMessage);
  // The message is a sentence that ends in a period and a line end; the reason
  // line goes on after it, so both go, and a line break inside becomes a space.
  while (!strMessage.empty() && (strMessage.back() == '\n' || strMessage.back() == '\r' ||
                                 strMessage.back() == ' ' || strMessage.back() == '.'))
    strMessage.pop_back();
  for (char& ch : strMessage) {
    if (ch == '\r' || ch == '\n')
      ch = ' ';
  }
  if (strMessage.empty())
    strMessage = "error " + std::to_string(e.value());
  return strMessage;
}
