/*
 * Builds the writer's temporary names and the lock file's name, recognises both again, and deletes
 * a made file. Maker and recogniser share the prefix, suffix, random length and fixed word, so a
 * change to those constants reaches both. Removal holds signals until the registration is dropped
 * as well.
 */
#include "temp_file.h"

#include <random>

namespace {

constexpr std::string_view ksvTempStart = ".sounds.json.";
constexpr std::string_view ksvTempEnd = ".tmp";
constexpr size_t kcchTempRandom = 10;
constexpr char kszTempDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// In the lock file's name, in the place of the random part.
constexpr std::string_view ksvTurnWord = "folderlock";

}  // namespace

std::string tempFileName() {
  static std::random_device s_random;
  std::string strName(ksvTempStart);
  for (size_t i = 0; i < kcchTempRandom; ++i)
    strName += kszTempDigits[s_random() % 36];
  return strName.append(ksvTempEnd);
}

std::string turnFileName() {
  return std::string(ksvTempStart).append(ksvTurnWord).append(ksvTempEnd);
}

bool isTempFileName(std::string_view svName) {
  // Keeps the affixes from overlapping: ".sounds.json.tmp" has 16 characters, fewer than the 17 of
  // both together, yet passes the other two tests.
  if (svName.size() <= ksvTempStart.size() + ksvTempEnd.size() ||
      svName.substr(0, ksvTempStart.size()) != ksvTempStart ||
      svName.substr(svName.size() - ksvTempEnd.size()) != ksvTempEnd)
    return false;
  const std::string_view svMiddle =
      svName.substr(ksvTempStart.size(), svName.size() - ksvTempStart.size() - ksvTempEnd.size());
  if (svMiddle == ksvTurnWord)
    return true;
  if (svMiddle.size() != kcchTempRandom)
    return false;
  for (const char ch : svMiddle) {
    // Must follow kszTempDigits, which these ranges spell out by hand.
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z')))
      return false;
  }
  return true;
}

std::error_code MadeTempFile::remove() {
  if (path_.empty())
    return {};
  const SignalHold hold;
  const std::error_code e = removeFile(path_);
  forget();
  return e;
}
