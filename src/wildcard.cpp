#include "wildcard.h"

namespace {

bool matchesAt(std::string_view svPiece, std::string_view svName, size_t ich) {
  for (size_t i = 0; i < svPiece.size(); ++i) {
    if (svPiece[i] != '?' && svPiece[i] != svName[ich + i])
      return false;
  }
  return true;
}

// Where the piece first stands in the name at or after ichFrom and ends by
// ichEnd, or npos. A piece of letters alone is found by its border table
// (Knuth, Morris and Pratt), which reads each of the name's characters once; a
// "?" would make the table wrong, and such a piece is tried at each place.
size_t findPiece(std::string_view svPiece, const uint32_t* pcchBorder, std::string_view svName,
                 size_t ichFrom, size_t ichEnd) {
  if (svPiece.find('?') != std::string_view::npos) {
    for (size_t ich = ichFrom; ich + svPiece.size() <= ichEnd; ++ich) {
      if (matchesAt(svPiece, svName, ich))
        return ich;
    }
    return std::string_view::npos;
  }
  size_t cchMatched = 0;
  for (size_t ich = ichFrom; ich < ichEnd; ++ich) {
    while (cchMatched > 0 && svPiece[cchMatched] != svName[ich])
      cchMatched = pcchBorder[cchMatched - 1];
    if (svPiece[cchMatched] == svName[ich] && ++cchMatched == svPiece.size())
      return ich + 1 - svPiece.size();
  }
  return std::string_view::npos;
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
  // Every character but "*" takes one of the name's: a longer wildcard cannot
  // match.
  if (wildcard.cchFixed > svName.size())
    return false;
  const std::string_view svCompact = wildcard.strCompact;
  const size_t ichFirstStar = svCompact.find('*');
  if (ichFirstStar == std::string_view::npos)
    return svName.size() == svCompact.size() && matchesAt(svCompact, svName, 0);

  // The piece before the first "*" stands at the name's beginning and the one
  // after the last at its end; they cannot overlap, since the name is as long as
  // all the pieces together. Each piece between is taken where it first stands
  // after the one before: a later place would leave less room for the rest.
  const size_t ichLastStar = svCompact.rfind('*');
  const std::string_view svHead = svCompact.substr(0, ichFirstStar);
  const std::string_view svTail = svCompact.substr(ichLastStar + 1);
  if (!matchesAt(svHead, svName, 0) || !matchesAt(svTail, svName, svName.size() - svTail.size()))
    return false;
  size_t ichName = svHead.size();
  const size_t ichNameEnd = svName.size() - svTail.size();
  for (size_t ichPiece = ichFirstStar + 1; ichPiece < ichLastStar;) {
    const size_t cchPiece = svCompact.find('*', ichPiece) - ichPiece;
    const size_t ichFound =
        findPiece(svCompact.substr(ichPiece, cchPiece), wildcard.vcchBorder.data() + ichPiece,
                  svName, ichName, ichNameEnd);
    if (ichFound == std::string_view::npos)
      return false;
    ichName = ichFound + cchPiece;
    ichPiece += cchPiece + 1;
  }
  return true;
}
