// The writer on POSIX: permissions and links as a plain write would treat them,
// failures that hold even for root once it gives root up, the write in place,
// and a write that no other user of the folder can steer elsewhere. The backup's
// own cases are in backup-posix_test.cpp.
#include <errno.h>
#include <signal.h>
#include <stddef.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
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
#include "write_child-posix.h"
#include "writer.h"

namespace {

// The write in place's cut to the new length fails, as on a disk that fails
// half-way: only that write cuts a file, and the text is in it by then.
void failTheCut() {
#ifdef __linux__
  failSystemCall(__NR_ftruncate, EIO);
#else
  _exit(101);
#endif
}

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

// A shared folder whose sticky bit keeps each user's files from the others, as
// /tmp has it: a map maker may write a sounds.json that root left there for all
// to write, but not rename over it. The text goes into the file itself, after the
// earlier one was kept; a write that fails half-way leaves it in the backup.
struct StickyCase {
  const char* szLabel;
  size_t cchText;
  bool fCutFails;  // the cut to the new length fails, as a disk that fails half-way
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
    if (c.fCutFails)
      failTheCut();
  });
  EXPECT_EQ(written, c.expected);
  if (c.expected.outcome == WriteOutcome::kWritten) {
    EXPECT_EQ(readFile("shared/sounds.json"), strText + "\n");
  } else {
    // The new text over the start of the earlier one: only the backup holds that.
    EXPECT_EQ(readFile("shared/sounds.json"), strText + "\nier run\n");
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
    {"a write in place that fails half-way leaves the earlier file in the backup",
     3,
     true,
     {WriteOutcome::kWriteFailed, true},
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

// The way back from the backup is one mv, or one cp where the file was written
// in place, with each name as the shell takes it: a control character or a byte
// that is no UTF-8 as an octal escape in $'...', which the notes would show
// escaped, so that the command typed as shown gets the name back.
TEST(PutBackSteps, AreOneMvWithTheNamesAsTheShellTakesThem) {
  EXPECT_EQ(putBackSteps("sounds.json.bak", "sounds.json", false),
            "  mv sounds.json.bak sounds.json\n");
  EXPECT_EQ(putBackSteps("sounds.json.bak", "sounds.json", true),
            "  cp sounds.json.bak sounds.json\n");
  EXPECT_EQ(
      putBackSteps("/home/you/My Pack/sounds.json.bak", "/home/you/My Pack/sounds.json", false),
      "  mv '/home/you/My Pack/sounds.json.bak' '/home/you/My Pack/sounds.json'\n");
  EXPECT_EQ(putBackSteps("/srv/it's/sounds.json.bak", "/srv/it's/sounds.json", false),
            "  mv '/srv/it'\\''s/sounds.json.bak' '/srv/it'\\''s/sounds.json'\n");
  EXPECT_EQ(
      putBackSteps("/srv/a\nb's\\\x1b\xff/sounds.json.bak", "/srv/Caf\xc3\xa9/sounds.json", true),
      "  cp $'/srv/a\\012b\\'s\\\\\\033\\377/sounds.json.bak' '/srv/Caf\xc3\xa9/sounds.json'\n");
}

// Another user who may write the folder swaps the temporary file for a link to a
// file of the runner's while it is written: the write goes on through the
// descriptor, the runner's file is never touched, and the link is not put in
// the place of sounds.json.
TEST_F(WriterPosix, TemporaryFileSwappedForALinkWritesNothingThroughIt) {
  writeFile("victim", "the runner's own file\n");
  OutputOpened opened = OutputFile::create("sounds.json");
  ASSERT_TRUE(opened.file.has_value());
  std::string strTemp;
  for (const std::string& strName : folderContent("."))
    if (strName.rfind(".sounds.json.", 0) == 0)
      strTemp = strName;
  ASSERT_NE(strTemp, "");
  fs::create_symlink("victim", "swap");
  fs::rename("swap", strTemp);

  const bool fWritten = !opened.file->write("{\n}").e;
  const bool fReplaced = fWritten && !opened.file->replace("{\n}").e;
  opened.file.reset();
  EXPECT_FALSE(fReplaced);
  EXPECT_EQ(readFile("victim"), "the runner's own file\n");
  EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
  EXPECT_FALSE(fs::is_symlink("sounds.json"));
}

}  // namespace
