// The writer on POSIX: permissions, owners and links as a plain write would treat
// them, failures that hold even for root once it gives root up, and a write that
// no other user of the folder can steer elsewhere.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "child-posix.h"
#include "folder.h"
#include "outfile.h"
#include "writer.h"

namespace {

WriteOutcome writeInChild(const std::string& strText, const std::function<void()>& fnPrepare) {
  return static_cast<WriteOutcome>(runInChild([&] {
    fnPrepare();
    return static_cast<int>(writeSoundDefinitions(strText));
  }));
}

struct stat statOf(const char* szPath) {
  struct stat st = {};
  EXPECT_EQ(stat(szPath, &st), 0) << szPath;
  return st;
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

TEST_F(WriterPosix, WhatAPlainWriteCouldNotOpenIsAnOpenFailureThatChangesNothing) {
  struct Case {
    const char* szLabel;
    mode_t uFolderMode;
    mode_t uFileMode;
    bool fAsChildUser;
    std::function<void()> fnPrepare;
  };
  const auto link = [](const char* szTarget) {
    return [szTarget] {
      fs::rename("sounds.json", "kept.json");
      fs::create_symlink(szTarget, "sounds.json");
    };
  };
  const Case cases[] = {
      {"read-only working directory", 0555, 0644, true, [] {}},
      {"sounds.json this user may not write", 0755, 0444, true, [] {}},
      {"sounds.json of mode 0446 and this user's own", 0755, 0446, true, [] {}},
      {"a link to a folder", 0755, 0644, false,
       [link] {
         fs::create_directory("pack");
         link("pack")();
       }},
      {"a link into a folder that is not there", 0755, 0644, false, link("nowhere/sounds.json")},
      {"a link to a link to itself", 0755, 0644, false, link("sounds.json")},
      {"a link to a device", 0755, 0644, false, link("/dev/null")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    c.fnPrepare();
    chmod(".", c.uFolderMode);
    chmod("sounds.json", c.uFileMode);
    const std::set<std::string> setBefore = folderContent(".");
    EXPECT_EQ(writeInChild(
                  "{\n}", c.fAsChildUser ? becomeChildUser : [] {}),
              WriteOutcome::kOpenFailed);
    chmod(".", 0755);
    EXPECT_EQ(folderContent("."), setBefore);
    EXPECT_EQ(readFile(fs::exists("kept.json") ? "kept.json" : "sounds.json"), "earlier run\n");
    fs::remove_all("pack");
    if (fs::exists("kept.json")) {
      fs::remove("sounds.json");
      fs::rename("kept.json", "sounds.json");
    }
    chmod("sounds.json", 0644);
  }
}

// The program ignores SIGXFSZ itself: past a file size limit a write fails with
// EFBIG and the program says so, where the signal's default would kill it and
// leave the temporary file behind.
TEST_F(WriterPosix, WriteOverTheFileSizeLimitFailsKeepsTheEarlierFileAndLeavesNothing) {
  const auto limitFileSize = [] {
    signal(SIGXFSZ, SIG_DFL);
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

TEST_F(WriterPosix, ReplacedFileKeepsItsModeOwnerAndGroup) {
  for (const mode_t uMode : {mode_t{0640}, mode_t{0446}, mode_t{0604}, mode_t{0200}}) {
    SCOPED_TRACE(uMode);
    chmod("sounds.json", uMode);
    ASSERT_EQ(writeSoundDefinitions("{\n}"), WriteOutcome::kWritten);
    EXPECT_EQ(statOf("sounds.json").st_mode & 07777, uMode);
    EXPECT_EQ(folderContent("."), std::set<std::string>{"sounds.json"});
  }
  if (getuid() != 0)
    GTEST_SKIP() << "only root may give a file to another user";
  ASSERT_EQ(chown("sounds.json", 65534, 65534), 0);
  chmod("sounds.json", 0664);
  ASSERT_EQ(writeSoundDefinitions("{\n}"), WriteOutcome::kWritten);
  const struct stat st = statOf("sounds.json");
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST_F(WriterPosix, NewFileGetsWhatAPlainCreateGives) {
  unlink("sounds.json");
  const mode_t uMask = umask(027);
  ASSERT_EQ(writeSoundDefinitions("{\n}"), WriteOutcome::kWritten);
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
  const int iWritten = static_cast<int>(writeSoundDefinitions("{\n}"));
  fs::current_path("..");
  umask(uMask);
  ASSERT_EQ(iWritten, static_cast<int>(WriteOutcome::kWritten));
  EXPECT_EQ(statOf("shared/sounds.json").st_mode & 0777, 0664u);
}

// A sounds.json that links to the file in a resource pack: the pack's file gets
// the new text, the link stays, and the temporary file was made beside the file
// the link leads to, so nothing is left in either folder.
TEST_F(WriterPosix, LinkedFileIsWrittenWhereTheLinkLeads) {
  struct Case {
    const char* szLabel;
    std::function<void()> fnPrepare;
    const char* szTarget;
  };
  const Case cases[] = {
      {"a link to a file",
       [] {
         writeFile("pack/sounds.json", "earlier run\n");
         fs::create_symlink("pack/sounds.json", "sounds.json");
       },
       "pack/sounds.json"},
      {"a link to a link, each relative to its own folder",
       [] {
         writeFile("pack/real.json", "earlier run\n");
         fs::create_symlink("real.json", "pack/sounds.json");
         fs::create_symlink("pack/sounds.json", "sounds.json");
       },
       "pack/real.json"},
      {"a link to a file that is not there yet",
       [] { fs::create_symlink("pack/new.json", "sounds.json"); }, "pack/new.json"},
      {"an absolute link",
       [this] {
         writeFile("pack/sounds.json", "earlier run\n");
         fs::create_symlink(pathFolder_ / "pack/sounds.json", "sounds.json");
       },
       "pack/sounds.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    fs::remove("sounds.json");
    fs::create_directory("pack");
    c.fnPrepare();
    std::set<std::string> setPackExpected = folderContent("pack");
    setPackExpected.insert(fs::path(c.szTarget).filename().string());
    ASSERT_EQ(writeSoundDefinitions("{\n}"), WriteOutcome::kWritten);
    EXPECT_TRUE(fs::is_symlink("sounds.json"));
    EXPECT_EQ(readFile(c.szTarget), "{\n}\n");
    EXPECT_EQ(folderContent("."), (std::set<std::string>{"pack", "sounds.json"}));
    EXPECT_EQ(folderContent("pack"), setPackExpected);
    fs::remove_all("pack");
  }
}

// Another user who may write the folder swaps the temporary file for a link to a
// file of the runner's while it is written: the write goes on through the
// descriptor, the runner's file is never touched, and the link is not put in
// the place of sounds.json.
TEST_F(WriterPosix, TemporaryFileSwappedForALinkWritesNothingThroughIt) {
  writeFile("victim", "the runner's own file\n");
  OutputFile* const pFile = createOutputFile("sounds.json");
  ASSERT_NE(pFile, nullptr);
  std::string strTemp;
  for (const std::string& strName : folderContent("."))
    if (strName.rfind(".sounds.json.", 0) == 0)
      strTemp = strName;
  ASSERT_NE(strTemp, "");
  fs::create_symlink("victim", "swap");
  fs::rename("swap", strTemp);

  const bool fWritten = writeOutputFile(pFile, "{\n}");
  const bool fReplaced = fWritten && replaceWithOutputFile(pFile);
  closeOutputFile(pFile);
  EXPECT_FALSE(fReplaced);
  EXPECT_EQ(readFile("victim"), "the runner's own file\n");
  EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
  EXPECT_FALSE(fs::is_symlink("sounds.json"));
}

}  // namespace
