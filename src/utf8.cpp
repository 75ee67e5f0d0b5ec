#include "utf8.h"

Utf8Char nextUtf8Char(std::string_view sv, size_t ich) {
  const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(sv[i]); };
  const unsigned char b0 = byteAt(ich);
  Utf8Char ch;
  if (b0 < 0x80) {
    ch.u = b0;
    ch.fValid = true;
    return ch;
  }
  // The lead byte tells the length and the range that the second byte must be
  // in, which rules out overlong forms, surrogates and code points past U+10FFFF.
  size_t cb = 0;
  unsigned char bLow = 0x80, bHigh = 0xbf;
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    cb = 2;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    cb = 3;
    if (b0 == 0xe0)
      bLow = 0xa0;
    if (b0 == 0xed)
      bHigh = 0x9f;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    cb = 4;
    if (b0 == 0xf0)
      bLow = 0x90;
    if (b0 == 0xf4)
      bHigh = 0x8f;
  } else {
    return ch;  // a byte that begins no character
  }
  uint32_t u = b0 & (0xffu >> (cb + 1));
  for (size_t ib = 1; ib < cb; ++ib) {
    const bool fFits = ich + ib < sv.size() && byteAt(ich + ib) >= (ib == 1 ? bLow : 0x80) &&
                       byteAt(ich + ib) <= (ib == 1 ? bHigh : 0xbf);
    if (!fFits) {
      ch.cb = ib;
      return ch;
    }
    const unsigned char b = byteAt(ich + ib);
    u = u << 6 | (b & 0x3fu);
  }
  ch.u = u;
  ch.cb = cb;
  ch.fValid = true;
  return ch;
}

std::string asReadAsUtf8(std::string_view sv) {
  std::string str;
  str.reserve(sv.size());
  for (size_t ich = 0; ich < sv.size();) {
    const Utf8Char ch = nextUtf8Char(sv, ich);
    if (ch.fValid)
      str.append(sv, ich, ch.cb);
    else
      str += "\xef\xbf\xbd";
    ich += ch.cb;
  }
  return str;
}

bool isUtf8(std::string_view sv) {
  for (size_t ich = 0; ich < sv.size();) {
    const Utf8Char ch = nextUtf8Char(sv, ich);
    if (!ch.fValid)
      return false;
    ich += ch.cb;
  }
  return true;
}
