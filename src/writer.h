// Writing sounds.json into the working directory.
#ifndef KESTRIMO_WRITER_H_
#define KESTRIMO_WRITER_H_

#include <string>

enum class WriteOutcome {
  kWritten,
  kOpenFailed,   // nothing was written and nothing on disk changed
  kWriteFailed,  // an earlier sounds.json is kept as it was; no temporary file is left
};

// Writes the text and one line end into "sounds.json" in the working directory,
// in text mode. The file is replaced whole or not at all.
WriteOutcome writeSoundDefinitions(const std::string& strText);

#endif  // KESTRIMO_WRITER_H_
