// The writer on Windows: attributes, read-only files, the backup, and another
// program that holds sounds.json open for a while.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "case_name.h"
#include "folder.h"
#include "writer.h"

namespace {

using WriterWin32 = InTempFolder;

size_t countEntries() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("."), fs::directory_iterator()));
}

TEST_F(WriterWin32, ReadOnlyFileIsAnOpenFailureThatChangesNothing) {
  writeFile("sounds.json", "earlier run\n");
  ASSERT_TRUE(SetFileAttributesA("sounds.json", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(writeSoundDefinitions("{\n}").outcome, WriteOutcome::kOpenFailed);
  SetFileAttributesA("sounds.json", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
  EXPECT_EQ(countEntries(), 1u);
}

TEST_F(WriterWin32, HiddenFileAndItsBackupStayHidden) {
  writeFile("sounds.json", "earlier run\n");
  ASSERT_TRUE(SetFileAttributesA("sounds.json", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_EQ(writeSoundDefinitions("{\n}").outcome, WriteOutcome::kWritten);
  EXPECT_EQ(readFile("sounds.json"), "{\r\n}\r\n");
  EXPECT_EQ(readFile("sounds.json.bak"), "earlier run\n");
  EXPECT_NE(GetFileAttributesA("sounds.json") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_NE(GetFileAttributesA("sounds.json.bak") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(countEntries(), 2u);
}

// Another program holds sounds.json (or the backup) open, sharing nothing, for
// a while: for a moment (a scanner) the backup and the replace wait for it; for
// longer than they wait (two seconds), it fails, changes nothing, and the reason
// names the file that is held.
struct HeldCase {
  const char* szLabel;
  const char* szHeld;
  int msHeld;
  WriteOutcome expected;
  const char* szExpectedFile;
  size_t cEntries;
};

class HeldFile : public InTempFolder, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldFile, IsReplacedOnceLetGoOrNotAtAll) {
  const HeldCase& c = GetParam();
  writeFile("sounds.json", "earlier run\n");
  if (std::string_view(c.szHeld) == "sounds.json.bak")
    writeFile("sounds.json.bak", "the file edited by hand\n");
  const HANDLE hHeld = CreateFileA(c.szHeld, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(c.msHeld));
    CloseHandle(hHeld);
  });
  const WriteResult result = writeSoundDefinitions("{\n}");
  holder.join();
  EXPECT_EQ(result.outcome, c.expected);
  if (result.outcome == WriteOutcome::kWriteFailed) {
    EXPECT_EQ(fs::u8path(result.strPath).filename(), c.szHeld) << result.strPath;
  }
  EXPECT_EQ(readFile("sounds.json"), c.szExpectedFile);
  EXPECT_EQ(countEntries(), c.cEntries) << ::testing::PrintToString(folderContent("."));
}

const HeldCase kaHeldCases[] = {
    {"held for half a second", "sounds.json", 500, WriteOutcome::kWritten, "{\r\n}\r\n", 2},
    {"held for three seconds", "sounds.json", 3000, WriteOutcome::kWriteFailed, "earlier run\n", 1},
    {"backup held for three seconds", "sounds.json.bak", 3000, WriteOutcome::kWriteFailed,
     "earlier run\n", 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeldFile, ::testing::ValuesIn(kaHeldCases), ByLabel());

}  // namespace
