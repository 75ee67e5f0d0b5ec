// A pack's pack.mcmeta judged as the game reads it: strict JSON (no comments,
// no commas before a closing bracket, no single quotes, names in double
// quotes; a UTF-8 byte-order mark at the start is skipped), one value read
// from the start and nothing after it looked at, then the members the game
// needs to load the pack at all: a "pack" object whose "pack_format" is a
// number and whose "description" is a text (a string, an object or a list).
// Where a name is given twice, the last one counts, as in the game. A pure
// function of the bytes, so that every verdict can be checked against the
// game's own reader.
#ifndef KESTRIMO_PACK_META_H_
#define KESTRIMO_PACK_META_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Why the file is no JSON the game reads; the reading stops at the first.
enum class JsonSyntax {
  kNone,
  kUtf16,          // saved as UTF-16, not UTF-8
  kComment,        // a "//", "/*" or "#"
  kTrailingComma,  // a comma just before } or ]
  kSingleQuote,    // a name or text in single quotes
  kUnquotedName,   // a name without quotes
  kBadValue,       // a word or number that is none of JSON's
  kBadEscape,      // a backslash in a text before a character that takes none
  kMissingComma,   // two members or items without a comma between
  kMissingColon,   // a name not followed by ":"
  kUnended,        // the file ends inside a text, an object or a list
  kUnexpected,     // any other character where it cannot stand
};

// What the game needs of the value, beyond JSON.
enum class PackMetaFault {
  kSyntax,              // see syntax
  kEmpty,               // no value at all
  kNotObject,           // the file's value is no object
  kNoPack,              // no "pack"
  kPackNotObject,       // "pack" is a list, a text, ...
  kNoFormat,            // "pack" holds no "pack_format"
  kFormatNotNumber,     // "pack_format" is "15", true, ...
  kNoDescription,       // "pack" holds no "description"
  kDescriptionNotText,  // "description" is a number, true or null
  kFormatNotWhole,      // "pack_format" is 15.5 or 1e1: the game loads the pack
                        // and reads the number cut to a whole one
};

struct PackMetaFinding {
  PackMetaFault fault = PackMetaFault::kSyntax;
  JsonSyntax syntax = JsonSyntax::kNone;  // with kSyntax
  // Where: the character at fault, or the start of the value at fault (or of
  // "pack" where one of its members is missing); lines from 1, columns from 1
  // in characters, as an editor counts them.
  size_t iLine = 0;
  size_t iColumn = 0;
  // With a value at fault: its text in the file, cut to kcchShownValue bytes.
  std::string strValue;
};

constexpr size_t kcchShownValue = 40;

// Every finding, in the order above: none when the game loads the pack as it
// is. A syntax error or one of kEmpty, kNotObject, kNoPack, kPackNotObject is
// the only finding; the faults of pack's members are found together.
std::vector<PackMetaFinding> judgePackMeta(std::string_view svBytes);

// Whether only notes were found: the game loads the pack.
bool packMetaLoads(const std::vector<PackMetaFinding>& vFindings);

#endif  // KESTRIMO_PACK_META_H_
