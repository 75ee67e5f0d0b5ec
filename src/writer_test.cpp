#include "writer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "document.h"
#include "file_identity.h"
#include "folder.h"
#include "lines.h"
#include "outfile.h"
#include "warn_names.h"

namespace {

using WriteSoundDefinitions = InTempFolder;

std::string asWritten(const std::string& strText) {
  return lines(strText + "\n");
}

TEST_F(WriteSoundDefinitions, CreatesThenReplacesTheFileWhole) {
  ASSERT_EQ(writeSoundDefinitions("{\n}").outcome, WriteOutcome::kWritten);
  EXPECT_EQ(readFile("sounds.json"), asWritten("{\n}"));

  const std::string strLong = "{\n" + std::string(100000, 'x') + "\n}";
  ASSERT_EQ(writeSoundDefinitions(strLong).outcome, WriteOutcome::kWritten);
  ASSERT_EQ(writeSoundDefinitions("{\n}").outcome, WriteOutcome::kWritten);
  // Shorter than what it replaced, and nothing of the old content left over.
  EXPECT_EQ(readFile("sounds.json"), asWritten("{\n}"));
  EXPECT_EQ(readFile("sounds.json.bak"), asWritten(strLong));
  EXPECT_EQ(folderContent("."), (std::set<std::string>{"sounds.json", "sounds.json.bak"}));
}

TEST_F(WriteSoundDefinitions, FolderNamedLikeTheFileIsAnOpenFailureAndStaysAsItWas) {
  fs::create_directory("sounds.json");
  writeFile("sounds.json/inside", "kept");
  const WriteResult result = writeSoundDefinitions("{\n}");
  EXPECT_EQ(result.outcome, WriteOutcome::kOpenFailed);
  EXPECT_EQ(folderContent("."), std::set<std::string>{"sounds.json"});
  EXPECT_EQ(readFile("sounds.json/inside"), "kept");
  // The reason names the file in full, as the user can find it.
  EXPECT_TRUE(result.e);
  EXPECT_EQ(fs::path(result.strPath), fs::absolute("sounds.json"));
}

// A backup that could not be made replaced nothing: the note says so, and that
// the earlier backup is what stands in the way; a failure of sounds.json itself
// says nothing of the backup.
TEST(NoteAfterWrite, AFailedBackupSaysNothingWasReplacedAndWhatToDo) {
  WriteResult failed;
  failed.outcome = WriteOutcome::kWriteFailed;
  failed.e = std::make_error_code(std::errc::operation_not_permitted);
  failed.strPath = "/srv/shared/sounds.json.bak";
  failed.backupFault = BackupFault::kInTheWay;
  const std::string strNote = noteAfterWrite(failed);
  EXPECT_EQ(strNote.rfind("Note: /srv/shared/sounds.json.bak: ", 0), 0u) << strNote;
  EXPECT_NE(strNote.find("Nothing was replaced"), std::string::npos) << strNote;
  failed.strPath = "/srv/shared/sounds.json";
  failed.backupFault = BackupFault::kNone;
  EXPECT_EQ(noteAfterWrite(failed).find("Nothing was replaced"), std::string::npos);
}

// Each cause that kept the earlier file from being kept has its own way on, and
// none sends the map maker to move a backup that is not in the way.
struct FaultCase {
  const char* szLabel;
  BackupFault fault;
  const char* szPath;
  const char* szWayOn;  // a piece of the advice
  bool fSaysMoveTheBackup;
};

class BackupFaultNote : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BackupFaultNote, NamesTheFileAndTheWayOn) {
  const FaultCase& c = GetParam();
  WriteResult failed;
  failed.outcome = WriteOutcome::kWriteFailed;
  failed.e = std::make_error_code(std::errc::io_error);
  failed.strPath = c.szPath;
  failed.backupFault = c.fault;
  const std::string strNote = noteAfterWrite(failed);
  EXPECT_EQ(strNote.rfind(std::string("Note: ") + c.szPath + ": ", 0), 0u) << strNote;
  EXPECT_NE(strNote.find("Nothing was replaced"), std::string::npos) << strNote;
  EXPECT_NE(strNote.find(c.szWayOn), std::string::npos) << strNote;
  EXPECT_EQ(strNote.find("Move that backup away") != std::string::npos, c.fSaysMoveTheBackup)
      << strNote;
  // The advice after the reason line fits an 80-column console.
  const std::vector<std::string> vstrLines = linesOf(strNote);
  for (size_t i = 1; i < vstrLines.size(); ++i)
    EXPECT_LE(vstrLines[i].size(), 79u) << vstrLines[i];
}

const FaultCase kaFaultCases[] = {
    {"a backup in the way", BackupFault::kInTheWay, "/srv/shared/sounds.json.bak",
     "its owner may have to", true},
    {"a sounds.json that cannot be read", BackupFault::kUnreadable, "/srv/shared/sounds.json",
     "could not be read", false},
    {"the file size limit", BackupFault::kSizeLimit, "/srv/shared/sounds.json.bak", "ulimit -f",
     false},
    {"a held backup", BackupFault::kHeld, "C:\\pack\\sounds.json.bak",
     "another program holds sounds.json.bak open", false},
    {"a disk error", BackupFault::kNotKept, "/srv/shared/sounds.json.bak", "could not be kept",
     false},
    {"another run that keeps its turn", BackupFault::kOtherRun,
     "/srv/shared/.sounds.json.folderlock.tmp", "another Kestrimo run in this folder did not",
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BackupFaultNote, ::testing::ValuesIn(kaFaultCases), ByLabel());

// The backup beside a link's target is named by its full path, which may hold
// what steers a terminal: shown escaped, as every name is.
TEST(NoteAfterWrite, ShowsTheBackupsPathEscaped) {
  WriteResult written;
  written.strBackup = "/home/you/pa\x1b[31mck/sounds.json.bak";
  EXPECT_EQ(noteAfterWrite(written),
            "Note: the earlier sounds.json was kept as /home/you/pa\\x1b[31mck/sounds.json.bak.\n" +
                keepBackupAdvice(written.strBackup, false));
  WriteResult failedHalfWay;
  failedHalfWay.outcome = WriteOutcome::kWriteFailed;
  failedHalfWay.strBackup = written.strBackup;
  failedHalfWay.fEarlierOnlyInBackup = true;
  EXPECT_NE(noteAfterWrite(failedHalfWay).find("\n/home/you/pa\\x1b[31mck/sounds.json.bak. "),
            std::string::npos);
}

// The earlier sounds.json, and the earlier backup, as a run finds them; null
// for none. A backup of "/" is a folder of that name.
struct BackupCase {
  const char* szLabel;
  const char* szEarlier;
  const char* szEarlierBackup;
  WriteOutcome expected;
  const char* szBackupAfter;  // null: no backup there
  std::string strNote;        // what the note begins with
};

const std::string kstrNew = "{\n  \"rain\"\n}";

class Backup : public InTempFolder, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(Backup, KeepsTheReplacedFileOnlyWhenItDiffers) {
  const BackupCase& c = GetParam();
  const std::string strSame = asWritten(kstrNew);
  const auto content = [&](const char* sz) { return std::string(sz) == "=" ? strSame : sz; };
  if (c.szEarlier != nullptr)
    writeFile("sounds.json", content(c.szEarlier));
  if (c.szEarlierBackup != nullptr && std::string(c.szEarlierBackup) == "/")
    fs::create_directory("sounds.json.bak");
  else if (c.szEarlierBackup != nullptr)
    writeFile("sounds.json.bak", c.szEarlierBackup);
  const std::set<std::string> setBefore = folderContent(".");

  const WriteResult result = writeSoundDefinitions(kstrNew);
  EXPECT_EQ(result.outcome, c.expected);
  EXPECT_EQ(noteAfterWrite(result).substr(0, c.strNote.size()), c.strNote);
  if (c.expected == WriteOutcome::kWritten) {
    EXPECT_EQ(readFile("sounds.json"), strSame);
  } else {
    // Nothing was replaced: the earlier file as it was, and nothing left over.
    EXPECT_EQ(readFile("sounds.json"), content(c.szEarlier));
    EXPECT_EQ(folderContent("."), setBefore);
    EXPECT_EQ(fs::path(result.strPath), fs::absolute("sounds.json.bak"));
    EXPECT_EQ(result.backupFault, BackupFault::kInTheWay);
  }
  if (c.szBackupAfter == nullptr) {
    EXPECT_FALSE(fs::is_regular_file("sounds.json.bak"));
  } else {
    EXPECT_EQ(readFile("sounds.json.bak"), content(c.szBackupAfter));
  }
}

const BackupCase kaBackupCases[] = {
    {"an earlier file of other content is kept", "earlier run\n", nullptr, WriteOutcome::kWritten,
     "earlier run\n",
     "Note: the earlier sounds.json was kept as sounds.json.bak.\n" +
         keepBackupAdvice("sounds.json.bak", false)},
    {"an earlier backup is replaced", "earlier run\n", "older run\n", WriteOutcome::kWritten,
     "earlier run\n",
     "Note: the earlier sounds.json was kept as sounds.json.bak.\n" +
         keepBackupAdvice("sounds.json.bak", false)},
    {"an empty earlier file is kept", "", nullptr, WriteOutcome::kWritten, "",
     "Note: the earlier sounds.json was kept as sounds.json.bak.\n" +
         keepBackupAdvice("sounds.json.bak", false)},
    {"the same content keeps the earlier backup", "=", "edited by hand\n", WriteOutcome::kWritten,
     "edited by hand\n", ""},
    {"the same content makes no backup", "=", nullptr, WriteOutcome::kWritten, nullptr, ""},
    {"no earlier file makes no backup", nullptr, nullptr, WriteOutcome::kWritten, nullptr, ""},
    // A slip at the prompt writes a file with no sound and keeps the good one as
    // the backup; the run typed right after it keeps that backup.
    {"an earlier file with no sound keeps the earlier backup", "{\n}\n", "edited by hand\n",
     WriteOutcome::kWritten, "edited by hand\n", ""},
    {"an earlier file with no sound in Windows line ends keeps the earlier backup", "{\r\n}\r\n",
     "edited by hand\n", WriteOutcome::kWritten, "edited by hand\n", ""},
    {"an earlier file with no sound is not kept as a backup", " {  }", nullptr,
     WriteOutcome::kWritten, nullptr, ""},
    {"an earlier file with one member is kept", "{\n  \"a\": {}\n}\n", "edited by hand\n",
     WriteOutcome::kWritten, "{\n  \"a\": {}\n}\n",
     "Note: the earlier sounds.json was kept as sounds.json.bak.\n" +
         keepBackupAdvice("sounds.json.bak", false)},
    {"a folder named like the backup refuses it and replaces nothing", "earlier run\n", "/",
     WriteOutcome::kWriteFailed, nullptr, "Note: "},
};

INSTANTIATE_TEST_SUITE_P(Cases, Backup, ::testing::ValuesIn(kaBackupCases), ByLabel());

// What counts as holding no sound for the backup rule: the empty document, and
// a document of this program's own layout that names only the working
// directory's own files, as an Enter by mistake there writes it; not a document
// with a sound among them, nor one edited by hand.
struct NoSoundCase {
  const char* szLabel;
  std::string strBytes;
  bool fHoldsNoSound;
};

std::string documentOf(const std::vector<std::string>& vstrNames) {
  PackedNames mszNames;
  for (const std::string& strName : vstrNames)
    mszNames += strName + '\0';
  return buildSoundDefinitions(mszNames) + "\n";
}

std::string withCrLf(const std::string& str) {
  std::string strCrLf;
  for (const char ch : str)
    strCrLf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return strCrLf;
}

const NoSoundCase kaNoSoundCases[] = {
    {"the empty document", "{\n}\n", true},
    {"the empty document with spaces", " { \r\n\t}", true},
    {"sounds.json alone", documentOf({"sounds.json"}), true},
    {"the working directory's own files",
     documentOf({kszHowToName, ".sounds.json.k3x9q0a7zz.tmp", "sounds.json", "sounds.json.bak"}),
     true},
    {"the turn's lock file that a killed run left among them",
     documentOf({".sounds.json.folderlock.tmp", "sounds.json"}), true},
    {"the same as a text stream writes it on Windows",
     withCrLf(documentOf({"sounds.json", "sounds.json.bak"})), true},
    {"a sound among them", documentOf({"bell.ogg", "sounds.json"}), false},
    {"a file named like the program that is not it", documentOf({"kestrimo", "sounds.json"}),
     false},
    {"an own file's name edited by hand",
     "{\n  \"sounds.json\": {\"sounds\": [\"custom/sounds.json\"]}\n}\n", false},
    {"the own layout cut short", documentOf({"sounds.json"}).substr(0, 40), false},
};

class HoldsNoSound : public InTempFolder, public ::testing::WithParamInterface<NoSoundCase> {};

TEST_P(HoldsNoSound, OnlyForNoSoundOrKestrimosOwnFiles) {
  writeFile("kestrimo", "not the program\n");
  EXPECT_EQ(holdsNoSound(GetParam().strBytes), GetParam().fHoldsNoSound) << GetParam().strBytes;
}

INSTANTIATE_TEST_SUITE_P(Cases, HoldsNoSound, ::testing::ValuesIn(kaNoSoundCases), ByLabel());

// The temporary file as a stopped run leaves it, under the name the writer gave
// it: Kestrimo knows it as its own when it lists it (a line says to delete it,
// and a slip that lists it beside sounds.json holds no sound), and knows no
// other name of its form, with a random part longer or shorter than the one it
// makes. Several names are made, so that no random part passes by chance.
TEST_F(WriteSoundDefinitions, KnowsTheTemporaryFileItMakesAndNoOtherLength) {
  std::set<size_t> setcchRandom;
  for (int i = 0; i < 20; ++i) {
    OutputOpened opened = OutputFile::create("sounds.json");
    ASSERT_TRUE(opened.file) << opened.error.e.message();
    const std::set<std::string> setNames = folderContent(".");
    ASSERT_EQ(setNames.size(), 1u);
    const std::string strMade = *setNames.begin();
    opened.file.reset();
    EXPECT_TRUE(folderContent(".").empty()) << strMade;
    SCOPED_TRACE(strMade);
    ASSERT_EQ(strMade.rfind(".sounds.json.", 0), 0u);
    ASSERT_GT(strMade.size(), std::string(".sounds.json..tmp").size());
    ASSERT_EQ(strMade.substr(strMade.size() - 4), ".tmp");
    const size_t cchRandom = strMade.size() - std::string(".sounds.json..tmp").size();
    setcchRandom.insert(cchRandom);
    EXPECT_TRUE(isEarlierRunsFile(strMade));
    const NameWarnings warnings = warnAboutNames(strMade + '\0', Copies());
    EXPECT_NE(warnings.strText.find("  " + strMade +
                                    "   (Kestrimo's, left by a stopped run: delete it)\n"),
              std::string::npos)
        << warnings.strText;
    EXPECT_TRUE(holdsNoSound(documentOf({strMade, "sounds.json"})));
    // The same form with one letter more or less is a file of someone else's.
    for (const size_t cch : {cchRandom - 1, cchRandom + 1}) {
      const std::string strOther = ".sounds.json." + std::string(cch, 'k') + ".tmp";
      EXPECT_FALSE(isEarlierRunsFile(strOther)) << strOther;
      EXPECT_FALSE(holdsNoSound(documentOf({strOther, "sounds.json"}))) << strOther;
    }
  }
  EXPECT_EQ(setcchRandom.size(), 1u);
}

}  // namespace
