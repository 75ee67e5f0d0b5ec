/*
 * Builds the expected document as plain text and checks UTF-8 by decoding it. buildByTheRules
 * escapes each name, writes a block for it, and only then edits the finished text: first every
 * ".ogg" goes, then the last comma.
 */
#include "reference_document.h"

#include <cstdio>

namespace {

// JSON's escapes, byte by byte, written from its grammar; a real JSON parser
// checks the result in the tests.
std::string escapedForJson(const std::string& str) {
  std::string strOut;
  for (const char ch : str) {
    switch (ch) {
      case '"': strOut += "\\\""; break;
      case '\\': strOut += "\\\\"; break;
      case '\b': strOut += "\\b"; break;
      case '\f': strOut += "\\f"; break;
      case '\n': strOut += "\\n"; break;
      case '\r': strOut += "\\r"; break;
      case '\t': strOut += "\\t"; break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          char sz[8];
          std::snprintf(sz, sizeof sz, "\\u%04x",
                        static_cast<unsigned>(static_cast<unsigned char>(ch)));
          strOut += sz;
        } else {
          strOut += ch;
        }
    }
  }
  return strOut;
}

void eraseEveryOgg(std::string* pstr) {
  // A removal can join a new match, so the search starts over: "a.o.ogggg" becomes "a.ogg" and
  // then "a".
  for (size_t ich; (ich = pstr->find(".ogg")) != std::string::npos;)
    pstr->erase(ich, 4);
}

}  // namespace

std::string buildByTheRules(const std::vector<std::string>& vstrNames) {
  std::string strText = "{\n";
  for (const std::string& strName : vstrNames) {
    const std::string strEscaped = escapedForJson(strName);
    strText += "    \"" + strEscaped + "\": {\n    \"sounds\": [\n      \"custom/" + strEscaped +
               "\"\n    ]\n  },\n";
  }
  eraseEveryOgg(&strText);
  // Only a line feed follows the last block's comma, so commas inside names are never hit. With no
  // names there is no comma, and the result is "{\n}".
  const size_t ichComma = strText.rfind(',');
  if (ichComma != std::string::npos)
    strText.erase(ichComma, 1);
  return strText + "}";
}

std::string strippedByTheRules(std::string strName) {
  eraseEveryOgg(&strName);
  return strName;
}

bool isValidUtf8(const std::string& str) {
  for (size_t ich = 0; ich < str.size();) {
    const unsigned char uch = static_cast<unsigned char>(str[ich]);
    size_t cbMore;
    unsigned long uCode;
    if (uch < 0x80) {
      ++ich;
      // Lead bytes 0xc0 and 0xc1 could only begin overlong forms, so leaving them out here spares
      // two-byte codes the range check below.
      continue;
    } else if (uch >= 0xc2 && uch <= 0xdf) {
      cbMore = 1;
      uCode = uch & 0x1f;
    } else if (uch >= 0xe0 && uch <= 0xef) {
      cbMore = 2;
      uCode = uch & 0x0f;
    } else if (uch >= 0xf0 && uch <= 0xf4) {
      cbMore = 3;
      uCode = uch & 0x07;
    } else {
      return false;
    }
    if (str.size() - ich - 1 < cbMore)
      return false;
    for (size_t ib = 1; ib <= cbMore; ++ib) {
      const unsigned char uchMore = static_cast<unsigned char>(str[ich + ib]);
      if ((uchMore & 0xc0) != 0x80)
        return false;
      uCode = uCode << 6 | (uchMore & 0x3f);
    }
    // The bytes e0 9f bf decode to 0x7ff, which fits in two bytes, so they are refused as
    // overlong; f4 90 80 80 gives 0x110000, above the top.
    if ((cbMore == 2 && uCode < 0x800) || (cbMore == 3 && uCode < 0x10000) || uCode > 0x10ffff ||
        (uCode >= 0xd800 && uCode <= 0xdfff))
      return false;
    ich += cbMore + 1;
  }
  return true;
}
