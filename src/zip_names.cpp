#include "zip_names.h"

#include "bytes.h"
#include "sound_name.h"

namespace {

constexpr std::string_view ksvEndRecord("PK\x05\x06", 4);
constexpr std::string_view ksvEntry("PK\x01\x02", 4);
constexpr size_t kcbEndRecord = 22;
constexpr size_t kcbEntryHeader = 46;

uint16_t littleEndian16(std::string_view sv, size_t ich) {
  return static_cast<uint16_t>(byteAt(sv, ich) | byteAt(sv, ich + 1) << 8);
}

// Whether the entry is a sound file, by its name's extension; macOS's copies
// of the files' metadata are none.
bool isSoundEntry(std::string_view svName) {
  return !svName.empty() && svName.back() != '/' && svName.substr(0, 9) != "__MACOSX/" &&
         hasSoundExtension(svName);
}

}  // namespace

ZipSounds zipSoundsOf(std::string_view svTail, uint64_t cbFile) {
  ZipSounds sounds;
  // The end record is the last one in the file, behind at most its comment.
  const size_t ichEnd = svTail.rfind(ksvEndRecord);
  if (ichEnd == std::string_view::npos || svTail.size() - ichEnd < kcbEndRecord ||
      svTail.size() > cbFile)
    return sounds;
  const uint16_t cEntries = littleEndian16(svTail, ichEnd + 10);
  const uint32_t cbDirectory = littleEndian32(svTail, ichEnd + 12);
  const uint32_t cbAt = littleEndian32(svTail, ichEnd + 16);
  // The directory's place in the file, then in the bytes read. (A zip of more
  // than 65,535 entries or 4 GB says so with all bits set, and is only a zip.)
  const uint64_t cbTailAt = cbFile - svTail.size();
  if (cbAt == UINT32_MAX || cbAt < cbTailAt || cbAt - cbTailAt + cbDirectory > ichEnd)
    return sounds;
  std::string_view svDirectory = svTail.substr(static_cast<size_t>(cbAt - cbTailAt), cbDirectory);
  for (uint16_t iEntry = 0; iEntry < cEntries; ++iEntry) {
    if (svDirectory.size() < kcbEntryHeader || svDirectory.substr(0, 4) != ksvEntry)
      return ZipSounds();
    const size_t cchName = littleEndian16(svDirectory, 28);
    const size_t cbRest =
        cchName + littleEndian16(svDirectory, 30) + littleEndian16(svDirectory, 32);
    if (svDirectory.size() - kcbEntryHeader < cbRest)
      return ZipSounds();
    const std::string_view svName = svDirectory.substr(kcbEntryHeader, cchName);
    if (isSoundEntry(svName) && sounds.cSounds++ < kcZipSoundsNamed)
      sounds.vstrSounds.emplace_back(svName.substr(svName.rfind('/') + 1));
    svDirectory.remove_prefix(kcbEntryHeader + cbRest);
  }
  sounds.fRead = true;
  return sounds;
}
