#include "temp_file.h"

#include <random>

namespace {

constexpr std::string_view ksvTempStart = ".sounds.json.";
constexpr std::string_view ksvTempEnd = ".tmp";
constexpr size_t kcchTempRandom = 10;
constexpr char kszTempDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

}  // namespace

std::string tempFileName() {
  static std::random_device s_random;
  std::string strName(ksvTempStart);
  for (size_t i = 0; i < kcchTempRandom; ++i)
    strName += kszTempDigits[s_random() % 36];
  return strName.append(ksvTempEnd);
}

bool isTempFileName(std::string_view svName) {
  if (svName.size() != ksvTempStart.size() + kcchTempRandom + ksvTempEnd.size() ||
      svName.substr(0, ksvTempStart.size()) != ksvTempStart ||
      svName.substr(svName.size() - ksvTempEnd.size()) != ksvTempEnd)
    return false;
  for (const char ch : svName.substr(ksvTempStart.size(), kcchTempRandom)) {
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
