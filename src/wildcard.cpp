#include "wildcard.h"

#include <algorithm>

#include "utf8.h"

namespace {

constexpr size_t knpos = std::string_view::npos;

bool isContinuationByte(char ch) {
  return (static_cast<unsigned char>(ch) & 0xc0) == 0x80;
}

// Whether a character begins at ich: at either end, and at any byte but one that
// continues a well-formed UTF-8 sequence begun before it. A sequence is at most
// four bytes long, so the three bytes before tell.
bool beginsCharacter(std::string_view sv, size_t ich) {
  if (ich == 0 || ich >= sv.size() || !isContinuationByte(sv[ich]))
    return true;
  for (size_t ichLead = ich; ichLead-- > 0 && ich - ichLead <= 3;) {
    if (!isContinuationByte(sv[ichLead])) {
      const Utf8Char ch = nextUtf8Char(sv, ichLead);
      return !ch.fValid || ichLead + ch.cb <= ich;
    }
  }
  return true;
}

// The bytes of the character that begins at ich < sv.size().
size_t characterLength(std::string_view sv, size_t ich) {
  const Utf8Char ch = nextUtf8Char(sv, ich);
  return ch.fValid ? ch.cb : 1;
}

size_t countCharacters(std::string_view sv) {
  size_t cch = 0;
  for (size_t ich = 0; ich < sv.size(); ich += characterLength(sv, ich))
    ++cch;
  return cch;
}

// Where the piece ends in the name when it stands at ich, where a character of
// the name begins; npos when it does not stand there. Each "?" takes one
// character of the name; the letters between take the same bytes, and must end
// where a character of the name ends, or they would take part of one.
size_t matchEnd(std::string_view svPiece, std::string_view svName, size_t ich) {
  for (size_t i = 0; i < svPiece.size();) {
    if (svPiece[i] == '?') {
      if (ich >= svName.size())
        return knpos;
      ich += characterLength(svName, ich);
      ++i;
      continue;
    }
    const size_t cb = std::min(svPiece.find('?', i), svPiece.size()) - i;
    if (svName.size() - ich < cb || svName.compare(ich, cb, svPiece, i, cb) != 0)
      return knpos;
    ich += cb;
    i += cb;
    if (!beginsCharacter(svName, ich))
      return knpos;
  }
  return ich;
}

// Where the piece first ends in the name when it stands at or after ichFrom and
// ends by ichEnd, or npos. A piece of letters alone is found by its border table
// (Knuth, Morris and Pratt), which reads each of the name's bytes once, and where
// it begins or ends inside a character of the name, the search goes on; a "?"
// would make the table wrong, and such a piece is tried at each character.
size_t findPiece(std::string_view svPiece, const uint32_t* pcchBorder, std::string_view svName,
                 size_t ichFrom, size_t ichEnd) {
  if (svPiece.find('?') != knpos) {
    for (size_t ich = ichFrom; ich < ichEnd; ich += characterLength(svName, ich)) {
      const size_t ichMatchEnd = matchEnd(svPiece, svName, ich);
      if (ichMatchEnd != knpos && ichMatchEnd <= ichEnd)
        return ichMatchEnd;
    }
    return knpos;
  }
  size_t cchMatched = 0;
  for (size_t ich = ichFrom; ich < ichEnd; ++ich) {
    while (cchMatched > 0 && svPiece[cchMatched] != svName[ich])
      cchMatched = pcchBorder[cchMatched - 1];
    if (svPiece[cchMatched] == svName[ich] && ++cchMatched == svPiece.size()) {
      if (beginsCharacter(svName, ich + 1 - svPiece.size()) && beginsCharacter(svName, ich + 1))
        return ich + 1;
      cchMatched = pcchBorder[cchMatched - 1];
    }
  }
  return knpos;
}

}  // namespace

Wildcard makeWildcard(std::string_view svPattern) {
  Wildcard wildcard;
  std::string& strCompact = wildcard.strCompact;
  strCompact.reserve(svPattern.size());
  for (const char ch : svPattern) {
    if (ch != '*')
      ++wildcard.cchFixed;
    else if (!strCompact.empty() && strCompact.back() == '*')
      continue;
    strCompact += ch;
  }
  const size_t ichLastStar = strCompact.rfind('*');
  wildcard.cchTail = countCharacters(
      std::string_view(strCompact).substr(ichLastStar == knpos ? 0 : ichLastStar + 1));
  // The border table of each piece, in the piece's own positions.
  wildcard.vcchBorder.assign(strCompact.size(), 0);
  size_t ichPiece = 0;
  uint32_t cchBorder = 0;
  for (size_t ich = 0; ich < strCompact.size(); ++ich) {
    if (strCompact[ich] == '*') {
      ichPiece = ich + 1;
      cchBorder = 0;
      continue;
    }
    if (ich > ichPiece) {
      while (cchBorder > 0 && strCompact[ichPiece + cchBorder] != strCompact[ich])
        cchBorder = wildcard.vcchBorder[ichPiece + cchBorder - 1];
      if (strCompact[ichPiece + cchBorder] == strCompact[ich])
        ++cchBorder;
    }
    wildcard.vcchBorder[ich] = cchBorder;
  }
  return wildcard;
}

bool matchesWildcard(const Wildcard& wildcard, std::string_view svName) {
  // Every letter takes its bytes of the name and every "?" one byte at least: a
  // longer wildcard cannot match.
  if (wildcard.cchFixed > svName.size())
    return false;
  const std::string_view svCompact = wildcard.strCompact;
  const size_t ichFirstStar = svCompact.find('*');
  if (ichFirstStar == knpos)
    return matchEnd(svCompact, svName, 0) == svName.size();

  // The piece before the first "*" stands at the name's beginning and the one
  // after the last at its end, as many characters before it as it holds; they
  // must not overlap. Each piece between is taken where it first ends after the
  // one before: a piece takes as many characters wherever it stands, so a later
  // place would leave less room for the rest.
  const size_t ichLastStar = svCompact.rfind('*');
  const size_t ichHeadEnd = matchEnd(svCompact.substr(0, ichFirstStar), svName, 0);
  if (ichHeadEnd == knpos)
    return false;
  size_t ichTail = svName.size();
  for (size_t ichTailed = 0; ichTailed < wildcard.cchTail; ++ichTailed) {
    if (ichTail == 0)
      return false;
    do
      --ichTail;
    while (!beginsCharacter(svName, ichTail));
  }
  if (ichTail < ichHeadEnd ||
      matchEnd(svCompact.substr(ichLastStar + 1), svName, ichTail) != svName.size())
    return false;
  size_t ichName = ichHeadEnd;
  for (size_t ichPiece = ichFirstStar + 1; ichPiece < ichLastStar;) {
    const size_t cchPiece = svCompact.find('*', ichPiece) - ichPiece;
    ichName = findPiece(svCompact.substr(ichPiece, cchPiece), wildcard.vcchBorder.data() + ichPiece,
                        svName, ichName, ichTail);
    if (ichName == knpos)
      return false;
    ichPiece += cchPiece + 1;
  }
  return true;
}
