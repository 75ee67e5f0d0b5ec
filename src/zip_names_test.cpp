#include "zip_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "zip_bytes.h"

namespace {

struct ZipCase {
  const char* szLabel;
  std::vector<std::string> vstrEntries;
  size_t cSounds;
  std::vector<std::string> vstrNamed;
};

class ZipSoundsOf : public ::testing::TestWithParam<ZipCase> {};

// The sounds are told by their names' extensions, folders and macOS's copies
// left out; the first few are named, the rest counted.
TEST_P(ZipSoundsOf, NamesTheFirstSoundsAndCountsThemAll) {
  const ZipCase& c = GetParam();
  for (const std::string& strComment : {std::string(), std::string(300, 'c')}) {
    const std::string strZip = zipOf(c.vstrEntries, strComment);
    const ZipSounds sounds = zipSoundsOf(strZip, strZip.size());
    EXPECT_TRUE(sounds.fRead);
    EXPECT_EQ(sounds.cSounds, c.cSounds);
    EXPECT_EQ(sounds.vstrSounds, c.vstrNamed);
  }
}

const ZipCase kZipCases[] = {
    {"sounds_and_a_text", {"rain.ogg", "README.txt", "Door.WAV"}, 2, {"rain.ogg", "Door.WAV"}},
    {"folders_inside",
     {"pack/", "pack/sounds/", "pack/sounds/wind.mp3", "__MACOSX/pack/sounds/._wind.mp3"},
     1,
     {"wind.mp3"}},
    {"no_sound", {"LICENSE", "cover.png"}, 0, {}},
    {"empty", {}, 0, {}},
    {"many_sounds",
     {"a.ogg", "b.ogg", "c.flac", "d.opus", "e.m4a", "f.aiff", "g.ogg"},
     7,
     {"a.ogg", "b.ogg", "c.flac", "d.opus", "e.m4a"}},
};
INSTANTIATE_TEST_SUITE_P(Zips, ZipSoundsOf, ::testing::ValuesIn(kZipCases), ByLabel());

// Only the last bytes of a large zip are read: its directory is found in them
// by its place in the whole file.
TEST(ZipSoundsOfTail, FindsTheDirectoryInTheLastBytes) {
  const std::string strZip = zipOf({"rain.ogg", "wind.ogg"});
  const std::string strBig = std::string(1000000, 'x') + strZip;
  // The entries' places are those of the small zip; only the directory's
  // place counts, and it is moved with the bytes before it.
  std::string strMoved = strBig;
  const size_t ichEnd = strMoved.rfind(std::string("PK\x05\x06", 4));
  const uint32_t cbAt = static_cast<uint32_t>(strMoved.size() - strZip.size()) +
                        static_cast<uint32_t>(strZip.find(std::string("PK\x01\x02", 4)));
  for (size_t i = 0; i < 4; ++i)
    strMoved[ichEnd + 16 + i] = static_cast<char>((cbAt >> (8 * i)) & 0xff);
  const std::string strTail = strMoved.substr(strMoved.size() - kcbZipTail);
  const ZipSounds sounds = zipSoundsOf(strTail, strMoved.size());
  EXPECT_TRUE(sounds.fRead);
  EXPECT_EQ(sounds.cSounds, 2u);
  // A directory that begins before the bytes read is not guessed at.
  EXPECT_FALSE(zipSoundsOf(strTail.substr(strTail.size() - 40), strMoved.size()).fRead);
}

// A cut or damaged directory gives a zip of unknown sounds, and reads nothing
// beyond the bytes it was given.
TEST(ZipSoundsOfTail, ADamagedDirectoryIsNotRead) {
  const std::string strZip = zipOf({"rain.ogg", "wind.ogg"});
  for (size_t cbCut = 1; cbCut < strZip.size(); ++cbCut) {
    const std::string strCut = strZip.substr(cbCut);
    const ZipSounds sounds = zipSoundsOf(strCut, strZip.size());
    if (sounds.fRead) {
      EXPECT_EQ(sounds.cSounds, 2u) << cbCut;
    }
  }
  std::string strWrongCount = strZip;
  strWrongCount[strZip.size() - 22 + 10] = 9;
  EXPECT_FALSE(zipSoundsOf(strWrongCount, strWrongCount.size()).fRead);
  EXPECT_FALSE(zipSoundsOf("not a zip at all", 16).fRead);
}

}  // namespace
