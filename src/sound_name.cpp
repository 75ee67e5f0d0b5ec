#include "sound_name.h"

#include <algorithm>
#include <cstdint>

#include "utf8.h"

namespace {

char lowerChar(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool equalsAnyCase(std::string_view svA, std::string_view svB) {
  if (svA.size() != svB.size())
    return false;
  for (size_t ich = 0; ich < svA.size(); ++ich) {
    if (lowerChar(svA[ich]) != lowerChar(svB[ich]))
      return false;
  }
  return true;
}

// Whether Windows (before 11) takes a file of this name for one of its devices:
// what comes before the name's first dot is con, prn, aux, nul, com1 to com9 or
// lpt1 to lpt9. The name is in lower case.
bool isDeviceName(std::string_view svName) {
  const std::string_view svBase = svName.substr(0, svName.find('.'));
  if (svBase == "con" || svBase == "prn" || svBase == "aux" || svBase == "nul")
    return true;
  return svBase.size() == 4 && (svBase.substr(0, 3) == "com" || svBase.substr(0, 3) == "lpt") &&
         svBase[3] >= '1' && svBase[3] <= '9';
}

// For each byte, what it is not: one that the game takes, one of ASCII. Kept in
// a table, so that a name is one look-up a byte and no branch.
enum : uint8_t { kNotGame = 1, kNotAscii = 2 };

struct ByteKinds {
  uint8_t auKind[256];
  constexpr ByteKinds() : auKind() {
    for (int ch = 0; ch < 256; ++ch) {
      const bool fGame = isGameCharacter(static_cast<char>(ch));
      auKind[ch] = static_cast<uint8_t>((fGame ? 0 : kNotGame) | (ch >= 0x80 ? kNotAscii : 0));
    }
  }
};
constexpr ByteKinds kByteKinds;

// The plain letters of a letter with marks, as a map maker would spell it in
// ASCII (U+00E9 is "e", U+00DF "ss", U+00C6 "ae", U+0142 "l"), in lower case;
// "" for a mark that stands on the letter before it (macOS spells U+00E9 in a
// name as "e" and U+0301); null for a character that has none.
const char* plainLetters(uint32_t u) {
  // U+00C0 to U+017F: the letters of Latin-1 and of Latin Extended-A, in order.
  // clang-format off
  static const char* const kaszLatin[] = {
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00C0
      "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",  // U+00D0
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00E0
      "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y",  // U+00F0
      "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",  // U+0100
      "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",  // U+0110
      "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",  // U+0120
      "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",  // U+0130
      "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",  // U+0140
      "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",  // U+0150
      "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",  // U+0160
      "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",  // U+0170
  };
  // clang-format on
  // U+1EA0 to U+1EF9: the Vietnamese letters with two marks.
  static const char kszVietnamese[] =
      "aaaaaaaaaaaaaaaaaaaaaaaaeeeeeeeeeeeeeeeeiiiioooooooooooooooooooooooouuuuuuuuuuuuuuyyyyyyyy";
  static const char* const kaszVowels[] = {"a", "e", "i", "o", "u", "y"};
  if (u >= 0xc0 && u <= 0x17f)
    return kaszLatin[u - 0xc0];
  if (u >= 0x300 && u <= 0x36f)
    return "";
  if (u >= 0x1ea0 && u <= 0x1ef9) {
    const char ch = kszVietnamese[u - 0x1ea0];
    return kaszVowels[std::string_view("aeiouy").find(ch)];
  }
  switch (u) {
    case 0x1a0:
    case 0x1a1: return "o";  // Vietnamese o with horn
    case 0x1af:
    case 0x1b0: return "u";  // and u
    case 0x218:
    case 0x219: return "s";  // Romanian s and t with comma below
    case 0x21a:
    case 0x21b: return "t";
    case 0x1e9e: return "ss";  // capital sharp s
    default: return nullptr;
  }
}

bool isJoiner(char ch) {
  return ch == '_' || ch == '-';
}

// The stem as it reads well: one "_" where several stood, no "_" beside a "-"
// ("robot_voice-victory", not "robot_voice_-_victory"), and no "_" or "-" at
// either end (a name that begins with "-" would be an option to the commands
// that rename it), nor the "._" with which macOS begins its own files.
std::string tidied(std::string_view svStem) {
  std::string str;
  str.reserve(svStem.size());
  for (const char ch : svStem) {
    if (ch == '_' && !str.empty() && isJoiner(str.back()))
      continue;
    if (ch == '-' && !str.empty() && str.back() == '_')
      str.back() = '-';
    else
      str += ch;
  }
  size_t ichStart = 0;
  while (ichStart < str.size() && (isJoiner(str[ichStart]) || str.compare(ichStart, 2, "._") == 0))
    ++ichStart;
  size_t ichEnd = str.size();
  while (ichEnd > ichStart && isJoiner(str[ichEnd - 1]))
    --ichEnd;
  return str.substr(ichStart, ichEnd - ichStart);
}

bool hasLetterOrDigit(std::string_view svStem) {
  return std::any_of(svStem.begin(), svStem.end(),
                     [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'); });
}

}  // namespace

NameBytes bytesOf(std::string_view svName) {
  uint8_t uKinds = 0;
  for (const char ch : svName)
    uKinds |= kByteKinds.auKind[static_cast<unsigned char>(ch)];
  return {(uKinds & kNotGame) == 0, (uKinds & kNotAscii) == 0};
}

bool hasOnlyGameCharacters(std::string_view svName) {
  return bytesOf(svName).fGameOnly;
}

// An earlier ".ogg" cannot overlap the last one, since no end of ".ogg" begins
// it again.
bool isPlainSound(std::string_view svName) {
  return svName.size() >= ksvOgg.size() &&
         svName.compare(svName.size() - ksvOgg.size(), ksvOgg.size(), ksvOgg) == 0 &&
         svName.substr(0, svName.size() - ksvOgg.size()).find(ksvOgg) == std::string_view::npos;
}

bool isGameSafeSound(std::string_view svName) {
  return hasOnlyGameCharacters(svName) && isPlainSound(svName) && svName.substr(0, 2) != "._";
}

bool isPlainAsciiSound(std::string_view svName) {
  return bytesOf(svName).fAscii && isPlainSound(svName);
}

bool hasSoundExtension(std::string_view svName) {
  const size_t ichDot = svName.rfind('.');
  if (ichDot == std::string_view::npos)
    return false;
  const std::string strExtension = lowerAscii(svName.substr(ichDot + 1));
  for (const char* szSound :
       {"ogg", "oga", "wav", "mp3", "flac", "opus", "m4a", "aac", "aif", "aiff", "wma", "webm"}) {
    if (strExtension == szSound)
      return true;
  }
  return false;
}

std::string lowerAscii(std::string_view svName) {
  std::string str;
  assignLowerAscii(&str, svName);
  return str;
}

void assignLowerAscii(std::string* pstrLower, std::string_view svName) {
  pstrLower->assign(svName);
  for (char& ch : *pstrLower)
    ch = lowerChar(ch);
}

bool endsInOggAnyCase(std::string_view svName) {
  return svName.size() >= ksvOgg.size() &&
         equalsAnyCase(svName.substr(svName.size() - ksvOgg.size()), ksvOgg);
}

bool isSystemFile(std::string_view svName) {
  return equalsAnyCase(svName, "Thumbs.db") || equalsAnyCase(svName, "ehthumbs.db") ||
         equalsAnyCase(svName, "desktop.ini") || svName == ".DS_Store" ||
         svName.substr(0, 2) == "._" || svName == "Icon\r";
}

bool isNamespaceName(std::string_view svName) {
  return !svName.empty() && hasOnlyGameCharacters(svName);
}

bool isKeyTheGameTakes(std::string_view svKey) {
  return std::all_of(svKey.begin(), svKey.end(),
                     [](char ch) { return isGameCharacter(ch) || ch == '/'; });
}

bool takesKeyOf(std::string_view svName) {
  std::string strKey(svName.size(), '\0');
  strKey.resize(static_cast<size_t>(putSoundKey(strKey.data(), svName) - strKey.data()));
  return isKeyTheGameTakes(strKey);
}

namespace {

// The stem of the name the file should have, before a number or the care for
// Windows' devices: what gameName keeps of the name.
std::string renamedStem(std::string_view svName) {
  std::string_view svStem = svName;
  const bool fOgg = endsInOggAnyCase(svStem);
  while (endsInOggAnyCase(svStem))
    svStem.remove_suffix(ksvOgg.size());
  if (!fOgg) {
    const size_t ichDot = svStem.rfind('.');
    if (ichDot != std::string_view::npos && ichDot > 0)
      svStem = svStem.substr(0, ichDot);
  }
  // A letter with marks becomes its plain letters, so that the name keeps its
  // word. Each other character the game refuses becomes one "_", a run of them
  // one "_" in all, so that "Ambient Rain" reads "ambient_rain" and a character
  // beyond ASCII does not turn into three.
  std::string strStem;
  bool fReplaced = false;
  for (size_t ich = 0; ich < svStem.size();) {
    const Utf8Char ch = nextUtf8Char(svStem, ich);
    const char chLower = lowerChar(svStem[ich]);
    const char* const szPlain = ch.fValid && ch.cb > 1 ? plainLetters(ch.u) : nullptr;
    if (ch.cb == 1 && isGameCharacter(chLower)) {
      strStem += chLower;
      fReplaced = false;
    } else if (szPlain != nullptr) {
      strStem += szPlain;
      fReplaced = fReplaced && *szPlain == '\0';
    } else if (!fReplaced) {
      strStem += '_';
      fReplaced = true;
    }
    ich += ch.cb;
  }
  // A ".ogg" left inside would be taken out of the key as well.
  for (size_t ich; (ich = strStem.find(ksvOgg)) != std::string::npos;)
    strStem[ich] = '_';
  return tidied(strStem);
}

}  // namespace

bool isWordlessName(std::string_view svName) {
  return !hasLetterOrDigit(renamedStem(svName));
}

std::string gameName(std::string_view svName, int iNumber) {
  std::string strStem = renamedStem(svName);
  // Nothing is left to tell the sound by (a name in another script, or of
  // signs alone): it is told by its number.
  if (!hasLetterOrDigit(strStem))
    return "sound_" + std::to_string(iNumber) + std::string(ksvOgg);
  // No such file can be made on Windows, where many map makers are.
  if (isDeviceName(strStem))
    strStem.insert(std::min(strStem.find('.'), strStem.size()), "_sound");
  // No file system takes a name longer than 255 bytes (Windows: characters,
  // which are bytes here, as the name is ASCII).
  const std::string strNumber = iNumber > 1 ? "_" + std::to_string(iNumber) : std::string();
  strStem.resize(std::min(strStem.size(), 255 - ksvOgg.size() - strNumber.size()));
  // The cut may end on a "_" or a "-", which reads as a piece left over.
  while (!strStem.empty() && isJoiner(strStem.back()))
    strStem.pop_back();
  return strStem + strNumber + std::string(ksvOgg);
}
