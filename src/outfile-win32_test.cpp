// The writer on Windows: attributes, read-only files, the backup, and another
// program that holds sounds.json open for a while.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "case_name.h"
#include "folder.h"
#include "outfile.h"
#include "writer.h"

namespace {

using WriterWin32 = InTempFolder;

size_t countEntries() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("."), fs::directory_iterator()));
}

TEST_F(WriterWin32, ReadOnlyFileIsAnOpenFailureThatChangesNothing) {
  writeFile("sounds.json", "earlier run\n");
  ASSERT_TRUE(SetFileAttributesA("sounds.json", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(writeSoundDefinitions("{\n}").outcome, WriteOutcome::kOpenFailed);
  SetFileAttributesA("sounds.json", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
  EXPECT_EQ(countEntries(), 1u);
}

TEST_F(WriterWin32, HiddenFileAndItsBackupStayHidden) {
  writeFile("sounds.json", "earlier run\n");
  ASSERT_TRUE(SetFileAttributesA("sounds.json", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_EQ(writeSoundDefinitions("{\n}").outcome, WriteOutcome::kWritten);
  EXPECT_EQ(readFile("sounds.json"), "{\r\n}\r\n");
  EXPECT_EQ(readFile("sounds.json.bak"), "earlier run\n");
  EXPECT_NE(GetFileAttributesA("sounds.json") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_NE(GetFileAttributesA("sounds.json.bak") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(countEntries(), 2u);
}

// A read-only earlier backup, which DeleteFileW refuses: it is replaced, and
// its copy set aside meanwhile goes too, instead of staying as a hidden
// temporary file for good.
TEST_F(WriterWin32, AReadOnlyEarlierBackupIsReplacedAndLeavesNothing) {
  writeFile("sounds.json", "earlier run\n");
  writeFile("sounds.json.bak", "the file edited by hand\n");
  ASSERT_TRUE(SetFileAttributesA("sounds.json.bak", FILE_ATTRIBUTE_READONLY));
  const WriteResult result = writeSoundDefinitions("{\n}");
  EXPECT_EQ(result.outcome, WriteOutcome::kWritten);
  EXPECT_FALSE(result.leftover.e) << result.leftover.strPath;
  EXPECT_EQ(readFile("sounds.json"), "{\r\n}\r\n");
  EXPECT_EQ(readFile("sounds.json.bak"), "earlier run\n");
  EXPECT_EQ(folderContent("."), (std::set<std::string>{"sounds.json", "sounds.json.bak"}));
}

// The replace fails after the backup was made (the new document itself held
// for longer than the replace waits): the earlier backup, moved aside
// meanwhile, is moved back, and nothing else is left once the holder lets go.
TEST_F(WriterWin32, AReplaceThatFailsAfterTheBackupPutsTheEarlierBackupBack) {
  writeFile("sounds.json", "earlier run\n");
  writeFile("sounds.json.bak", "the file edited by hand\n");
  OutputOpened opened = OutputFile::create("sounds.json");
  ASSERT_TRUE(opened.file.has_value());
  ASSERT_FALSE(opened.file->write("{\n}").e);
  std::string strTemp;
  for (const std::string& strName : folderContent("."))
    if (strName.rfind(".sounds.json.", 0) == 0)
      strTemp = strName;
  ASSERT_NE(strTemp, "");
  const HANDLE hHeld = CreateFileA(strTemp.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
  const FileError error = opened.file->replace("{\n}");
  CloseHandle(hHeld);
  opened.file.reset();
  // The replace's own failure, not the backup's.
  EXPECT_TRUE(error.e);
  EXPECT_EQ(error.backupFault, BackupFault::kNone);
  EXPECT_EQ(fs::u8path(error.strPath).filename(), "sounds.json") << error.strPath;
  EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
  EXPECT_EQ(readFile("sounds.json.bak"), "the file edited by hand\n");
  EXPECT_EQ(folderContent("."), (std::set<std::string>{"sounds.json", "sounds.json.bak"}));
}

// Neither ren nor Explorer renames over a file: the way back deletes the new
// sounds.json first, and the rename takes the bare name; a path with a space
// is in double quotes, as cmd takes it.
TEST(PutBackSteps, DeleteTheFileThenRenameTheBackup) {
  EXPECT_EQ(putBackSteps("sounds.json.bak", "sounds.json", false),
            "  del sounds.json\n  ren sounds.json.bak sounds.json\n");
  EXPECT_EQ(putBackSteps("D:\\packs\\sounds.json.bak", "D:\\packs\\sounds.json", false),
            "  del D:\\packs\\sounds.json\n  ren D:\\packs\\sounds.json.bak sounds.json\n");
  EXPECT_EQ(putBackSteps("D:\\My Packs\\sounds.json.bak", "D:\\My Packs\\sounds.json", false),
            "  del \"D:\\My Packs\\sounds.json\"\n  ren \"D:\\My Packs\\sounds.json.bak\" "
            "sounds.json\n");
}

// Another run replaces sounds.json between this run's create and its turn, or
// it is gone meanwhile: what the replace does with the earlier file is decided
// by what the turn finds, not by the look made at the create.
struct MeanwhileCase {
  const char* szLabel;
  bool fBeforeCreate;  // a sounds.json there when the run starts
  bool fInTurn;        // one there, hidden, when its turn comes
};

class ChangedMeanwhile : public InTempFolder,
                         public ::testing::WithParamInterface<MeanwhileCase> {};

TEST_P(ChangedMeanwhile, IsTakenAsTheTurnFindsIt) {
  const MeanwhileCase& c = GetParam();
  if (c.fBeforeCreate)
    writeFile("sounds.json", "earlier run\n");
  OutputOpened opened = OutputFile::create("sounds.json");
  ASSERT_TRUE(opened.file.has_value()) << opened.error.strPath;
  ASSERT_FALSE(opened.file->write("{\n}").e);
  DeleteFileA("sounds.json");
  if (c.fInTurn) {
    writeFile("sounds.json", "another run\n");
    ASSERT_TRUE(SetFileAttributesA("sounds.json", FILE_ATTRIBUTE_HIDDEN));
  }
  const FileError error = opened.file->replace("{\n}");
  const std::string strBackup = opened.file->backupName();
  opened.file.reset();
  EXPECT_FALSE(error.e) << error.strPath;
  EXPECT_EQ(readFile("sounds.json"), "{\r\n}\r\n");
  if (c.fInTurn) {
    EXPECT_EQ(strBackup, "sounds.json.bak");
    EXPECT_EQ(readFile("sounds.json.bak"), "another run\n");
    EXPECT_NE(GetFileAttributesA("sounds.json") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(folderContent("."), (std::set<std::string>{"sounds.json", "sounds.json.bak"}));
  } else {
    EXPECT_EQ(strBackup, "");
    EXPECT_EQ(GetFileAttributesA("sounds.json") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(folderContent("."), (std::set<std::string>{"sounds.json"}));
  }
}

const MeanwhileCase kaMeanwhileCases[] = {
    {"gone before the turn", true, false},
    {"made before the turn", false, true},
    {"replaced before the turn", true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChangedMeanwhile, ::testing::ValuesIn(kaMeanwhileCases), ByLabel());

// Another program holds sounds.json (or the backup) open, sharing nothing, for
// a while: for a moment (a scanner) the backup and the replace wait for it; for
// longer than they wait (two seconds), it fails, changes nothing, and the reason
// names the file that is held.
struct HeldCase {
  const char* szLabel;
  const char* szHeld;
  int msHeld;
  WriteOutcome expected;
  const char* szExpectedFile;
  size_t cEntries;
};

class HeldFile : public InTempFolder, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldFile, IsReplacedOnceLetGoOrNotAtAll) {
  const HeldCase& c = GetParam();
  writeFile("sounds.json", "earlier run\n");
  if (std::string_view(c.szHeld) == "sounds.json.bak")
    writeFile("sounds.json.bak", "the file edited by hand\n");
  const HANDLE hHeld = CreateFileA(c.szHeld, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(c.msHeld));
    CloseHandle(hHeld);
  });
  const WriteResult result = writeSoundDefinitions("{\n}");
  holder.join();
  EXPECT_EQ(result.outcome, c.expected);
  if (result.outcome == WriteOutcome::kWriteFailed) {
    EXPECT_EQ(fs::u8path(result.strPath).filename(), c.szHeld) << result.strPath;
  }
  EXPECT_EQ(readFile("sounds.json"), c.szExpectedFile);
  EXPECT_EQ(countEntries(), c.cEntries) << ::testing::PrintToString(folderContent("."));
}

const HeldCase kaHeldCases[] = {
    {"held for half a second", "sounds.json", 500, WriteOutcome::kWritten, "{\r\n}\r\n", 2},
    {"held for three seconds", "sounds.json", 3000, WriteOutcome::kWriteFailed, "earlier run\n", 1},
    {"backup held for three seconds", "sounds.json.bak", 3000, WriteOutcome::kWriteFailed,
     "earlier run\n", 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeldFile, ::testing::ValuesIn(kaHeldCases), ByLabel());

// The earlier backup held by another program, as a scanner or a sync client
// holds it: hold_file, started beside this test, opens it sharing nothing, or
// sharing deletion, which lets it be moved but not replaced. Either is waited
// for as a held sounds.json is; held for longer, nothing is replaced, the
// earlier backup stays, and the note names it as held. A sounds.json held for
// longer keeps the earlier backup too, and the note does not blame the backup.
struct HeldBackupCase {
  const char* szLabel;
  const wchar_t* wszShare;  // what the holder shares besides reading
  int msHeld;
  WriteOutcome expected;
  const char* szHeld = "sounds.json.bak";
};

class HeldBackup : public InTempFolder, public ::testing::WithParamInterface<HeldBackupCase> {};

// Starts hold_file on the file for that long, and returns once it holds it.
HANDLE startHolder(const wchar_t* wszFile, int msHeld, const wchar_t* wszShare) {
  wchar_t wszSelf[MAX_PATH];
  const DWORD cch = GetModuleFileNameW(nullptr, wszSelf, MAX_PATH);
  std::wstring wstrHolder(wszSelf, cch);
  wstrHolder = wstrHolder.substr(0, wstrHolder.find_last_of(L"\\/") + 1) + L"hold_file.exe";
  const std::wstring wstrEvent = L"kestrimo-held-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE hEvent = CreateEventW(nullptr, TRUE, FALSE, wstrEvent.c_str());
  std::wstring wstrCommand = L"\"" + wstrHolder + L"\" \"" + wszFile + L"\" " +
                             std::to_wstring(msHeld) + L" " + wszShare + L" " + wstrEvent;
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (hEvent == nullptr || !CreateProcessW(wstrHolder.c_str(), &wstrCommand[0], nullptr, nullptr,
                                           FALSE, 0, nullptr, nullptr, &si, &pi)) {
    ADD_FAILURE() << "could not start hold_file";
    return nullptr;
  }
  CloseHandle(pi.hThread);
  const HANDLE ahWait[2] = {hEvent, pi.hProcess};
  EXPECT_EQ(WaitForMultipleObjects(2, ahWait, FALSE, 20000), WAIT_OBJECT_0) << "not held";
  CloseHandle(hEvent);
  return pi.hProcess;
}

TEST_P(HeldBackup, IsWaitedForAndNamedAsHeld) {
  const HeldBackupCase& c = GetParam();
  writeFile("sounds.json", "earlier run\n");
  writeFile("sounds.json.bak", "the file edited by hand\n");
  const HANDLE hHolder = startHolder(fs::u8path(c.szHeld).c_str(), c.msHeld, c.wszShare);
  ASSERT_NE(hHolder, nullptr);
  const WriteResult result = writeSoundDefinitions("{\n}");
  WaitForSingleObject(hHolder, 20000);
  CloseHandle(hHolder);
  EXPECT_EQ(result.outcome, c.expected);
  if (c.expected == WriteOutcome::kWritten) {
    EXPECT_EQ(readFile("sounds.json"), "{\r\n}\r\n");
    EXPECT_EQ(readFile("sounds.json.bak"), "earlier run\n");
  } else {
    const bool fBackupHeld = std::string_view(c.szHeld) == "sounds.json.bak";
    EXPECT_EQ(result.backupFault, fBackupHeld ? BackupFault::kHeld : BackupFault::kNone);
    EXPECT_EQ(fs::u8path(result.strPath).filename(), c.szHeld) << result.strPath;
    EXPECT_EQ(noteAfterWrite(result).find("another program holds sounds.json.bak open") !=
                  std::string::npos,
              fBackupHeld)
        << noteAfterWrite(result);
    EXPECT_EQ(readFile("sounds.json"), "earlier run\n");
    EXPECT_EQ(readFile("sounds.json.bak"), "the file edited by hand\n");
  }
  EXPECT_EQ(countEntries(), 2u) << ::testing::PrintToString(folderContent("."));
}

const HeldBackupCase kaHeldBackupCases[] = {
    {"sharing nothing for half a second", L"none", 500, WriteOutcome::kWritten},
    {"sharing deletion for half a second", L"delete", 500, WriteOutcome::kWritten},
    {"sharing nothing for three seconds", L"none", 3000, WriteOutcome::kWriteFailed},
    // Moved aside at once, the new backup takes its name without a wait.
    {"sharing deletion for three seconds", L"delete", 3000, WriteOutcome::kWritten},
    {"sounds.json held for three seconds keeps the earlier backup", L"none", 3000,
     WriteOutcome::kWriteFailed, "sounds.json"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeldBackup, ::testing::ValuesIn(kaHeldBackupCases), ByLabel());

}  // namespace
