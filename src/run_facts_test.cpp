#include "run_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find.h"
#include "folder.h"

namespace {

const std::string kstrSep(1, kszPathSeparators[0]);

// A working directory that holds the folder Sounds, with one sound, and a file
// of its own, which a listing of the wrong folder would give.
class GatherRunFacts : public InTempFolder {
 protected:
  void SetUp() override {
    InTempFolder::SetUp();
    makeSoundsIn("Sounds", {"rain.ogg"});
    writeFile("stray.ogg", "");
  }
};

TEST_F(GatherRunFacts, LooksIntoTheFilesOfTheListedFolder) {
  const RunFacts facts = gatherRunFacts("Sounds" + kstrSep, false);
  EXPECT_FALSE(facts.e);
  EXPECT_EQ(facts.pListing->mszNames, std::string("rain.ogg\0", 9));
  ASSERT_EQ(facts.looks.vLooks.size(), 1u);
  EXPECT_EQ(facts.looks.vLooks[0].outcome, SoundLookOutcome::kRead);
  EXPECT_EQ(facts.looks.vLooks[0].facts.kind, SoundKind::kVorbis);
  EXPECT_EQ(facts.typed.strTyped, "Sounds" + kstrSep);
  EXPECT_EQ(facts.typed.setFolders.count("Sounds" + kstrSep), 1u);
}

// Only the files that a warning would rename are looked into for copies, and a
// copy is found by its content whatever its name.
TEST_F(GatherRunFacts, FindsTheCopiesOfTheFilesToBeRenamed) {
  makeSoundsIn("Pack", {"rain.ogg"});
  fs::copy_file("Pack/rain.ogg", "Pack/rain - Copy.ogg");
  const RunFacts facts = gatherRunFacts("Pack" + kstrSep, false);
  ASSERT_EQ(facts.copies.size(), 1u);
  EXPECT_EQ(facts.copies[0].strCopy, "rain - Copy.ogg");
  EXPECT_EQ(facts.copies[0].strOriginal, "rain.ogg");
  // The facts carry what is wrong with the names, as views into their own
  // listing, for the texts to tell.
  ASSERT_EQ(facts.sorted.vShown.size(), 1u);
  EXPECT_EQ(facts.sorted.vShown[0].trouble, NameTrouble::kRefused);
  EXPECT_EQ(facts.sorted.vShown[0].svName, "rain - Copy.ogg");
  const std::string& mszNames = facts.pListing->mszNames;
  EXPECT_TRUE(facts.sorted.vShown[0].svName.data() >= mszNames.data() &&
              facts.sorted.vShown[0].svName.data() < mszNames.data() + mszNames.size());
  EXPECT_TRUE(gatherRunFacts("Sounds" + kstrSep, false).copies.empty());
}

// The pack's layout, from assets/<namespace> of a pack and from elsewhere; the
// pack's sound folder is known by what the file system knows it as.
TEST_F(GatherRunFacts, TellsWhereTheWorkingDirectoryStandsInAPack) {
  const fs::path pathCustom = fs::path("pack") / "assets" / "minecraft" / "sounds" / "custom";
  fs::create_directories(pathCustom.parent_path());
  makeSoundsIn(pathCustom.parent_path(), {"door.ogg"});
  makeSoundsIn(pathCustom, {"bell.ogg"});
  fs::create_directory(pathCustom / "ambient");
  writeFile(fs::path("pack") / "pack.mcmeta", "{}\n");
  fs::current_path(fs::path("pack") / "assets" / "minecraft");
  const RunFacts right = gatherRunFacts("sounds" + kstrSep + "custom" + kstrSep, false);
  EXPECT_TRUE(right.layout.fInPack);
  EXPECT_TRUE(right.layout.fListedIsCustom);
  EXPECT_EQ(right.layout.strCustom,
            right.layout.strWorking + kstrSep + "sounds" + kstrSep + "custom" + kstrSep);
  ASSERT_EQ(right.pListing->report.vSubfolders.size(), 1u);
  EXPECT_EQ(right.pListing->report.vSubfolders[0].strPath, "ambient");
  const std::string strOtherSpelling = ".." + kstrSep + "minecraft" + kstrSep + "sounds" + kstrSep +
                                       "." + kstrSep + "custom" + kstrSep;
  EXPECT_TRUE(gatherRunFacts(strOtherSpelling, false).layout.fListedIsCustom);
  const RunFacts wrong = gatherRunFacts("sounds" + kstrSep, false);
  EXPECT_TRUE(wrong.layout.fInPack);
  EXPECT_FALSE(wrong.layout.fListedIsCustom);

  fs::current_path(pathFolder_);
  const RunFacts outside = gatherRunFacts("Sounds" + kstrSep, false);
  EXPECT_FALSE(outside.layout.fInPack);
  EXPECT_EQ(fs::path(outside.layout.strWorking), fs::canonical(pathFolder_));
  // Without pack.mcmeta, a folder named assets is no pack's.
  fs::remove(fs::path("pack") / "pack.mcmeta");
  fs::current_path(fs::path("pack") / "assets" / "minecraft");
  EXPECT_FALSE(gatherRunFacts("sounds" + kstrSep + "custom" + kstrSep, false).layout.fInPack);
}

// The platform would take the pattern only up to the NUL, and list the working
// directory or a folder the user never named. What the path before it names is
// known all the same, for the advice.
TEST_F(GatherRunFacts, ALineThatHoldsANulListsNothing) {
  const RunFacts facts = gatherRunFacts("Sounds" + kstrSep + std::string(1, '\0') + "x", false);
  EXPECT_TRUE(facts.pListing->mszNames.empty());
  EXPECT_EQ(facts.pListing->report.cSubfolders, 0u);
  EXPECT_FALSE(facts.pListing->report.eRead);
  EXPECT_EQ(facts.typed.setFolders.count("Sounds" + kstrSep), 1u);
  EXPECT_EQ(gatherRunFacts(std::string(1, '\0'), false).pListing->mszNames, "");
}

TEST_F(GatherRunFacts, ALineTooLongIsNotLookedAt) {
  const RunFacts facts = gatherRunFacts("Sounds" + kstrSep, true);
  EXPECT_TRUE(facts.pListing->mszNames.empty());
  EXPECT_TRUE(facts.looks.vLooks.empty());
  EXPECT_TRUE(facts.typed.fTooLong);
  EXPECT_TRUE(facts.typed.setFolders.empty());
}

// Where nothing was listed, the patterns of the mended path are listed to see
// whether typing it back would list a file.
TEST_F(GatherRunFacts, ListsTheTrimmedPatternOnlyWhereNothingWasListed) {
  const RunFacts quoted = gatherRunFacts("\"Sounds" + kstrSep + "rain\"", false);
  EXPECT_TRUE(quoted.pListing->mszNames.empty());
  EXPECT_EQ(quoted.typed.setPatternsWithFiles.count("Sounds" + kstrSep + "rain*"), 1u);
  const RunFacts blank = gatherRunFacts("stray ", false);
  EXPECT_TRUE(blank.pListing->mszNames.empty());
  EXPECT_EQ(blank.typed.setPatternsWithFiles.count("stray*"), 1u);
  EXPECT_TRUE(gatherRunFacts("stray", false).typed.setPatternsWithFiles.empty());
}

}  // namespace
