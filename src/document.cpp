#include "document.h"

#include "outfile.h"

namespace {

constexpr std::string_view kszOgg = ".ogg";
constexpr std::string_view kszBlockOpen = "    \"";
constexpr std::string_view kszBlockMiddle = "\": {\n    \"sounds\": [\n      \"custom/";
constexpr std::string_view kszBlockClose = "\"\n    ]\n  }";
constexpr char kszOutputName[] = "sounds.json";

// Appends the name to the text with ".ogg" taken out as the name goes in: after
// each character, a text that ends in ".ogg" within the name loses those four.
// That is what searching the whole name again from its start after every removal
// gives, since a removal can only bring a new ".ogg" together at its own place.
void appendStripped(std::string* pstrText, std::string_view svName) {
  const size_t ichStart = pstrText->size();
  for (const char ch : svName) {
    pstrText->push_back(ch);
    if (ch == 'g' && pstrText->size() - ichStart >= kszOgg.size() &&
        pstrText->compare(pstrText->size() - kszOgg.size(), kszOgg.size(), kszOgg) == 0)
      pstrText->resize(pstrText->size() - kszOgg.size());
  }
}

bool needsEscape(unsigned char ch) {
  return ch < 0x20 || ch == '"' || ch == '\\';
}

void appendEscaped(std::string* pstrText, std::string_view svKey) {
  static constexpr char kszHex[] = "0123456789abcdef";
  for (const char ch : svKey) {
    const unsigned char uch = static_cast<unsigned char>(ch);
    if (!needsEscape(uch)) {
      pstrText->push_back(ch);
      continue;
    }
    pstrText->push_back('\\');
    switch (ch) {
      case '"': pstrText->push_back('"'); break;
      case '\\': pstrText->push_back('\\'); break;
      case '\b': pstrText->push_back('b'); break;
      case '\f': pstrText->push_back('f'); break;
      case '\n': pstrText->push_back('n'); break;
      case '\r': pstrText->push_back('r'); break;
      case '\t': pstrText->push_back('t'); break;
      default:
        pstrText->append("u00");
        pstrText->push_back(kszHex[uch >> 4]);
        pstrText->push_back(kszHex[uch & 0xf]);
    }
  }
}

// Appends the key of the name as it stands in the document, and returns where
// in the text it begins, so that the second copy can be taken from there.
size_t appendKey(std::string* pstrText, std::string_view svName) {
  const size_t ichKey = pstrText->size();
  appendStripped(pstrText, svName);
  const std::string_view svKey = std::string_view(*pstrText).substr(ichKey);
  bool fEscape = false;
  for (const char ch : svKey)
    fEscape = fEscape || needsEscape(static_cast<unsigned char>(ch));
  if (fEscape) {
    // Rare: such names exist only on file systems other than Windows'.
    const std::string strKey(svKey);
    pstrText->resize(ichKey);
    appendEscaped(pstrText, strKey);
  }
  return ichKey;
}

}  // namespace

std::string buildSoundDefinitions(const EntryNames& mszNames) {
  std::string strText;
  // Room for the whole document at once: each name stands twice, with its NUL
  // counted as the first line's. Only escaping can need more.
  size_t cNames = 0;
  forEachEntryName(mszNames, [&cNames](std::string_view) { ++cNames; });
  strText.reserve(4 + 2 * mszNames.size() +
                  cNames * (kszBlockOpen.size() + kszBlockMiddle.size() + kszBlockClose.size() + 2));
  strText += "{\n";
  bool fFirst = true;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    // The comma goes before every block but the first, which is the same as
    // ending every block with one and taking out the last.
    if (!fFirst)
      strText += ",\n";
    fFirst = false;
    strText += kszBlockOpen;
    const size_t ichKey = appendKey(&strText, svName);
    const size_t cchKey = strText.size() - ichKey;
    strText += kszBlockMiddle;
    strText.append(strText, ichKey, cchKey);
    strText += kszBlockClose;
  });
  if (!fFirst)
    strText += '\n';
  strText += '}';
  return strText;
}

WriteOutcome writeSoundDefinitions(const std::string& strText) {
  ReplacementCheck check = checkReplaceable(kszOutputName);
  if (!check.fReplaceable)
    return WriteOutcome::kOpenFailed;
  const std::string strTemp = createTempFileBeside(kszOutputName, check);
  if (strTemp.empty())
    return WriteOutcome::kOpenFailed;
  if (!writeTextFile(strTemp, strText) || !replaceFile(strTemp, kszOutputName)) {
    removeFile(strTemp);
    return WriteOutcome::kWriteFailed;
  }
  return WriteOutcome::kWritten;
}
