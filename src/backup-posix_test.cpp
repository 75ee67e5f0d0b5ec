// The backup on POSIX: the replaced file kept with its mode, owner and group on
// any file system, a backup that cannot be made, and one that is already there.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "case_name.h"
#include "child-posix.h"
#include "folder.h"
#include "write_child-posix.h"
#include "writer.h"

namespace {

// The replaced file and its backup keep the mode, owner and group the earlier
// file had: a second name of it keeps them by itself, a copy is given them.
struct KeptModeCase {
  const char* szLabel;
  mode_t uMode;
  bool fOfAnotherUser;  // given to another user and group first, as only root may
  bool fWithoutHardLinks;
};

class KeptMode : public WriterPosix, public ::testing::WithParamInterface<KeptModeCase> {};

TEST_P(KeptMode, ReplacedFileAndItsBackupKeepModeOwnerAndGroup) {
  const KeptModeCase& c = GetParam();
  if (c.fOfAnotherUser && getuid() != 0)
    GTEST_SKIP() << "only root may give a file to another user";
  if (c.fOfAnotherUser) {
    ASSERT_TRUE(giveToChildUser("sounds.json"));
  }
  chmod("sounds.json", c.uMode);
  const struct stat stEarlier = statOf("sounds.json");
  EXPECT_EQ(writeInChild(
                "{\n}", c.fWithoutHardLinks ? refuseHardLinks : [] {}),
            (ChildWrite{WriteOutcome::kWritten, false}));
  EXPECT_EQ(readFile("sounds.json"), "{\n}\n");
  EXPECT_EQ(readFile("sounds.json.bak"), "earlier run\n");
  for (const char* szName : {"sounds.json", "sounds.json.bak"}) {
    SCOPED_TRACE(szName);
    const struct stat st = statOf(szName);
    EXPECT_EQ(st.st_mode & 07777, c.uMode);
    EXPECT_EQ(st.st_uid, stEarlier.st_uid);
    EXPECT_EQ(st.st_gid, stEarlier.st_gid);
  }
  EXPECT_EQ(folderContent("."), (std::set<std::string>{"sounds.json", "sounds.json.bak"}));
}

const KeptModeCase kaKeptModeCases[] = {
    {"mode 0640", 0640, false, false},
    {"mode 0446", 0446, false, false},
    {"mode 0604 without hard links", 0604, false, true},
    {"mode 0640 without hard links", 0640, false, true},
    {"another user's file of mode 0664", 0664, true, false},
    {"another user's file of mode 0664 without hard links", 0664, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeptMode, ::testing::ValuesIn(kaKeptModeCases), ByLabel());

// A backup that cannot be made replaces nothing: another user's sounds.json that
// this user may write but not read can be neither linked (the kernel's
// protected_hardlinks) nor copied.
TEST_F(WriterPosix, BackupThatCannotBeMadeReplacesNothing) {
  if (getuid() != 0)
    GTEST_SKIP() << "needs root, to leave a file of another user";
  ASSERT_EQ(chown("sounds.json", 0, 0), 0);
  chmod("sounds.json", 0622);
  EXPECT_EQ(writeInChild("{\n}", becomeChildUser), (ChildWrite{WriteOutcome::kWriteFailed, false}));
  EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
  EXPECT_EQ(folderContent("."), std::set<std::string>{"sounds.json"});
}

// A backup that is a second name of sounds.json (ln sounds.json sounds.json.bak)
// already holds the earlier file: a rename of another name of the same file
// over it does nothing and leaves that name, so none is made.
TEST_F(WriterPosix, BackupThatIsASecondNameOfTheFileLeavesNothingBehind) {
  fs::create_hard_link("sounds.json", "sounds.json.bak");
  const WriteResult result = writeSoundDefinitions("{\n}");
  EXPECT_EQ(result.outcome, WriteOutcome::kWritten);
  EXPECT_EQ(readFile("sounds.json"), "{\n}\n");
  EXPECT_EQ(readFile("sounds.json.bak"), "earlier run\n");
  EXPECT_EQ(result.strBackup, "sounds.json.bak");
  EXPECT_EQ(folderContent("."), (std::set<std::string>{"sounds.json", "sounds.json.bak"}));
}

}  // namespace
