/*
 * Packs what writeSoundDefinitions reports in a child process into one integer and unpacks it in
 * the parent. A seccomp filter cannot be taken off again, so failSystemCall and refuseHardLinks
 * belong in fnPrepare, which runs in the child just before the writer.
 */
#include "write_child-posix.h"

#include <errno.h>
#include <stddef.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

#include <gtest/gtest.h>

#include "child-posix.h"

void PrintTo(const ChildWrite& write, std::ostream* pos) {
  *pos << "outcome " << static_cast<int>(write.outcome)
       << (write.fEarlierOnlyInBackup ? ", earlier only in the backup" : "");
}

ChildWrite writeInChild(const std::string& strText, const std::function<void()>& fnPrepare) {
  const int iChild = runInChild([&] {
    fnPrepare();
    const WriteResult result = writeSoundDefinitions(strText);
    // Outcome 2 with the flag set travels as 5, and 5 / 2 and 5 % 2 give both back.
    return static_cast<int>(result.outcome) * 2 + (result.fEarlierOnlyInBackup ? 1 : 0);
  });
  EXPECT_GE(iChild, 0);
  return {static_cast<WriteOutcome>(iChild / 2), iChild % 2 == 1};
}

struct stat statOf(const char* szPath) {
  struct stat st = {};
  EXPECT_EQ(stat(szPath, &st), 0) << szPath;
  return st;
}

void failSystemCall(int iNumber, int iErrno) {
#ifdef __linux__
  // A matching number falls through to the error; any other skips one instruction to ALLOW.
  sock_filter aFilter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(iNumber), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<__u32>(iErrno)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof aFilter / sizeof aFilter[0]), aFilter};
  // Without the first call the kernel refuses a filter from an unprivileged process.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    _exit(101);
#else
  (void)iNumber;
  (void)iErrno;
  _exit(101);
#endif
}

void refuseHardLinks() {
#ifdef __linux__
#ifdef __NR_link
  // Some architectures have only linkat; where both exist, either may serve a hard link.
  failSystemCall(__NR_link, EPERM);
#endif
  failSystemCall(__NR_linkat, EPERM);
#else
  _exit(101);
#endif
}

void WriterPosix::SetUp() {
  InTempFolder::SetUp();
  writeFile("sounds.json", "earlier run\n");
  ASSERT_TRUE(giveToChildUser("."));
  ASSERT_TRUE(giveToChildUser("sounds.json"));
}
