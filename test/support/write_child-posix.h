// Test support on POSIX: the writer run in a child process, where what the case
// sets (another user, a limit, a system call that fails) stays out of the test
// program, and the folder the writer's tests start from.
#ifndef KESTRIMO_TEST_WRITE_CHILD_POSIX_H_
#define KESTRIMO_TEST_WRITE_CHILD_POSIX_H_

#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <string>

#include "folder.h"
#include "writer.h"

// The outcome, and whether the earlier content is only in the backup, as a
// child process can return them.
struct ChildWrite {
  WriteOutcome outcome;
  bool fEarlierOnlyInBackup;
  bool operator==(const ChildWrite& other) const {
    return outcome == other.outcome && fEarlierOnlyInBackup == other.fEarlierOnlyInBackup;
  }
};

void PrintTo(const ChildWrite& write, std::ostream* pos);

// Writes the text as sounds.json in a child, after fnPrepare ran there.
ChildWrite writeInChild(const std::string& strText, const std::function<void()>& fnPrepare);

struct stat statOf(const char* szPath);

// In a child: makes the system call (its number, __NR_...) fail with the error,
// for the rest of the child's life. Linux only; elsewhere the child ends.
void failSystemCall(int iNumber, int iErrno);

// In a child: no hard links, as FAT on a memory stick has it, which Linux
// refuses with EPERM.
void refuseHardLinks();

// A sounds.json of the earlier run, in a folder that the child user may write.
class WriterPosix : public InTempFolder {
 protected:
  void SetUp() override;
};

#endif  // KESTRIMO_TEST_WRITE_CHILD_POSIX_H_
