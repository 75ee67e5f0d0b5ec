// The writer on POSIX: permissions, owners and links as a plain write would treat
// them, the backup of the replaced file on any file system, failures that hold
// even for root once it gives root up, and a write that no other user of the
// folder can steer elsewhere.
#include <errno.h>
#include <signal.h>
#include <stddef.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "child-posix.h"
#include "folder.h"
#include "outfile.h"
#include "writer.h"

namespace {

// The outcome, and whether the earlier content is only in the backup, as a
// child process can return them.
struct ChildWrite {
  WriteOutcome outcome;
  bool fEarlierOnlyInBackup;
  bool operator==(const ChildWrite& other) const {
    return outcome == other.outcome && fEarlierOnlyInBackup == other.fEarlierOnlyInBackup;
  }
};

ChildWrite writeInChild(const std::string& strText, const std::function<void()>& fnPrepare) {
  const int iChild = runInChild([&] {
    fnPrepare();
    const WriteResult result = writeSoundDefinitions(strText);
    return static_cast<int>(result.outcome) * 2 + (result.fEarlierOnlyInBackup ? 1 : 0);
  });
  EXPECT_GE(iChild, 0);
  return {static_cast<WriteOutcome>(iChild / 2), iChild % 2 == 1};
}

void PrintTo(const ChildWrite& write, std::ostream* pos) {
  *pos << "outcome " << static_cast<int>(write.outcome)
       << (write.fEarlierOnlyInBackup ? ", earlier only in the backup" : "");
}

struct stat statOf(const char* szPath) {
  struct stat st = {};
  EXPECT_EQ(stat(szPath, &st), 0) << szPath;
  return st;
}

// As FAT on a memory stick has it: no hard links, which Linux refuses with EPERM.
// Set in a child, for the rest of its life.
void refuseHardLinks() {
#ifdef __linux__
  sock_filter aFilter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef __NR_link
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_link, 2, 0),
#else
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 1, 0),
#endif
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof aFilter / sizeof aFilter[0]), aFilter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    _exit(101);
#else
  _exit(101);
#endif
}

class WriterPosix : public InTempFolder {
 protected:
  void SetUp() override {
    InTempFolder::SetUp();
    writeFile("sounds.json", "earlier run\n");
    ASSERT_TRUE(giveToChildUser("."));
    ASSERT_TRUE(giveToChildUser("sounds.json"));
  }
};

void linkInPlaceOfTheFile(const char* szTarget) {
  fs::rename("sounds.json", "kept.json");
  fs::create_symlink(szTarget, "sounds.json");
}

struct OpenFailureCase {
  const char* szLabel;
  mode_t uFolderMode;
  mode_t uFileMode;
  bool fAsChildUser;
  std::function<void()> fnPrepare;
};

class OpenFailure : public WriterPosix, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailure, WhatAPlainWriteCouldNotOpenChangesNothing) {
  const OpenFailureCase& c = GetParam();
  c.fnPrepare();
  chmod(".", c.uFolderMode);
  // chmod follows a link: run as root, it would change the mode of whatever the
  // link leads to, /dev/null included.
  if (!fs::is_symlink("sounds.json"))
    chmod("sounds.json", c.uFileMode);
  const std::set<std::string> setBefore = folderContent(".");
  EXPECT_EQ(writeInChild(
                "{\n}", c.fAsChildUser ? becomeChildUser : [] {}),
            (ChildWrite{WriteOutcome::kOpenFailed, false}));
  chmod(".", 0755);
  EXPECT_EQ(folderContent("."), setBefore);
  EXPECT_EQ(readFile(fs::exists("kept.json") ? "kept.json" : "sounds.json"), "earlier run\n");
}

std::vector<OpenFailureCase> openFailureCases() {
  return {
      {"read-only working directory", 0555, 0644, true, [] {}},
      {"sounds.json this user may not write", 0755, 0444, true, [] {}},
      {"sounds.json of mode 0446 and this user's own", 0755, 0446, true, [] {}},
      {"a link to a folder", 0755, 0644, false,
       [] {
         fs::create_directory("pack");
         linkInPlaceOfTheFile("pack");
       }},
      {"a link into a folder that is not there", 0755, 0644, false,
       [] { linkInPlaceOfTheFile("nowhere/sounds.json"); }},
      {"a link to a link to itself", 0755, 0644, false,
       [] { linkInPlaceOfTheFile("sounds.json"); }},
      {"a link to a device", 0755, 0644, false, [] { linkInPlaceOfTheFile("/dev/null"); }},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenFailure, ::testing::ValuesIn(openFailureCases()), ByLabel());

// The program ignores SIGXFSZ itself: past a file size limit a write fails with
// EFBIG and the program says so, where the signal's default would kill it and
// leave the temporary file behind. Nothing was replaced, so nothing changed: an
// earlier backup, perhaps of a file edited by hand, is the one thing the map
// maker may need, and a failed write must not put a copy of sounds.json in its
// place.
struct FileSizeLimitCase {
  const char* szLabel;
  size_t cch;
  const char* szEarlierBackup;  // null: none there
};

class FileSizeLimit : public WriterPosix,
                      public ::testing::WithParamInterface<FileSizeLimitCase> {};

TEST_P(FileSizeLimit, WriteOverItFailsAndChangesNeitherTheFileNorItsBackup) {
  const FileSizeLimitCase& c = GetParam();
  std::set<std::string> setExpected = {"sounds.json"};
  if (c.szEarlierBackup != nullptr) {
    writeFile("sounds.json.bak", c.szEarlierBackup);
    setExpected.insert("sounds.json.bak");
  }
  const auto limitFileSize = [] {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  const std::string strText(c.cch, 'x');
  EXPECT_EQ(writeInChild(strText, limitFileSize), (ChildWrite{WriteOutcome::kWriteFailed, false}));
  EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
  if (c.szEarlierBackup != nullptr) {
    EXPECT_EQ(readFile("sounds.json.bak"), c.szEarlierBackup);
  }
  // No temporary file, and no backup where there was none.
  EXPECT_EQ(folderContent("."), setExpected);
}

const FileSizeLimitCase kaFileSizeLimitCases[] = {
    // Only the final line end fails to go in: that too must be caught.
    {"a text that fills the limit exactly", 4096, "the file edited by hand\n"},
    {"a text far over the limit", 100000, "the file edited by hand\n"},
    {"a text far over the limit with no earlier backup", 100000, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileSizeLimit, ::testing::ValuesIn(kaFileSizeLimitCases),
                         ByLabel());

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

TEST_F(WriterPosix, NewFileGetsWhatAPlainCreateGives) {
  unlink("sounds.json");
  const mode_t uMask = umask(027);
  ASSERT_EQ(writeSoundDefinitions("{\n}").outcome, WriteOutcome::kWritten);
  EXPECT_EQ(statOf("sounds.json").st_mode & 07777, 0640u);
  unlink("sounds.json");

  // A default ACL that gives the group write access overrides the umask, for a
  // plain create and so for this one.
  fs::create_directory("shared");
  if (std::system("setfacl -m d:u::rw,d:g::rw,d:o::r shared 2>/dev/null") != 0) {
    umask(uMask);
    GTEST_SKIP() << "no setfacl, or no ACLs on this file system";
  }
  fs::current_path("shared");
  const WriteOutcome outcome = writeSoundDefinitions("{\n}").outcome;
  fs::current_path("..");
  umask(uMask);
  ASSERT_EQ(outcome, WriteOutcome::kWritten);
  EXPECT_EQ(statOf("shared/sounds.json").st_mode & 0777, 0664u);
}

// A sounds.json that links to the file in a resource pack: the pack's file gets
// the new text, the link stays, and the temporary file and the backup were made
// beside the file the link leads to.
struct LinkCase {
  const char* szLabel;
  std::function<void(const fs::path&)> fnPrepare;
  const char* szTarget;
  bool fBackup;
};

class LinkedFile : public InTempFolder, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedFile, IsWrittenAndKeptWhereTheLinkLeads) {
  const LinkCase& c = GetParam();
  fs::create_directory("pack");
  c.fnPrepare(pathFolder_);
  std::set<std::string> setPackExpected = folderContent("pack");
  const std::string strTargetName = fs::path(c.szTarget).filename().string();
  setPackExpected.insert(strTargetName);
  if (c.fBackup)
    setPackExpected.insert(strTargetName + ".bak");
  const WriteResult result = writeSoundDefinitions("{\n}");
  ASSERT_EQ(result.outcome, WriteOutcome::kWritten);
  EXPECT_TRUE(fs::is_symlink("sounds.json"));
  EXPECT_EQ(readFile(c.szTarget), "{\n}\n");
  EXPECT_EQ(folderContent("."), (std::set<std::string>{"pack", "sounds.json"}));
  EXPECT_EQ(folderContent("pack"), setPackExpected);
  if (c.fBackup) {
    EXPECT_EQ(readFile(std::string(c.szTarget) + ".bak"), "earlier run\n");
    // Away from the working directory the note gives the backup's full path.
    EXPECT_EQ(fs::path(result.strBackup), fs::absolute(std::string(c.szTarget) + ".bak"));
  } else {
    EXPECT_EQ(result.strBackup, "");
  }
}

const LinkCase kaLinkCases[] = {
    {"a link to a file",
     [](const fs::path&) {
       writeFile("pack/sounds.json", "earlier run\n");
       fs::create_symlink("pack/sounds.json", "sounds.json");
     },
     "pack/sounds.json", true},
    {"a link to a link, each relative to its own folder",
     [](const fs::path&) {
       writeFile("pack/real.json", "earlier run\n");
       fs::create_symlink("real.json", "pack/sounds.json");
       fs::create_symlink("pack/sounds.json", "sounds.json");
     },
     "pack/real.json", true},
    {"a link to a file that is not there yet",
     [](const fs::path&) { fs::create_symlink("pack/new.json", "sounds.json"); }, "pack/new.json",
     false},
    {"an absolute link",
     [](const fs::path& pathFolder) {
       writeFile("pack/sounds.json", "earlier run\n");
       fs::create_symlink(pathFolder / "pack/sounds.json", "sounds.json");
     },
     "pack/sounds.json", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinkedFile, ::testing::ValuesIn(kaLinkCases), ByLabel());

// A shared folder whose sticky bit keeps each user's files from the others, as
// /tmp has it: a map maker may write a sounds.json that root left there for all
// to write, but not rename over it. The text goes into the file itself, after the
// earlier one was kept; a write that fails half-way leaves it in the backup.
struct StickyCase {
  const char* szLabel;
  size_t cchText;
  bool fLimitFileSize;
  ChildWrite expected;
  const char* szBackupAfter;
};

class StickyFolder : public InTempFolder, public ::testing::WithParamInterface<StickyCase> {};

TEST_P(StickyFolder, AnotherUsersFileIsWrittenInPlaceAfterItWasKept) {
  const StickyCase& c = GetParam();
  if (getuid() != 0)
    GTEST_SKIP() << "needs root, to leave a file of another user";
  fs::create_directory("shared");
  writeFile("shared/sounds.json", "earlier run\n");
  chmod("shared/sounds.json", 0666);
  chmod("shared", 01777);
  const std::string strText(c.cchText, 'x');
  const ChildWrite written = writeInChild(strText, [&] {
    if (chdir("shared") != 0)
      _exit(102);
    becomeChildUser();
    if (c.fLimitFileSize) {
      // Room for the backup and the temporary file, not for the text in place.
      signal(SIGXFSZ, SIG_DFL);
      const rlimit limit = {c.cchText + 1, c.cchText + 1};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
  });
  EXPECT_EQ(written, c.expected);
  if (c.expected.outcome == WriteOutcome::kWritten) {
    EXPECT_EQ(readFile("shared/sounds.json"), strText + "\n");
  }
  EXPECT_EQ(readFile("shared/sounds.json.bak"), c.szBackupAfter);
  EXPECT_EQ(statOf("shared/sounds.json").st_uid, 0u);
  EXPECT_EQ(statOf("shared/sounds.json.bak").st_mode & 07777, 0666u);
  EXPECT_EQ(folderContent("shared"), (std::set<std::string>{"sounds.json", "sounds.json.bak"}));
}

const StickyCase kaStickyCases[] = {
    {"written in place", 1000, false, {WriteOutcome::kWritten, false}, "earlier run\n"},
    {"written in place shorter than before",
     3,
     false,
     {WriteOutcome::kWritten, false},
     "earlier run\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StickyFolder, ::testing::ValuesIn(kaStickyCases), ByLabel());

// A sounds.json that is a file bind-mounted over another (a container's volume)
// cannot be renamed over (EBUSY), nor linked across the mount (EXDEV): the
// backup is a copy, and the text goes into the mounted file itself.
// In a child: sounds.json with the file at pathVolume mounted over it, seen only
// by this child. False where no mount namespace may be made.
bool mountOverTheFile(const fs::path& pathVolume) {
#ifdef __linux__
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(pathVolume.c_str(), "sounds.json", nullptr, MS_BIND, nullptr) == 0;
#else
  (void)pathVolume;
  return false;
#endif
}

TEST_F(WriterPosix, BindMountedFileIsWrittenInPlaceAfterACopyWasKept) {
  writeFile("volume.json", "the mounted file\n");
  const fs::path pathVolume = fs::absolute("volume.json");
  if (runInChild([&] { return mountOverTheFile(pathVolume) ? 0 : 1; }) != 0)
    GTEST_SKIP() << "no mount namespace here";
  const ChildWrite written = writeInChild("{\n}", [&] {
    if (!mountOverTheFile(pathVolume))
      _exit(103);
  });
  EXPECT_EQ(written, (ChildWrite{WriteOutcome::kWritten, false}));
  EXPECT_EQ(readFile("volume.json"), "{\n}\n");
  EXPECT_EQ(readFile("sounds.json.bak"), "the mounted file\n");
  // Under the mount, the folder's own file was never touched.
  EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
  EXPECT_EQ(folderContent("."),
            (std::set<std::string>{"sounds.json", "sounds.json.bak", "volume.json"}));
}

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

// In a shared folder with the sticky bit (as /tmp), another user leaves a link
// named sounds.json to a file of the map maker's. Linux does not follow such a
// link by default (fs.protected_symlinks), so a plain write is refused; the
// program, which follows links itself, must refuse it as well, whatever the
// machine's setting, or the other user could have the run replace any file of
// the map maker's.
TEST_F(WriterPosix, AnotherUsersLinkInASharedFolderIsNotFollowed) {
  if (getuid() != 0)
    GTEST_SKIP() << "needs root, to leave a link of another user";
  writeFile("own.json", "the map maker's own file\n");
  ASSERT_TRUE(giveToChildUser("own.json"));
  fs::create_directory("shared");
  chmod("shared", 01777);
  fs::create_symlink(fs::absolute("own.json"), "shared/sounds.json");
  constexpr uid_t kuidOther = 1;  // neither root nor the child user
  ASSERT_EQ(lchown("shared/sounds.json", kuidOther, kuidOther), 0);
  EXPECT_EQ(writeInChild("{\n}",
                         [] {
                           if (chdir("shared") != 0)
                             _exit(102);
                           becomeChildUser();
                         }),
            (ChildWrite{WriteOutcome::kOpenFailed, false}));
  EXPECT_EQ(readFile("own.json"), "the map maker's own file\n");
  EXPECT_EQ(folderContent("shared"), std::set<std::string>{"sounds.json"});
  EXPECT_FALSE(fs::exists("own.json.bak"));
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

// The reason names the folder as the map maker finds it: /home/you/pack, not
// /home/you/pack/. with the dot of the working directory behind it.
TEST_F(WriterPosix, ReadOnlyWorkingDirectoryIsNamedByItsPath) {
  const std::string strHere = fs::current_path().string();
  chmod(".", 0555);
  const int iNamed = runInChild([&] {
    becomeChildUser();
    const WriteResult result = writeSoundDefinitions("{\n}");
    if (result.strPath != strHere)
      std::fprintf(stderr, "named as %s\n", result.strPath.c_str());
    return result.outcome == WriteOutcome::kOpenFailed && result.strPath == strHere ? 1 : 0;
  });
  chmod(".", 0755);
  EXPECT_EQ(iNamed, 1);
}

// Another user who may write the folder swaps the temporary file for a link to a
// file of the runner's while it is written: the write goes on through the
// descriptor, the runner's file is never touched, and the link is not put in
// the place of sounds.json.
TEST_F(WriterPosix, TemporaryFileSwappedForALinkWritesNothingThroughIt) {
  writeFile("victim", "the runner's own file\n");
  const OutputOpened opened = createOutputFile("sounds.json");
  ASSERT_NE(opened.pFile, nullptr);
  std::string strTemp;
  for (const std::string& strName : folderContent("."))
    if (strName.rfind(".sounds.json.", 0) == 0)
      strTemp = strName;
  ASSERT_NE(strTemp, "");
  fs::create_symlink("victim", "swap");
  fs::rename("swap", strTemp);

  const bool fWritten = !writeOutputFile(opened.pFile, "{\n}").e;
  const bool fReplaced = fWritten && !replaceWithOutputFile(opened.pFile, "{\n}").e;
  closeOutputFile(opened.pFile);
  EXPECT_FALSE(fReplaced);
  EXPECT_EQ(readFile("victim"), "the runner's own file\n");
  EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
  EXPECT_FALSE(fs::is_symlink("sounds.json"));
}

}  // namespace
