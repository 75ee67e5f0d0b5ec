#include <gtest/gtest.h>

#include <set>
#include <string>

#include "folder.h"
#include "run_program.h"
#include "writer.h"

namespace {

using WriteSoundDefinitions = InTempFolder;

TEST_F(WriteSoundDefinitions, CreatesThenReplacesTheFileWhole) {
  ASSERT_EQ(writeSoundDefinitions("{\n}"), WriteOutcome::kWritten);
  EXPECT_EQ(readFile("sounds.json"), std::string("{") + kszLineEnd + "}" + kszLineEnd);

  const std::string strLong = "{\n" + std::string(100000, 'x') + "\n}";
  ASSERT_EQ(writeSoundDefinitions(strLong), WriteOutcome::kWritten);
  ASSERT_EQ(writeSoundDefinitions("{\n}"), WriteOutcome::kWritten);
  // Shorter than what it replaced, and nothing of the old content left over.
  EXPECT_EQ(readFile("sounds.json"), std::string("{") + kszLineEnd + "}" + kszLineEnd);
  EXPECT_EQ(folderContent("."), std::set<std::string>{"sounds.json"});
}

TEST_F(WriteSoundDefinitions, FolderNamedLikeTheFileIsAnOpenFailureAndStaysAsItWas) {
  fs::create_directory("sounds.json");
  writeFile("sounds.json/inside", "kept");
  EXPECT_EQ(writeSoundDefinitions("{\n}"), WriteOutcome::kOpenFailed);
  EXPECT_EQ(folderContent("."), std::set<std::string>{"sounds.json"});
  EXPECT_EQ(readFile("sounds.json/inside"), "kept");
}

}  // namespace
