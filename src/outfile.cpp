// The writer's part that is the same on every platform; each platform's steps
// are in outfile-posix.cpp and outfile-win32.cpp.
#include <optional>
#include <string>

#include "outfile.h"

bool isWithoutSound(const NativePath& path) {
  const std::optional<std::string> bytes = smallFileBytes(path, kcbMostWithoutSound);
  return bytes && holdsNoSound(*bytes);
}

OutputFile::OutputFile(std::unique_ptr<State, StateFree> pState) : pState_(std::move(pState)) {}
OutputFile::OutputFile(OutputFile&& other) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept = default;
OutputFile::~OutputFile() = default;

const std::string& OutputFile::backupName() const {
  return outcome_.strBackupName;
}

bool OutputFile::isEarlierOnlyInBackup() const {
  return outcome_.fEarlierOnlyInBackup;
}

bool OutputFile::isWrittenInPlace() const {
  return outcome_.fWrittenInPlace;
}

const FileError& OutputFile::leftover() const {
  return outcome_.leftover;
}

const FileError& OutputFile::unflushed() const {
  return outcome_.unflushed;
}
