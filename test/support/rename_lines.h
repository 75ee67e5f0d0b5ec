// Test support, shared by the unit tests and the fuzz targets: the renames that
// the warnings about names show, read back from their text.
#ifndef KESTRIMO_TEST_RENAME_LINES_H_
#define KESTRIMO_TEST_RENAME_LINES_H_

#include <string>
#include <vector>

// One line "  Old name.ogg -> old_name.ogg", perhaps with a note behind the new
// name ("   (old_name.ogg is taken)").
struct RenameLine {
  std::string strShownOld;  // the old name as the warning shows it, escaped
  std::string strNew;
};

// The renames in the text, in order. Only the warnings that rename are read (not
// those about the system's own files or about sounds named twice, whose lines
// are no renames); the new name holds no arrow, but the old one may, so a line
// is split at its last arrow.
std::vector<RenameLine> renameLinesOf(const std::string& strText);

#endif  // KESTRIMO_TEST_RENAME_LINES_H_
