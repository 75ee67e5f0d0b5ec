// Reading names as UTF-8, the way the game reads the keys of sounds.json.
#ifndef KESTRIMO_UTF8_H_
#define KESTRIMO_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One character at a place in a text: its code point and its length in bytes,
// or, where the bytes are no UTF-8, the longest run that begins like a character
// but is none (at least one byte), which a reader replaces by one U+FFFD.
struct Utf8Char {
  uint32_t u = 0;
  size_t cb = 1;
  bool fValid = false;
};

// The character that begins at ich < sv.size().
Utf8Char nextUtf8Char(std::string_view sv, size_t ich);

// The text as a UTF-8 reader takes it: each run of bytes that is no UTF-8 becomes
// U+FFFD, as Java's decoder, and so the game, replaces it. Valid text stays.
std::string asReadAsUtf8(std::string_view sv);

// Whether every byte of the text belongs to a well-formed UTF-8 character.
bool isUtf8(std::string_view sv);

#endif  // KESTRIMO_UTF8_H_
