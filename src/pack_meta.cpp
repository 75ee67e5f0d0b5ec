#include "pack_meta.h"

#include <cstdint>
#include <optional>

namespace {

// The kinds of value, as far as the game's checks tell them apart.
enum class ValueKind { kObject, kList, kString, kNumber, kWord };

// Where a character stands, as an editor shows it.
struct Place {
  size_t iLine = 1;
  size_t iColumn = 1;
};

// A member of "pack" that the game needs, as last given.
struct Member {
  bool fGiven = false;
  ValueKind kind = ValueKind::kWord;
  Place place;
  std::string strValue;
  bool fWhole = false;  // a number written as a whole number that fits an int
};

// What is known of "pack", as last given.
struct PackValue {
  bool fGiven = false;
  ValueKind kind = ValueKind::kWord;
  Place place;
  Member format;
  Member description;
};

enum class Expect { kFirstName, kName, kColon, kValue, kFirstItem, kItem, kCommaOrEnd };

struct Frame {
  bool fObject = false;
  bool fPack = false;   // the object that is the value of the file's "pack"
  std::string strName;  // in an object: the name whose value comes next
};

bool isSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// What ends a word or number: the characters that JSON gives a meaning of
// their own, and white space.
bool endsWord(char ch) {
  switch (ch) {
    case '{':
    case '}':
    case '[':
    case ']':
    case ':':
    case ',':
    case ' ':
    case '\t':
    case '\f':
    case '\r':
    case '\n': return true;
    default: return false;
  }
}

bool isDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

bool isHex(char ch) {
  return isDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// A JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isNumber(std::string_view sv) {
  size_t i = 0;
  if (i < sv.size() && sv[i] == '-')
    ++i;
  if (i >= sv.size() || !isDigit(sv[i]))
    return false;
  if (sv[i] == '0')
    ++i;
  else
    while (i < sv.size() && isDigit(sv[i]))
      ++i;
  if (i < sv.size() && sv[i] == '.') {
    ++i;
    if (i >= sv.size() || !isDigit(sv[i]))
      return false;
    while (i < sv.size() && isDigit(sv[i]))
      ++i;
  }
  if (i < sv.size() && (sv[i] == 'e' || sv[i] == 'E')) {
    ++i;
    if (i < sv.size() && (sv[i] == '+' || sv[i] == '-'))
      ++i;
    if (i >= sv.size() || !isDigit(sv[i]))
      return false;
    while (i < sv.size() && isDigit(sv[i]))
      ++i;
  }
  return i == sv.size();
}

// Whether the number is written as a whole one that an int holds.
bool isWholeInt(std::string_view sv) {
  if (sv.find_first_of(".eE") != std::string_view::npos)
    return false;
  const bool fMinus = !sv.empty() && sv[0] == '-';
  const std::string_view svDigits = sv.substr(fMinus ? 1 : 0);
  if (svDigits.size() > 10)
    return false;
  uint64_t u = 0;
  for (char ch : svDigits)
    u = u * 10 + static_cast<uint64_t>(ch - '0');
  return u <= (fMinus ? uint64_t{2147483648} : uint64_t{2147483647});
}

// true, false and null, whatever the letter case of each letter: the game's
// reader takes them so.
bool isWord(std::string_view sv) {
  for (std::string_view svWord : {"true", "false", "null"}) {
    if (sv.size() != svWord.size())
      continue;
    size_t i = 0;
    while (i < sv.size() && (sv[i] | 0x20) == svWord[i])
      ++i;
    if (i == sv.size())
      return true;
  }
  return false;
}

void appendUtf8(std::string* pstr, uint32_t u) {
  if (u < 0x80) {
    *pstr += static_cast<char>(u);
  } else if (u < 0x800) {
    *pstr += static_cast<char>(0xc0 | (u >> 6));
    *pstr += static_cast<char>(0x80 | (u & 0x3f));
  } else {
    *pstr += static_cast<char>(0xe0 | (u >> 12));
    *pstr += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
    *pstr += static_cast<char>(0x80 | (u & 0x3f));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view sv) : sv_(sv) {
    if (sv_.substr(0, 3) == "\xef\xbb\xbf")
      ich_ = ichLineStart_ = 3;
  }

  std::vector<PackMetaFinding> judge();

 private:
  Place placeAt(size_t ich) const {
    Place place;
    place.iLine = iLine_;
    for (size_t i = ichLineStart_; i < ich && i < sv_.size(); ++i)
      place.iColumn += (static_cast<unsigned char>(sv_[i]) & 0xc0) != 0x80;
    return place;
  }
  void newLineAfter(size_t ich) {
    ++iLine_;
    ichLineStart_ = ich + 1;
  }
  // Skips white space; the character after it, or none at the end.
  std::optional<char> peek() {
    while (ich_ < sv_.size() && isSpace(sv_[ich_])) {
      if (sv_[ich_] == '\n')
        newLineAfter(ich_);
      ++ich_;
    }
    if (ich_ == sv_.size())
      return std::nullopt;
    return sv_[ich_];
  }
  std::vector<PackMetaFinding> syntaxError(JsonSyntax syntax, size_t ich) const {
    PackMetaFinding finding;
    finding.syntax = syntax;
    const Place place = placeAt(ich);
    finding.iLine = place.iLine;
    finding.iColumn = place.iColumn;
    return {finding};
  }
  // Reads a text from its opening quote; its content, unescaped where pstr is
  // given. Returns the error, or kNone.
  JsonSyntax readString(std::string* pstr, size_t* pichError);
  // Reads one value that is no object or list, at ich_.
  JsonSyntax readScalar(ValueKind* pkind, std::string* pstrText, size_t* pichError);
  // Whether the value that comes next in the innermost frame is one whose
  // place is kept: "pack", or a member of it that the game needs.
  bool keepsPlace() const {
    if (vFrames_.empty() || !vFrames_.back().fObject)
      return false;
    const Frame& frame = vFrames_.back();
    return (vFrames_.size() == 1 && frame.strName == "pack") ||
           (frame.fPack && (frame.strName == "pack_format" || frame.strName == "description"));
  }
  Place placeKept() const {
    return keepsPlace() ? placeAt(ich_) : Place();
  }
  // A value of the kind begins at the place, in the innermost frame.
  void takeValue(ValueKind kind, const Place& place, std::string_view svText);

  std::string_view sv_;
  size_t ich_ = 0;
  size_t iLine_ = 1;
  size_t ichLineStart_ = 0;
  std::vector<Frame> vFrames_;
  PackValue pack_;
  std::optional<ValueKind> rootKind_;
};

JsonSyntax Reader::readString(std::string* pstr, size_t* pichError) {
  ++ich_;
  while (ich_ < sv_.size()) {
    const char ch = sv_[ich_];
    if (ch == '"') {
      ++ich_;
      return JsonSyntax::kNone;
    }
    if (ch == '\n')
      newLineAfter(ich_);
    if (ch != '\\') {
      if (pstr != nullptr)
        *pstr += ch;
      ++ich_;
      continue;
    }
    const size_t ichEscape = ich_;
    if (++ich_ == sv_.size())
      break;
    const char chEscaped = sv_[ich_++];
    switch (chEscaped) {
      case '"':
      case '\\':
      case '/':
      case '\'':
        if (pstr != nullptr)
          *pstr += chEscaped;
        break;
      case '\n':
        newLineAfter(ich_ - 1);
        if (pstr != nullptr)
          *pstr += '\n';
        break;
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        if (pstr != nullptr)
          *pstr += '?';  // no name the game looks for holds one
        break;
      case 'u': {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i, ++ich_) {
          if (ich_ == sv_.size()) {
            *pichError = ich_;
            return JsonSyntax::kUnended;
          }
          if (!isHex(sv_[ich_])) {
            *pichError = ichEscape;
            return JsonSyntax::kBadEscape;
          }
          const char chHex = sv_[ich_];
          u = u * 16 +
              static_cast<uint32_t>(isDigit(chHex) ? chHex - '0' : (chHex | 0x20) - 'a' + 10);
        }
        if (pstr != nullptr)
          appendUtf8(pstr, u);
        break;
      }
      default: *pichError = ichEscape; return JsonSyntax::kBadEscape;
    }
  }
  *pichError = sv_.size();
  return JsonSyntax::kUnended;
}

JsonSyntax Reader::readScalar(ValueKind* pkind, std::string* pstrText, size_t* pichError) {
  const size_t ichStart = ich_;
  *pichError = ichStart;
  const char ch = sv_[ich_];
  if (ch == '"') {
    *pkind = ValueKind::kString;
    const JsonSyntax syntax = readString(nullptr, pichError);
    *pstrText = std::string(sv_.substr(ichStart, ich_ - ichStart));
    return syntax;
  }
  if (ch == '\'')
    return JsonSyntax::kSingleQuote;
  if (ch == '/' || ch == '#')
    return JsonSyntax::kComment;
  if (endsWord(ch))
    return JsonSyntax::kUnexpected;
  size_t ichEnd = ich_;
  while (ichEnd < sv_.size() && !endsWord(sv_[ichEnd]))
    ++ichEnd;
  const std::string_view svWord = sv_.substr(ich_, ichEnd - ich_);
  if (isNumber(svWord))
    *pkind = ValueKind::kNumber;
  else if (isWord(svWord))
    *pkind = ValueKind::kWord;
  else
    return JsonSyntax::kBadValue;
  *pstrText = std::string(svWord);
  ich_ = ichEnd;
  return JsonSyntax::kNone;
}

void Reader::takeValue(ValueKind kind, const Place& place, std::string_view svText) {
  if (vFrames_.empty()) {
    rootKind_ = kind;
    return;
  }
  const Frame& frame = vFrames_.back();
  if (!frame.fObject)
    return;
  if (vFrames_.size() == 1 && frame.strName == "pack") {
    pack_ = PackValue();
    pack_.fGiven = true;
    pack_.kind = kind;
    pack_.place = place;
    return;
  }
  if (!frame.fPack)
    return;
  Member* const pMember = frame.strName == "pack_format"   ? &pack_.format
                          : frame.strName == "description" ? &pack_.description
                                                           : nullptr;
  if (pMember == nullptr)
    return;
  *pMember = Member();
  pMember->fGiven = true;
  pMember->kind = kind;
  pMember->place = place;
  pMember->strValue = std::string(svText.substr(0, kcchShownValue));
  pMember->fWhole = kind == ValueKind::kNumber && isWholeInt(svText);
}

std::vector<PackMetaFinding> Reader::judge() {
  if ((sv_.size() >= 2 &&
       ((sv_[0] == '\xff' && sv_[1] == '\xfe') || (sv_[0] == '\xfe' && sv_[1] == '\xff'))) ||
      (sv_.size() >= 2 && sv_[1] == '\0'))
    return syntaxError(JsonSyntax::kUtf16, 0);
  Expect expect = Expect::kValue;
  for (;;) {
    const std::optional<char> ch = peek();
    if (!ch) {
      if (vFrames_.empty() && !rootKind_)
        return {PackMetaFinding{PackMetaFault::kEmpty, JsonSyntax::kNone, 0, 0, std::string()}};
      return syntaxError(JsonSyntax::kUnended, ich_);
    }
    if (expect != Expect::kValue && expect != Expect::kFirstItem && expect != Expect::kItem &&
        (*ch == '/' || *ch == '#'))
      return syntaxError(JsonSyntax::kComment, ich_);
    switch (expect) {
      case Expect::kFirstName:
      case Expect::kName:
        if (*ch == '}') {
          if (expect == Expect::kName)
            return syntaxError(JsonSyntax::kTrailingComma, ich_);
          ++ich_;
          vFrames_.pop_back();
          expect = Expect::kCommaOrEnd;
        } else if (*ch == '"') {
          size_t ichError = 0;
          Frame& frame = vFrames_.back();
          frame.strName.clear();
          const JsonSyntax syntax =
              readString(vFrames_.size() <= 2 ? &frame.strName : nullptr, &ichError);
          if (syntax != JsonSyntax::kNone)
            return syntaxError(syntax, ichError);
          expect = Expect::kColon;
        } else if (*ch == '\'') {
          return syntaxError(JsonSyntax::kSingleQuote, ich_);
        } else if (!endsWord(*ch)) {
          return syntaxError(JsonSyntax::kUnquotedName, ich_);
        } else {
          return syntaxError(JsonSyntax::kUnexpected, ich_);
        }
        break;
      case Expect::kColon:
        if (*ch != ':')
          return syntaxError(JsonSyntax::kMissingColon, ich_);
        ++ich_;
        expect = Expect::kValue;
        break;
      case Expect::kFirstItem:
      case Expect::kItem:
      case Expect::kValue:
        if (*ch == ']' && expect != Expect::kValue) {
          if (expect == Expect::kItem)
            return syntaxError(JsonSyntax::kTrailingComma, ich_);
          ++ich_;
          vFrames_.pop_back();
          expect = Expect::kCommaOrEnd;
        } else if (*ch == '{' || *ch == '[') {
          const bool fObject = *ch == '{';
          takeValue(fObject ? ValueKind::kObject : ValueKind::kList, placeKept(),
                    std::string_view());
          Frame frame;
          frame.fObject = fObject;
          frame.fPack = fObject && vFrames_.size() == 1 && vFrames_.back().strName == "pack";
          vFrames_.push_back(std::move(frame));
          ++ich_;
          expect = fObject ? Expect::kFirstName : Expect::kFirstItem;
        } else {
          const Place place = placeKept();
          ValueKind kind = ValueKind::kWord;
          std::string strText;
          size_t ichError = 0;
          const JsonSyntax syntax = readScalar(&kind, &strText, &ichError);
          if (syntax != JsonSyntax::kNone)
            return syntaxError(syntax, ichError);
          takeValue(kind, place, strText);
          expect = Expect::kCommaOrEnd;
        }
        break;
      case Expect::kCommaOrEnd: {
        const Frame& frame = vFrames_.back();
        if (*ch == ',') {
          ++ich_;
          expect = frame.fObject ? Expect::kName : Expect::kItem;
        } else if (*ch == (frame.fObject ? '}' : ']')) {
          ++ich_;
          vFrames_.pop_back();
        } else if (*ch == '"' || *ch == '\'' || *ch == '{' || *ch == '[' || !endsWord(*ch)) {
          return syntaxError(JsonSyntax::kMissingComma, ich_);
        } else {
          return syntaxError(JsonSyntax::kUnexpected, ich_);
        }
        break;
      }
    }
    // The game reads one value and looks at nothing after it.
    if (vFrames_.empty() && rootKind_)
      break;
  }

  std::vector<PackMetaFinding> vFindings;
  const auto add = [&](PackMetaFault fault, const Place& place, const std::string& strValue) {
    vFindings.push_back(
        PackMetaFinding{fault, JsonSyntax::kNone, place.iLine, place.iColumn, strValue});
  };
  if (*rootKind_ != ValueKind::kObject) {
    add(PackMetaFault::kNotObject, Place(), std::string());
  } else if (!pack_.fGiven) {
    add(PackMetaFault::kNoPack, Place(), std::string());
  } else if (pack_.kind != ValueKind::kObject) {
    add(PackMetaFault::kPackNotObject, pack_.place, std::string());
  } else {
    if (!pack_.format.fGiven)
      add(PackMetaFault::kNoFormat, pack_.place, std::string());
    else if (pack_.format.kind != ValueKind::kNumber)
      add(PackMetaFault::kFormatNotNumber, pack_.format.place, pack_.format.strValue);
    if (!pack_.description.fGiven)
      add(PackMetaFault::kNoDescription, pack_.place, std::string());
    else if (pack_.description.kind != ValueKind::kString &&
             pack_.description.kind != ValueKind::kObject &&
             pack_.description.kind != ValueKind::kList)
      add(PackMetaFault::kDescriptionNotText, pack_.description.place, pack_.description.strValue);
    if (pack_.format.fGiven && pack_.format.kind == ValueKind::kNumber && !pack_.format.fWhole)
      add(PackMetaFault::kFormatNotWhole, pack_.format.place, pack_.format.strValue);
  }
  return vFindings;
}

}  // namespace

std::vector<PackMetaFinding> judgePackMeta(std::string_view svBytes) {
  return Reader(svBytes).judge();
}

bool packMetaLoads(const std::vector<PackMetaFinding>& vFindings) {
  for (const PackMetaFinding& finding : vFindings) {
    if (finding.fault != PackMetaFault::kFormatNotWhole)
      return false;
  }
  return true;
}
