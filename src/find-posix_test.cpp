// What the listing does on POSIX file systems, beyond what every platform shares.
#include <errno.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "case_name.h"
#include "child-posix.h"
#include "folder.h"
#include "listing.h"

namespace {

std::vector<std::string> list(const std::string& strPattern) {
  std::vector<std::string> vstrNames;
  forEachEntryName(listFolderEntries(strPattern.c_str()).mszNames,
                   [&vstrNames](std::string_view sv) { vstrNames.emplace_back(sv); });
  return vstrNames;
}

// In a child: lets the address space grow by cb bytes beyond what it holds now.
bool limitAddressSpaceToWhatIsUsedAnd(rlim_t cb) {
  FILE* const pFile = fopen("/proc/self/statm", "r");
  if (pFile == nullptr)
    return false;
  unsigned long cPages = 0;
  const bool fRead = fscanf(pFile, "%lu", &cPages) == 1;
  fclose(pFile);
  const rlimit limit = {cPages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + cb, RLIM_INFINITY};
  return fRead && setrlimit(RLIMIT_AS, &limit) == 0;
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

// Only an entry that is a regular file itself is told as one, so that the
// sound files' reader opens it without a look of its own: a link may lead to a
// FIFO, whose open would release a writer waiting on it.
TEST_F(FindPosix, TellsWhichEntriesAreRegularFiles) {
  fs::create_directory("dir");
  writeFile("file.ogg", "");
  fs::create_symlink("file.ogg", "link-to-file.ogg");
  ASSERT_EQ(mkfifo("pipe.ogg", 0600), 0);
  writeFile("zz.ogg", "");
  const FolderListing listing = listFolderEntries("*");
  std::vector<std::string> vstrNames;
  forEachEntryName(listing.mszNames, [&](std::string_view sv) { vstrNames.emplace_back(sv); });
  EXPECT_EQ(vstrNames,
            (std::vector<std::string>{"file.ogg", "link-to-file.ogg", "pipe.ogg", "zz.ogg"}));
  EXPECT_EQ(listing.vfRegular, (std::vector<bool>{true, false, false, true}));
}

TEST_F(FindPosix, BackslashAndQuotesAreOrdinaryCharacters) {
  writeFile("a\\b.ogg", "");
  writeFile("\"q\".ogg", "");
  EXPECT_EQ(list("a\\*"), std::vector<std::string>{"a\\b.ogg"});
  EXPECT_EQ(list("\"*"), std::vector<std::string>{"\"q\".ogg"});
  EXPECT_EQ(list("\"" + pathFolder_.string() + "/\"*"), std::vector<std::string>{});
}

// What the listing cannot read is a failure, with the system's reason, told apart
// from a folder that is not there, so that the program never writes an empty
// sounds.json over a good one. What a link in a readable folder leads to is no
// failure of the folder: a link that cannot be followed is listed like a file.
struct ReadCase {
  const char* szLabel;
  std::string strPattern;
  int cExpectedNames;
  int iExpectedError;  // errno's value, or 0
};

const ReadCase kReadCases[] = {
    {"a folder this user may not read", "locked/*", 0, EACCES},
    {"links whose targets cannot be looked up are listed like files", "links/*", 5, 0},
    {"a folder that is not there", "nowhere/*", 0, 0},
    {"a path through a file", "plain.ogg/*", 0, 0},
    {"a path too long for the system", std::string(5000, 'x') + "/*", 0, 0},
};

class FindPosixReading : public InTempFolder, public ::testing::WithParamInterface<ReadCase> {
 protected:
  void SetUp() override {
    InTempFolder::SetUp();
    fs::create_directory("locked");
    writeFile("locked/a.ogg", "");
    writeFile("plain.ogg", "");
    fs::create_directory("links");
    // A folder this user may not enter (EACCES), a path through a file
    // (ENOTDIR), a component longer than any name (ENAMETOOLONG), nothing there
    // (ENOENT), a loop (ELOOP), and a link to a folder, which is passed over.
    fs::create_symlink("../locked/a.ogg", "links/locked.ogg");
    fs::create_symlink("../plain.ogg/a.ogg", "links/through-a-file.ogg");
    fs::create_symlink("../" + std::string(300, 'y') + "/a.ogg", "links/too-long.ogg");
    fs::create_symlink("../nowhere/b.ogg", "links/broken.ogg");
    fs::create_symlink("self.ogg", "links/self.ogg");
    fs::create_symlink("../locked", "links/folder");
    chmod("locked", 0700);
  }
};

TEST_P(FindPosixReading, ToldApartFromAFolderThatIsNotThere) {
  const ReadCase& c = GetParam();
  const int iListed = runInChild([&c] {
    becomeChildUser();
    const FolderListing listing = listFolderEntries(c.strPattern.c_str());
    if (listing.report.eRead) {
      const bool fAsExpected =
          listing.report.eRead.value() == c.iExpectedError && listing.mszNames.empty() &&
          listing.report.strFolder == c.strPattern.substr(0, c.strPattern.size() - 1);
      return fAsExpected ? 99 : 98;
    }
    std::vector<std::string> vstrNames;
    forEachEntryName(listing.mszNames,
                     [&vstrNames](std::string_view sv) { vstrNames.emplace_back(sv); });
    return static_cast<int>(vstrNames.size());
  });
  EXPECT_EQ(iListed, c.iExpectedError != 0 ? 99 : c.cExpectedNames);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindPosixReading, ::testing::ValuesIn(kReadCases), ByLabel());

// The address space is held to little more than the child has: what the folder's
// size on disk asks for cannot be had, and the listing goes on without it.
TEST_F(FindPosix, AFolderThatOnceHeldManyNamesIsListedWhenItsSizeCannotBeReserved) {
  if (!kfCanLimitAddressSpace)
    GTEST_SKIP() << "built with AddressSanitizer, which cannot run under a limit on address space";
  fs::create_directory("once-big");
  const std::string strLong(240, 'n');
  for (int i = 0; i < 40000; ++i)
    writeFile("once-big/" + strLong + std::to_string(i), "");
  for (int i = 1; i < 40000; ++i)
    fs::remove("once-big/" + strLong + std::to_string(i));
  struct stat st;
  ASSERT_EQ(stat("once-big", &st), 0);
  if (st.st_size < (8 << 20))
    GTEST_SKIP() << "this file system shrinks a folder as its names go";
  EXPECT_EQ(runInChild([] {
              if (!limitAddressSpaceToWhatIsUsedAnd(4 << 20))
                return 97;
              const FolderListing listing = listFolderEntries("once-big/*");
              return listing.report.eRead
                         ? 98
                         : static_cast<int>(
                               std::count(listing.mszNames.begin(), listing.mszNames.end(), '\0'));
            }),
            1);
}

// Names that do not fit in the memory left end the listing with a reason, not an
// exception, and no part of the folder is given.
TEST_F(FindPosix, RunningOutOfMemoryIsAReadFailure) {
  if (!kfCanLimitAddressSpace)
    GTEST_SKIP() << "built with AddressSanitizer, which cannot run under a limit on address space";
  fs::create_directory("many");
  const std::string strLong(200, 'n');
  for (int i = 0; i < 20000; ++i)
    writeFile("many/" + strLong + std::to_string(i), "");
  EXPECT_EQ(runInChild([] {
              if (!limitAddressSpaceToWhatIsUsedAnd(2 << 20))
                return 97;
              const FolderListing listing = listFolderEntries("many/*");
              return listing.report.eRead.value() == ENOMEM && listing.mszNames.empty() ? 1 : 0;
            }),
            1);
}

// A folder emptied and removed while it is being read: whatever the listing
// caught must be some of the names that were there, each once, in order. (Taking
// the permission away while it is read changes nothing: it is checked at the
// opening, which FindPosixReading's unreadable folder covers.)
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
