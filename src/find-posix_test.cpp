// What the listing does on POSIX file systems, beyond what every platform shares.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child-posix.h"
#include "folder.h"
#include "listing.h"

namespace {

std::vector<std::string> list(const std::string& chFolderpath, ListingReport* pReport = nullptr) {
  std::vector<std::string> vstrNames;
  forEachEntryName(listFolderEntries(chFolderpath, pReport),
                   [&vstrNames](std::string_view sv) { vstrNames.emplace_back(sv); });
  return vstrNames;
}

using FindPosix = InTempFolder;

TEST_F(FindPosix, ListsInByteOrder) {
  for (const char* sz : {"b.ogg", "B.ogg", "a.ogg", "_x.ogg", "\xc3\xa9.ogg", "a", "ab", "~"})
    writeFile(sz, "");
  EXPECT_EQ(list("./*"), (std::vector<std::string>{"B.ogg", "_x.ogg", "a", "a.ogg", "ab", "b.ogg",
                                                   "~", "\xc3\xa9.ogg"}));
}

TEST_F(FindPosix, PassesOverLinksToFoldersAndListsOtherLinks) {
  fs::create_directory("dir");
  writeFile("file.ogg", "");
  fs::create_symlink("dir", "link-to-dir");
  fs::create_symlink("file.ogg", "link-to-file.ogg");
  fs::create_symlink("nowhere", "broken.ogg");
  EXPECT_EQ(list("*"), (std::vector<std::string>{"broken.ogg", "file.ogg", "link-to-file.ogg"}));
}

TEST_F(FindPosix, BackslashAndQuotesAreOrdinaryCharacters) {
  writeFile("a\\b.ogg", "");
  writeFile("\"q\".ogg", "");
  EXPECT_EQ(list("a\\*"), std::vector<std::string>{"a\\b.ogg"});
  EXPECT_EQ(list("\"*"), std::vector<std::string>{"\"q\".ogg"});
  EXPECT_EQ(list("\"" + pathFolder_.string() + "/\"*"), std::vector<std::string>{});
}

// What the listing cannot read is a failure, told apart from a folder that is not
// there, so that the program never writes an empty sounds.json over a good one.
TEST_F(FindPosix, UnreadableFolderOrLinkIsAReadFailureAndAMissingFolderIsNot) {
  fs::create_directory("locked");
  writeFile("locked/a.ogg", "");
  writeFile("locked/b.ogg", "");
  writeFile("plain.ogg", "");
  fs::create_directory("links");
  fs::create_symlink("../locked/a.ogg", "links/a.ogg");
  fs::create_symlink("../nowhere/b.ogg", "links/broken.ogg");
  struct Case {
    const char* szLabel;
    std::string chFolderpath;
    int iExpected;  // the number of names, or -1 for a read failure
  };
  const Case cases[] = {
      {"a folder this user may not read", "locked/*", -1},
      {"a link whose target this user may not look at", "links/*", -1},
      {"a folder that is not there", "nowhere/*", 0},
      {"a path through a file", "plain.ogg/*", 0},
      {"a path too long for the system", std::string(5000, 'x') + "/*", 0},
  };
  chmod("locked", 0700);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szLabel);
    const int iListed = runInChild([&] {
      becomeChildUser();
      ListingReport report;
      const size_t cNames = list(c.chFolderpath, &report).size();
      return report.fReadFailed ? 99 : static_cast<int>(cNames);
    });
    EXPECT_EQ(iListed, c.iExpected == -1 ? 99 : c.iExpected);
  }
  // The same folder, readable, for comparison.
  chmod("locked", 0755);
  EXPECT_EQ(runInChild([] {
              becomeChildUser();
              ListingReport report;
              return static_cast<int>(list("links/*", &report).size()) +
                     (report.fReadFailed ? 50 : 0);
            }),
            2);
}

// A folder emptied and removed while it is being read: whatever the listing
// caught must be some of the names that were there, each once, in order. (Taking
// the permission away while it is read changes nothing: it is checked at the
// opening, which UnreadableFolderGivesTheEmptyList covers.)
TEST_F(FindPosix, FolderRemovedWhileListedGivesPartOfItsNames) {
  std::vector<std::string> vstrNames;
  for (int i = 0; i < 20000; ++i)
    vstrNames.push_back("sound_" + std::to_string(i) + ".ogg");
  const fs::path path = pathFolder_ / "vanishing";
  fs::create_directory(path);
  for (const std::string& strName : vstrNames)
    writeFile(path / strName, "");

  std::atomic<size_t> cRemoved{0};
  std::thread remover([&] {
    for (const std::string& strName : vstrNames) {
      fs::remove(path / strName);
      ++cRemoved;
    }
    fs::remove(path);
  });
  // The listing starts once the removal is well under way, and runs beside it.
  while (cRemoved < vstrNames.size() / 10)
    std::this_thread::yield();
  const std::vector<std::string> vstrListed = list(path.string() + "/*");
  remover.join();

  EXPECT_LT(vstrListed.size(), vstrNames.size());
  EXPECT_TRUE(std::is_sorted(vstrListed.begin(), vstrListed.end()));
  EXPECT_EQ(std::adjacent_find(vstrListed.begin(), vstrListed.end()), vstrListed.end());
  const std::set<std::string> setNames(vstrNames.begin(), vstrNames.end());
  for (const std::string& strName : vstrListed)
    ASSERT_EQ(setNames.count(strName), 1u) << strName;
}

}  // namespace
