#include "writer.h"

#include "outfile.h"

namespace {

constexpr char kszOutputName[] = "sounds.json";

}  // namespace

WriteOutcome writeSoundDefinitions(const std::string& strText) {
  OutputFile* const pFile = createOutputFile(kszOutputName);
  if (pFile == nullptr)
    return WriteOutcome::kOpenFailed;
  const bool fWritten = writeOutputFile(pFile, strText) && replaceWithOutputFile(pFile);
  closeOutputFile(pFile);
  return fWritten ? WriteOutcome::kWritten : WriteOutcome::kWriteFailed;
}
