// The shape that every warning on standard error shares, for an 80-column
// console: a first line "Warning: " and what the game will do, then the
// explanation and the advice on lines of their own, then the names the warning
// concerns, each indented by two spaces, at most kcShownPerWarning of them and a
// count of the rest. Every fixed line is at most 79 characters ("Warning: "
// included), so that only a long name or path makes a line wrap. A check of
// its own makes its warning so:
//
//   WarningList list;
//   forEachEntryName(mszNames, [&](std::string_view svName) {
//     if (isSilent(svName))
//       addWarningLine(&list, [&] { return shownName(svName); });
//   });
//   strWarnings += warningText("the game will play these sounds silent.",
//                              "They hold no sound. Record them again:\n", list);
#ifndef KESTRIMO_WARN_TEXT_H_
#define KESTRIMO_WARN_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

// Enough that a folder of downloads shows every name that is wrong in one run,
// and few enough that a folder of a million bad names stays a readable list.
constexpr size_t kcShownPerWarning = 1000;

// The names of one warning as they are met: the lines kept to be shown, and how
// many there were in all.
struct WarningList {
  std::string strLines;  // each indented and ended by a line feed
  size_t cShown = 0;
  size_t cAll = 0;
};

// Counts one more line of the list and keeps it while fewer than
// kcShownPerWarning are kept. The line is made by fnMakeLine(), which is called
// only for a line that is kept, so that a folder of a million bad names makes
// a thousand lines and not a million.
template <typename FnMakeLine>
void addWarningLine(WarningList* pList, FnMakeLine fnMakeLine) {
  ++pList->cAll;
  if (pList->cShown < kcShownPerWarning) {
    ++pList->cShown;
    pList->strLines += "  ";
    pList->strLines += fnMakeLine();
    pList->strLines += '\n';
  }
}

// Counts names of the list that are not shown, as those that were not kept
// before the list was made: they are told in "and N more".
inline void addUnshownLines(WarningList* pList, size_t cLines) {
  pList->cAll += cLines;
}

// The whole warning: "Warning: " and the headline, the advice (lines ended by
// line feeds), the kept lines and "and N more". Empty when the list is empty.
std::string warningText(std::string_view svHeadline, std::string_view svAdvice,
                        const WarningList& list);

// The same shape for a note, a fact the user may want to act on rather than a
// fault: "Note: " and the headline, the advice, the kept lines and the rest.
std::string noteText(std::string_view svHeadline, std::string_view svAdvice,
                     const WarningList& list);

// A list of the one line that names a path, for a warning about one file or
// folder.
WarningList pathList(std::string_view svPath);

// A warning that concerns no list of names: "Warning: " and the headline, then
// the lines that say why and what to do (each ended by a line feed).
std::string warningText(std::string_view svHeadline, std::string_view svLines);

// A name or path as it can be shown on a terminal: its text, but every
// character that could break the line or steer the terminal escaped, so that a
// name cannot clear the screen, move the cursor or turn the text around. These
// are the C0 controls and DEL, the C1 controls U+0080 to U+009F, the
// bidirectional controls (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069),
// and every byte that is not part of UTF-8 (0x9b alone is a terminal's CSI).
// Escapes are \xNN for a byte and \uNNNN for a character.
std::string shownName(std::string_view svName);

#endif  // KESTRIMO_WARN_TEXT_H_
