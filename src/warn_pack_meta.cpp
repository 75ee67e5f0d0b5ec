/*
 * Turns the facts gathered about a pack's pack.mcmeta into two yes/no answers and a text for the
 * user. packRefused and packUnread sort the read outcome into "the game will not load it" and
 * "this could not be told", and warnAboutPackMeta switches over the same outcomes to choose
 * headline, advice and path. Once the file was read, the findings decide instead: each passes
 * through findingAdvice, and syntax errors go on to syntaxAdvice. The three public functions that
 * take the facts share no state, so a change to how one treats an outcome has to be made in the
 * others too.
 */
#include "warn_pack_meta.h"

#include "reasons.h"
#include "sound_name.h"
#include "warn_text.h"

namespace {

// Goes with outcomes for which packRefused is true, and with each finding except kFormatNotWhole.
// The less certain headline below goes with the outcomes packUnread accepts.
constexpr const char* kszHeadline = "the game will not load the pack, so none of its sounds play.";
// Where Kestrimo could not read pack.mcmeta and the game may.
constexpr const char* kszUnreadHeadline =
    "the game may not load the pack: pack.mcmeta could not be read.";

// Prints both numbers unchanged, so they must already be counted the way the user's editor counts
// them.
std::string where(const PackMetaFinding& finding) {
  return "line " + std::to_string(finding.iLine) + ", column " + std::to_string(finding.iColumn);
}

// What is wrong with the syntax, and what to change, ended by a colon.
std::string syntaxAdvice(const PackMetaFinding& finding) {
  // Each case but kUtf16 starts with this position; there the whole file has to be saved again, so
  // no single place helps.
  const std::string strAt = "pack.mcmeta is no JSON the game reads, at " + where(finding) + ":\n";
  switch (finding.syntax) {
    case JsonSyntax::kUtf16: return "pack.mcmeta is saved as UTF-16. Save it again as UTF-8:\n";
    case JsonSyntax::kComment:
      return strAt + "a comment, which JSON does not allow. Remove the comment:\n";
    case JsonSyntax::kTrailingComma:
      return strAt + "a comma just before } or ]. Remove that comma:\n";
    case JsonSyntax::kSingleQuote:
      return strAt + "single quotes. Put every name and text in double quotes (\"pack\"):\n";
    case JsonSyntax::kUnquotedName:
      return strAt + "a name without quotes. Put it in double quotes (\"pack\"):\n";
    case JsonSyntax::kBadValue:
      return strAt +
             "a value JSON does not know. Write a number such as 15, a text in\n"
             "double quotes, true, false or null:\n";
    case JsonSyntax::kBadEscape:
      // The four backslashes in the source reach the user as two, which is how JSON writes a
      // single backslash.
      return strAt + "a backslash before a letter that takes none. Write \\\\ for one:\n";
    case JsonSyntax::kMissingComma:
      return strAt + "no comma before this name or value. Add the comma:\n";
    case JsonSyntax::kMissingColon:
      return strAt + "no \":\" after the name. Add it (\"pack\": {...}):\n";
    case JsonSyntax::kUnended:
      return strAt + "the file ends early. Close each \" { and [ that it opens:\n";
    // Both values leave the switch for the general advice below. With no default label, a compiler
    // that checks enum switches can point out a newly added value.
    case JsonSyntax::kUnexpected:
    case JsonSyntax::kNone: break;
  }
  return strAt + "a character that cannot stand there. Remove it:\n";
}

// Ends in "The file:" because the path list is printed right after it. Text put in front must
// therefore end its own line, as the example starts on a new, indented one.
const char* const kszExample =
    "  {\"pack\": {\"pack_format\": 15, \"description\": \"My sounds\"}}\n"
    "(15 is the number for your version of the game). The file:\n";

// What the game needs and does not find, and what to change, ended by a colon.
std::string findingAdvice(const PackMetaFinding& finding) {
  // Used only by the faults that quote the offending value: kFormatNotNumber, kDescriptionNotText
  // and kFormatNotWhole.
  const std::string strValue = shownName(finding.strValue);
  switch (finding.fault) {
    case PackMetaFault::kSyntax: return syntaxAdvice(finding);
    case PackMetaFault::kEmpty:
      // The std::string wrapper is needed because + cannot join two C strings; where the text
      // already contains where(), one operand is a std::string anyway.
      return std::string("pack.mcmeta is empty. Write in it:\n") + kszExample;
    case PackMetaFault::kNotObject:
      return std::string("pack.mcmeta holds no object in { }. Write it as:\n") + kszExample;
    case PackMetaFault::kNoPack:
      return std::string("pack.mcmeta has no \"pack\". Write it as:\n") + kszExample;
    case PackMetaFault::kPackNotObject:
      return "\"pack\" is no object in { }, at " + where(finding) + ". Write it as:\n" + kszExample;
    case PackMetaFault::kNoFormat:
      return "\"pack\" at " + where(finding) +
             " has no \"pack_format\". Add one, such as\n"
             "\"pack_format\": 15 (the number for your version of the game):\n";
    case PackMetaFault::kFormatNotNumber:
      return "\"pack_format\" is " + strValue + ", at " + where(finding) +
             ", which is no number.\n"
             "Write the number without quotes, such as \"pack_format\": 15:\n";
    case PackMetaFault::kNoDescription:
      return "\"pack\" at " + where(finding) +
             " has no \"description\". Add one, such as\n"
             "\"description\": \"My sounds\":\n";
    case PackMetaFault::kDescriptionNotText:
      return "\"description\" is " + strValue + ", at " + where(finding) +
             ", which is no text.\n"
             "Put the text in double quotes, such as \"description\": \"My sounds\":\n";
    case PackMetaFault::kFormatNotWhole:
      return "pack.mcmeta has " + strValue + ", at " + where(finding) +
             ". Write the whole number\n"
             "meant, such as \"pack_format\": 15:\n";
  }
  // Reached only by a fault without a case above; its warning would then have a headline and a
  // path but no advice.
  return std::string();
}

// How a file of that many bytes is told: "3 MB", "900 KB".
std::string sizeText(int64_t cb) {
  // Division rounds down: 3.9 MB is told as "3 MB", one byte less than 1 MB as "1023 KB", and
  // anything under 1024 bytes as "0 KB".
  return cb >= 1024 * 1024 ? std::to_string(cb / (1024 * 1024)) + " MB"
                           : std::to_string(cb / 1024) + " KB";
}

}  // namespace

// True for a name that comes down to pack.mcmeta once case, trailing spaces and dots, and one
// added ending are ignored. "Pack.MCMETA.txt " loses its space, then ".txt", and matches; the
// exact name gives false, since nothing is wrong with it.
bool isMisnamedPackMeta(const std::string& strName) {
  std::string str = lowerAscii(strName);
  // Has to come before the ending is compared, or "pack.mcmeta.txt." would not be seen to end in
  // ".txt".
  while (!str.empty() && (str.back() == ' ' || str.back() == '.'))
    str.pop_back();
  for (const char* szEnd : {".txt", ".json"}) {
    const std::string strEnd = szEnd;
    // The size test keeps the unsigned subtraction from wrapping round on names shorter than the
    // ending.
    if (str.size() > strEnd.size() &&
        str.compare(str.size() - strEnd.size(), strEnd.size(), strEnd) == 0) {
      str.resize(str.size() - strEnd.size());
      // Only one ending is taken off, so "pack.mcmeta.json.txt" becomes "pack.mcmeta.json" and
      // does not match.
      break;
    }
  }
  return str == "pack.mcmeta" && strName != "pack.mcmeta";
}

// False means "not known to be refused", not "loads": it is also the answer when nobody looked,
// when the file was too big and when reading failed.
bool packRefused(const PackMetaFacts& meta) {
  if (!meta.fLooked)
    return false;
  switch (meta.file.outcome) {
    case SmallFileOutcome::kRead: return !packMetaLoads(meta.vFindings);
    case SmallFileOutcome::kMissing:
    case SmallFileOutcome::kFolder:
    case SmallFileOutcome::kDanglingLink:
    case SmallFileOutcome::kNotRegular: return true;
    // If the owner may read the file, the game might run as that owner, so this case belongs to
    // packUnread instead.
    case SmallFileOutcome::kNoPermission: return !meta.file.fOwnerMayRead;
    case SmallFileOutcome::kTooBig:
    case SmallFileOutcome::kFailed: break;
  }
  return false;
}

// Never true together with packRefused, as the two split kNoPermission by fOwnerMayRead. A file
// that is kTooBig is in neither.
bool packUnread(const PackMetaFacts& meta) {
  return meta.fLooked &&
         (meta.file.outcome == SmallFileOutcome::kFailed ||
          (meta.file.outcome == SmallFileOutcome::kNoPermission && meta.file.fOwnerMayRead));
}

// An empty result does not mean the pack loads: a missing file with no misnamed candidate gives no
// text here, though packRefused is true for it.
std::string warnAboutPackMeta(const PackMetaFacts& meta) {
  if (!meta.fLooked)
    return std::string();
  switch (meta.file.outcome) {
    case SmallFileOutcome::kMissing:
      if (meta.strMisnamed.empty())
        return std::string();
      {
        // The braces around this block are required, because later case labels may not jump past
        // the initialisation of these locals.
        WarningList list;
        // A space or a dot at the end is shown between quotes.
        const char chLast = meta.strMisnamed.back();
        // back() relies on the empty name having returned above. The name decides about the
        // quotes, but they are put around the whole path.
        const std::string strQuote = chLast == ' ' || chLast == '.' ? "\"" : "";
        addWarningLine(&list, [&] {
          return strQuote + shownName(meta.strMisnamedPath) + strQuote + " -> pack.mcmeta";
        });
        return warningText(kszHeadline,
                           "It reads only a file named exactly pack.mcmeta, which the pack does\n"
                           "not have. Rename this file to it (Windows may hide a .txt at the\n"
                           "end: in Explorer, View > Show > File name extensions):\n",
                           list);
      }
    case SmallFileOutcome::kFolder:
      return warningText(kszHeadline,
                         "pack.mcmeta is a folder. Put the file pack.mcmeta in its place:\n",
                         pathList(meta.strPath));
    case SmallFileOutcome::kDanglingLink:
      return warningText(kszHeadline,
                         "pack.mcmeta is a link to nothing. Put the file itself in its place:\n",
                         pathList(meta.strPath));
    case SmallFileOutcome::kNotRegular:
      return warningText(kszHeadline,
                         "pack.mcmeta is no file. Put the file pack.mcmeta in its place:\n",
                         pathList(meta.strPath));
    case SmallFileOutcome::kNoPermission:
      // Whom the game runs as tells whether it reads the file: this user, or
      // the one who owns it.
      if (meta.file.fOwnerMayRead)
        return warningText(kszUnreadHeadline,
                           "Only its owner may read it (" + systemMessage(meta.file.e) +
                               "): the game reads it only if it\n"
                               "runs as that user. Run Kestrimo as that user to check it:\n",
                           pathList(meta.strPath));
      return warningText(
          kszHeadline,
          "pack.mcmeta may not be read (" + systemMessage(meta.file.e) +
              "), so the game cannot read\n"
              "it either. Let the user who plays read it, then run Kestrimo again:\n",
          pathList(meta.strPath));
    case SmallFileOutcome::kFailed:
      return warningText(kszUnreadHeadline,
                         "Check that it may be opened (" + systemMessage(meta.file.e) +
                             "),\nthen run Kestrimo again:\n",
                         pathList(meta.strPath));
    // A note rather than a warning, matching packRefused and packUnread, which are both false for
    // this outcome.
    case SmallFileOutcome::kTooBig:
      return noteText("pack.mcmeta is " + sizeText(meta.file.cb) + ": Kestrimo did not read it.",
                      "A pack.mcmeta holds a few lines. Check that it is the pack's own:\n",
                      pathList(meta.strPath));
    case SmallFileOutcome::kRead: break;
  }
  std::string str;
  // Texts are joined in the order of the findings, each repeating the path; no findings gives an
  // empty string.
  for (const PackMetaFinding& finding : meta.vFindings) {
    // The one fault told as a note without the "will not load" headline. Any new fault that does
    // not stop the pack from loading has to be picked out here as well, or it gets that headline.
    if (finding.fault == PackMetaFault::kFormatNotWhole)
      str += noteText("the game reads pack_format only as a whole number.", findingAdvice(finding),
                      pathList(meta.strPath));
    else
      str += warningText(kszHeadline, findingAdvice(finding), pathList(meta.strPath));
  }
  return str;
}
