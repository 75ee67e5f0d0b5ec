// Open failures that only Windows' file attributes arrange.
#include <windows.h>

#include <gtest/gtest.h>

#include "document.h"
#include "test_folder.h"

namespace {

using WriterWin32 = InTempFolder;

TEST_F(WriterWin32, ReadOnlyFileIsAnOpenFailureThatChangesNothing) {
  writeFile("sounds.json", "earlier run\n");
  ASSERT_TRUE(SetFileAttributesA("sounds.json", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(writeSoundDefinitions("{\n}"), WriteOutcome::kOpenFailed);
  SetFileAttributesA("sounds.json", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace
