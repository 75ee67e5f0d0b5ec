// Failures of the writer that only POSIX lets a test arrange: permissions that
// hold even for root once it gives them up, and a limit on the size of files.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "document.h"
#include "test_child-posix.h"
#include "test_folder.h"

namespace {

std::set<std::string> folderContent(const fs::path& path) {
  std::set<std::string> setNames;
  for (const auto& entry : fs::directory_iterator(path))
    setNames.insert(entry.path().filename().string());
  return setNames;
}

WriteOutcome writeInChild(const std::string& strText, const std::function<void()>& fnPrepare) {
  return static_cast<WriteOutcome>(runInChild([&] {
    fnPrepare();
    return static_cast<int>(writeSoundDefinitions(strText));
  }));
}

class WriterFailures : public InTempFolder {
 protected:
  void SetUp() override {
    InTempFolder::SetUp();
    writeFile("sounds.json", "earlier run\n");
    ASSERT_TRUE(giveToChildUser("."));
  }
};

TEST_F(WriterFailures, UnwritableFileOrFolderIsAnOpenFailureThatChangesNothing) {
  struct Case {
    const char* szLabel;
    mode_t uFolderMode;
    mode_t uFileMode;
  };
  const Case cases[] = {
      {"read-only working directory", 0555, 0644},
      {"sounds.json this user may not write", 0755, 0444},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    chmod(".", c.uFolderMode);
    chmod("sounds.json", c.uFileMode);
    EXPECT_EQ(writeInChild("{\n}", becomeChildUser), WriteOutcome::kOpenFailed);
    chmod(".", 0755);
    EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
    EXPECT_EQ(folderContent("."), std::set<std::string>{"sounds.json"});
  }
}

TEST_F(WriterFailures, FailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
  const auto limitFileSize = [] {
    // Past the limit a write fails with EFBIG, for root as well, instead of the
    // program being killed.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  for (const size_t cch : {size_t{4096}, size_t{100000}}) {
    // The first fills the limit exactly, so that only the final line end fails
    // to go in: that too must be caught.
    SCOPED_TRACE(cch);
    const std::string strText(cch, 'x');
    EXPECT_EQ(writeInChild(strText, limitFileSize), WriteOutcome::kWriteFailed);
    EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
    EXPECT_EQ(folderContent("."), std::set<std::string>{"sounds.json"});
  }
}

TEST_F(WriterFailures, ReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
  chmod("sounds.json", 0640);
  ASSERT_EQ(writeSoundDefinitions("{\n}"), WriteOutcome::kWritten);
  struct stat st;
  ASSERT_EQ(stat("sounds.json", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  unlink("sounds.json");
  const mode_t uMask = umask(022);
  ASSERT_EQ(writeSoundDefinitions("{\n}"), WriteOutcome::kWritten);
  umask(uMask);
  ASSERT_EQ(stat("sounds.json", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

}  // namespace
