// Test support: a fresh temporary folder per test, and whole-file reads and writes.
#ifndef KESTRIMO_TEST_FOLDER_H_
#define KESTRIMO_TEST_FOLDER_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

// Makes a new empty folder under the system's temporary folder.
fs::path makeTempFolder();

// Removes the folder and all it holds, permissions or not.
void removeTempFolder(const fs::path& path);

// The names in a folder, dot files too.
std::set<std::string> folderContent(const fs::path& path);

void writeFile(const fs::path& path, const std::string& strContent);
std::string readFile(const fs::path& path);

// Each test runs in a new temporary working directory of its own.
class InTempFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  fs::path pathFolder_;
  fs::path pathSaved_;
};

#endif  // KESTRIMO_TEST_FOLDER_H_
