// The folder's turn on POSIX: a lock that another program holds on the lock
// file (as flock(1) would) is waited for as a run's is, and the lock file of a
// run that was killed is taken over and removed.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "folder.h"
#include "folder_turn.h"
#include "temp_file.h"

namespace {

using std::chrono::milliseconds;

TEST(FolderTurnPosix, ALockHeldByAnotherProgramIsWaitedFor) {
  const TempFolder folder;
  const std::string strPath = (folder.path() / turnFileName()).string();
  const int fd = open(strPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const TurnTaken taken = takeTurn(folder.path().string(), milliseconds(200), {});
  EXPECT_EQ(taken.error.backupFault, BackupFault::kOtherRun);
  close(fd);
  TurnTaken again = takeTurn(folder.path().string(), milliseconds(0), {});
  EXPECT_FALSE(again.error.e);
}

// A run killed inside its turn (SIGKILL, a power cut) leaves its lock file,
// which holds no lock any more: the next run takes it, and removes it.
TEST(FolderTurnPosix, TakesOverTheLockFileOfARunThatWasKilled) {
  const TempFolder folder;
  const std::string strPath = (folder.path() / turnFileName()).string();
  close(open(strPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644));
  TurnTaken taken = takeTurn(folder.path().string(), milliseconds(0), {});
  ASSERT_FALSE(taken.error.e);
  EXPECT_FALSE(taken.turn.giveUp().e);
  EXPECT_EQ(folderContent(folder.path()), std::set<std::string>{});
}

}  // namespace
