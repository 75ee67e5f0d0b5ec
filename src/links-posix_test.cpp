// Links on POSIX: a sounds.json that is a symbolic link is written where it
// leads, as a plain write would write it, but not one that another user left in
// a shared folder.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "case_name.h"
#include "child-posix.h"
#include "folder.h"
#include "links-posix.h"
#include "write_child-posix.h"
#include "writer.h"

namespace {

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

// A path as a reason names it: from the root, the working directory without a
// "." or "./" in it, even where it lies deeper than PATH_MAX (4096 here).
class AbsolutePath : public InTempFolder {};

TEST_F(AbsolutePath, NamesThePathFromTheRoot) {
  std::string strHere = fs::current_path().string();
  const std::string strLevel(200, 'd');
  while (strHere.size() <= 4200) {
    ASSERT_EQ(mkdir(strLevel.c_str(), 0700), 0);
    ASSERT_EQ(chdir(strLevel.c_str()), 0);
    strHere += "/" + strLevel;
  }
  EXPECT_EQ(absolutePath("/etc/x"), "/etc/x");
  EXPECT_EQ(absolutePath("."), strHere);
  EXPECT_EQ(absolutePath("./.sounds.json.a.tmp"), strHere + "/.sounds.json.a.tmp");
  EXPECT_EQ(absolutePath("sounds.json"), strHere + "/sounds.json");
}

}  // namespace
