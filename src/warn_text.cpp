/*
 * Puts together the text of warnings and notes, and makes names fit to print on a terminal. The
 * public text functions differ only in their head and in whether they take a list: with a list
 * they pass through listedText(), and both ways end in headedText(). The joining functions add
 * their text unchanged, so a name has to be escaped by shownName() before it enters a list, as
 * pathList() does.
 */
#include "warn_text.h"

#include <cstdint>

#include "document.h"
#include "utf8.h"

namespace {

std::string headedText(std::string_view svHead, std::string_view svHeadline,
                       std::string_view svLines) {
  std::string str(svHead);
  str += svHeadline;
  str += '\n';
  str += svLines;
  return str;
}

std::string listedText(std::string_view svHead, std::string_view svHeadline,
                       std::string_view svAdvice, const WarningList& list) {
  if (list.cAll == 0)
    return std::string();
  std::string str = headedText(svHead, svHeadline, svAdvice);
  str += list.strLines;
  // cAll can pass cShown below the limit too, since addUnshownLines() raises cAll alone: 3 lines
  // kept and 2 added that way end in "and 2 more".
  if (list.cAll > list.cShown)
    str += "  and " + std::to_string(list.cAll - list.cShown) + " more\n";
  return str;
}

}  // namespace

std::string warningText(std::string_view svHeadline, std::string_view svLines) {
  return headedText("Warning: ", svHeadline, svLines);
}

std::string warningText(std::string_view svHeadline, std::string_view svAdvice,
                        const WarningList& list) {
  return listedText("Warning: ", svHeadline, svAdvice, list);
}

std::string noteText(std::string_view svHeadline, std::string_view svAdvice,
                     const WarningList& list) {
  return listedText("Note: ", svHeadline, svAdvice, list);
}

WarningList pathList(std::string_view svPath) {
  WarningList list;
  addWarningLine(&list, [&] { return shownName(svPath); });
  return list;
}

namespace {

// "\xNN", for a byte that is shown by its value.
void appendByteEscape(std::string* pstr, unsigned char uch) {
  *pstr += "\\x";
  *pstr += kszHexDigits[uch >> 4];
  *pstr += kszHexDigits[uch & 0xf];
}

bool steersTerminal(uint32_t uch) {
  return uch < 0x20 || (uch >= 0x7f && uch <= 0x9f) || uch == 0x200e || uch == 0x200f ||
         (uch >= 0x202a && uch <= 0x202e) || (uch >= 0x2066 && uch <= 0x2069);
}

}  // namespace

std::string shownName(std::string_view svName) {
  std::string str;
  str.reserve(svName.size());
  for (size_t ich = 0; ich < svName.size();) {
    const Utf8Char ch = nextUtf8Char(svName, ich);
    if (!ch.fValid) {
      // An invalid piece may span more than one byte; each byte gets an escape of its own.
      for (size_t ib = ich; ib < ich + ch.cb; ++ib)
        appendByteEscape(&str, static_cast<unsigned char>(svName[ib]));
    } else if (ch.u < 0x80 && steersTerminal(ch.u)) {
      appendByteEscape(&str, static_cast<unsigned char>(ch.u));
    } else if (steersTerminal(ch.u)) {
      str += "\\u";
      // Four digits are enough, as no character above U+2069 is escaped: for that one the shifts
      // 12, 8, 4 and 0 give 2, 0, 6 and 9.
      for (int iShift = 12; iShift >= 0; iShift -= 4)
        str += kszHexDigits[(ch.u >> iShift) & 0xf];
    } else {
      str.append(svName, ich, ch.cb);
    }
    ich += ch.cb;
  }
  return str;
}
