#ifndef KESTRIMO_DOCUMENT_H_
#define KESTRIMO_DOCUMENT_H_

#include <string>
#include <string_view>

#include "listing.h"

// What is taken out of every name to make its key, wherever it stands in the name.
inline constexpr std::string_view ksvOgg = ".ogg";

// The digits with which a byte is written as two in hexadecimal, lower case, as in
// the document's \u00XX escapes.
inline constexpr char kszHexDigits[] = "0123456789abcdef";

// Builds the text of sounds.json: "{", one five-line block per name in list
// order, "}". Every line ends with a line feed but the last, which the writer
// ends. A '"', a '\' or a control character in a name is written as a JSON
// escape, so that the file stays valid JSON; every other byte passes unchanged.
std::string buildSoundDefinitions(const PackedNames& mszNames);

// Puts the name's key as the document holds it, before escaping: with every
// ".ogg" taken out, as buildSoundDefinitions takes them out. Returns the end of
// the key, which is never longer than the name.
char* putSoundKey(char* pch, std::string_view svName);

#endif  // KESTRIMO_DOCUMENT_H_
