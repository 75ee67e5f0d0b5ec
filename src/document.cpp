#include "document.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// A block, around its key written twice. The indentation does not follow the
// nesting (four spaces before the key and before "sounds", six before the path,
// two before the closing brace), and it must stay so byte for byte: it is the
// layout that every sounds.json of this program has had, map makers compare a new
// file against the one in their pack, and tools of theirs read it line by line.
constexpr std::string_view ksvBlockOpen = "    \"";
constexpr std::string_view ksvBlockMiddle = "\": {\n    \"sounds\": [\n      \"custom/";
constexpr std::string_view ksvBlockClose = "\"\n    ]\n  }";

// The document is written through a pointer into a string made big enough for it
// beforehand: a folder of a million names makes ten million small pieces, and
// appending them one by one to a std::string costs more than all else.
char* put(char* pch, std::string_view sv) {
  std::memcpy(pch, sv.data(), sv.size());
  return pch + sv.size();
}

// Without branches, so that the compiler can test many bytes at a time.
bool needsEscape(char ch) {
  return (static_cast<unsigned char>(ch) < 0x20) | (ch == '"') | (ch == '\\');
}

// The longest escape, \u00XX, in place of one character.
constexpr size_t kcchEscapeGrowth = 5;

char* putEscaped(char* pch, std::string_view svKey) {
  for (const char ch : svKey) {
    if (!needsEscape(ch)) {
      *pch++ = ch;
      continue;
    }
    *pch++ = '\\';
    switch (ch) {
      case '"': *pch++ = '"'; break;
      case '\\': *pch++ = '\\'; break;
      case '\b': *pch++ = 'b'; break;
      case '\f': *pch++ = 'f'; break;
      case '\n': *pch++ = 'n'; break;
      case '\r': *pch++ = 'r'; break;
      case '\t': *pch++ = 't'; break;
      default: {
        const unsigned char uch = static_cast<unsigned char>(ch);
        pch = put(pch, "u00");
        *pch++ = kszHexDigits[uch >> 4];
        *pch++ = kszHexDigits[uch & 0xf];
      }
    }
  }
  return pch;
}

// Puts the key of the name as it stands in the document, stripped and then escaped.
// fMayNeedEscapes is false when no name of the list holds a character to escape.
char* putKey(char* pch, std::string_view svName, bool fMayNeedEscapes) {
  char* const pchKey = pch;
  pch = putSoundKey(pch, svName);
  const std::string_view svKey(pchKey, static_cast<size_t>(pch - pchKey));
  if (!fMayNeedEscapes || std::none_of(svKey.begin(), svKey.end(), needsEscape))
    return pch;
  // Rare: such names exist only on file systems other than Windows'.
  const std::string strKey(svKey);
  return putEscaped(pchKey, strKey);
}

}  // namespace

std::string buildSoundDefinitions(const PackedNames& mszNames) {
  // Room for the whole document: each name stands twice, with its NUL counted as
  // the first line's, and escaping can make a character six.
  size_t cNames = 0;
  size_t cEscapes = 0;
  for (const char ch : mszNames) {
    // The NUL that ends each name is no character of it.
    cNames += ch == '\0';
    cEscapes += needsEscape(ch) & (ch != '\0');
  }
  std::string strText(
      4 + 2 * mszNames.size() + 2 * kcchEscapeGrowth * cEscapes +
          cNames * (ksvBlockOpen.size() + ksvBlockMiddle.size() + ksvBlockClose.size() + 2),
      '\0');
  char* pch = put(&strText[0], "{\n");
  bool fFirst = true;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    // The comma goes before every block but the first, which is the same as
    // ending every block with one and taking out the last.
    if (!fFirst)
      pch = put(pch, ",\n");
    fFirst = false;
    pch = put(pch, ksvBlockOpen);
    char* const pchKey = pch;
    pch = putKey(pch, svName, cEscapes != 0);
    const std::string_view svKey(pchKey, static_cast<size_t>(pch - pchKey));
    pch = put(pch, ksvBlockMiddle);
    pch = put(pch, svKey);
    pch = put(pch, ksvBlockClose);
  });
  if (!fFirst)
    *pch++ = '\n';
  *pch++ = '}';
  strText.resize(static_cast<size_t>(pch - strText.data()));
  return strText;
}

// Every ".ogg" goes, wherever it stands and whenever a removal brings a new one
// together ("my.oggfile.ogg" gives "myfile", "x.o.ogggg" gives "x"), not only the
// extension at the end. That is the file's own rule, taken out of its whole text
// and searched again from the start after each removal, and it must stay: a map's
// sound events name these keys, so a rule that kept more of a name would silence
// the maps made with earlier files. Taking them out name by name gives the same
// text, since the fixed runs hold no ".ogg" and what stands beside a name in them
// (a '"' or a '/') is no character of one, so no match reaches across.
//
// Within the name: as if its characters went in one by one and the key lost its
// last four whenever it ended in ".ogg". That is what searching the whole name
// again from its start after every removal gives, since a removal can only bring
// a new ".ogg" together at its own place. Up to the name's first ".ogg" nothing
// changes, so most names are copied whole and lose their last four characters.
char* putSoundKey(char* pch, std::string_view svName) {
  const size_t ichFirst = svName.find(ksvOgg);
  if (ichFirst == std::string_view::npos)
    return put(pch, svName);
  char* const pchName = pch;
  pch = put(pch, svName.substr(0, ichFirst));
  for (const char ch : svName.substr(ichFirst)) {
    *pch++ = ch;
    if (pch - pchName >= static_cast<ptrdiff_t>(ksvOgg.size()) &&
        std::string_view(pch - ksvOgg.size(), ksvOgg.size()) == ksvOgg)
      pch -= ksvOgg.size();
  }
  return pch;
}
