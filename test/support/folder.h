// Test support: a fresh temporary folder per test, and whole-file reads and writes.
#ifndef KESTRIMO_TEST_FOLDER_H_
#define KESTRIMO_TEST_FOLDER_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Makes a new empty folder under the system's temporary folder.
fs::path makeTempFolder();

// Removes the folder and all it holds, permissions or not.
void removeTempFolder(const fs::path& path);

// The names in a folder, dot files too.
std::set<std::string> folderContent(const fs::path& path);

void writeFile(const fs::path& path, const std::string& strContent);
std::string readFile(const fs::path& path);

// Makes the folder, with a file of each name (UTF-8) in it that holds the start
// of a mono Ogg Vorbis sound, one the game plays; returns the folder.
fs::path makeSoundsIn(const fs::path& path, const std::vector<std::string>& vstrNames);

// Each test runs in a new temporary working directory of its own.
class InTempFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  fs::path pathFolder_;
  fs::path pathSaved_;
};

#endif  // KESTRIMO_TEST_FOLDER_H_
