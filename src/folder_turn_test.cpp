// The folder's turn: held until given up, waited for, said after a second,
// given up on after the bound, and passed on to the run that waits.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "folder.h"
#include "folder_turn.h"
#include "temp_file.h"
#include "warn_names.h"

namespace {

using std::chrono::milliseconds;

// A listing of the folder, and the rules of its own files, tell the lock file
// as Kestrimo's; its name is the one that runs beside this one, the notes and
// the user's listing know it by.
TEST(FolderTurn, ItsLockFileIsOneOfTheProgramsOwn) {
  EXPECT_EQ(turnFileName(), ".sounds.json.folderlock.tmp");
  EXPECT_TRUE(isEarlierRunsFile(turnFileName()));
}

TEST(FolderTurn, IsHeldUntilGivenUpAndLeavesNothing) {
  const TempFolder folder;
  const std::string strFolder = folder.path().string();
  TurnTaken taken = takeTurn(strFolder, milliseconds(0), {});
  ASSERT_FALSE(taken.error.e) << taken.error.e.message();
  EXPECT_EQ(folderContent(folder.path()), std::set<std::string>{turnFileName()});
  // A second run in the folder waits, and gives up at the bound, before it
  // would have said that it waits.
  int cSaid = 0;
  const TurnTaken other = takeTurn(strFolder, milliseconds(200), [&] { ++cSaid; });
  EXPECT_EQ(other.error.backupFault, BackupFault::kOtherRun);
  EXPECT_EQ(other.error.strPath, (folder.path() / turnFileName()).string());
  EXPECT_EQ(cSaid, 0);
  EXPECT_FALSE(taken.turn.giveUp().e);
  EXPECT_EQ(folderContent(folder.path()), std::set<std::string>{});
  TurnTaken again = takeTurn(strFolder, milliseconds(0), {});
  EXPECT_FALSE(again.error.e);
}

// Held for longer than the bound: the run says once that it waits, after a
// second, and gives up at the bound with the lock file's name.
TEST(FolderTurn, SaysOnceThatItWaitsThenGivesUpAtTheBound) {
  const TempFolder folder;
  const std::string strFolder = folder.path().string();
  TurnTaken held = takeTurn(strFolder, milliseconds(0), {});
  ASSERT_FALSE(held.error.e);
  int cSaid = 0;
  const TurnTaken taken =
      takeTurn(strFolder, kWaitBeforeSaying + milliseconds(300), [&] { ++cSaid; });
  EXPECT_EQ(taken.error.backupFault, BackupFault::kOtherRun);
  EXPECT_EQ(taken.error.strPath, (folder.path() / turnFileName()).string());
  EXPECT_EQ(cSaid, 1);
}

// The run that holds the turn gives it up (its lock file removed) while another
// waits on that file: the waiting one takes the turn on a file of its own,
// which it then removes too.
TEST(FolderTurn, PassesToTheRunThatWaits) {
  const TempFolder folder;
  const std::string strFolder = folder.path().string();
  TurnTaken first = takeTurn(strFolder, milliseconds(0), {});
  ASSERT_FALSE(first.error.e);
  std::atomic<bool> fWaiting{false};
  std::thread waiter([&] {
    TurnTaken second = takeTurn(strFolder, kWaitForTurnMost, [&] { fWaiting = true; });
    EXPECT_FALSE(second.error.e) << second.error.e.message();
    EXPECT_EQ(folderContent(folder.path()), std::set<std::string>{turnFileName()});
    EXPECT_FALSE(second.turn.giveUp().e);
  });
  while (!fWaiting)
    std::this_thread::sleep_for(milliseconds(10));
  EXPECT_FALSE(first.turn.giveUp().e);
  waiter.join();
  EXPECT_EQ(folderContent(folder.path()), std::set<std::string>{});
}

}  // namespace
