// Test support: a fresh temporary folder per test, and whole-file reads and writes.
#ifndef KESTRIMO_TEST_FOLDER_H_
#define KESTRIMO_TEST_FOLDER_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A new empty folder under the system's temporary folder, removed with all it
// holds, permissions or not, when this goes: at the end of a test, or of one
// that an assertion ended early.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& path() const {
    return path_;
  }

 private:
  fs::path path_;
};

// The names in a folder, dot files too.
std::set<std::string> folderContent(const fs::path& path);

void writeFile(const fs::path& path, const std::string& strContent);
std::string readFile(const fs::path& path);

// The path as the file system takes it without the changes that Windows makes
// to a path, so that a name may end in a dot or a space ("\\\\?\\" and the full
// path there); the path itself elsewhere.
fs::path exactPath(const fs::path& path);

// Makes the folder, with a file of each name (UTF-8, exactly as given) in it that holds the start
// of a mono Ogg Vorbis sound, one the game plays; returns the folder.
fs::path makeSoundsIn(const fs::path& path, const std::vector<std::string>& vstrNames);

// Each test runs in a new temporary working directory of its own.
class InTempFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::optional<TempFolder> folder_;
  fs::path pathFolder_;
  fs::path pathSaved_;
};

#endif  // KESTRIMO_TEST_FOLDER_H_
