// The floor of a run that reads every sound file whole: the same listing as the
// program, then on 8 threads a plain loop that opens each listed file, reads
// every byte of it in 64 KiB pieces and takes their Ogg checksum (the program's
// own slicing-by-8 CRC-32), and closes it; then the same document written to
// sounds.json and synced. On empty files this is each file opened and read
// once. What the program does beyond this is the cost of its checks, its
// warnings and its care.
//
//   kestrimo_sound_floor FOLDER/    (in the folder where sounds.json is to go)

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "document.h"
#include "listing.h"
#include "ogg_crc.h"

namespace {

constexpr unsigned kcThreads = 8;
constexpr size_t kcbPiece = 64 * 1024;
constexpr size_t kcNamesPerBlock = 256;

}  // namespace

int main(int cArgs, char** rgszArgs) {
  if (cArgs != 2) {
    std::fprintf(stderr, "usage: %s FOLDER/\n", rgszArgs[0]);
    return 2;
  }
  const std::string strFolder = rgszArgs[1];
  const PackedNames mszNames = listFolderEntries((strFolder + "*").c_str()).mszNames;
  std::vector<std::string_view> vsvNames;
  forEachEntryName(mszNames, [&](std::string_view svName) { vsvNames.push_back(svName); });

  std::atomic<size_t> iNextBlock{0};
  std::atomic<uint64_t> cbAll{0};
  std::atomic<uint32_t> uCrcAll{0};
  const auto work = [&] {
    std::vector<char> vchPiece(kcbPiece);
    std::string strPath = strFolder;
    uint64_t cbRead = 0;
    uint32_t uCrcMix = 0;
    for (size_t iBlock; (iBlock = iNextBlock.fetch_add(1)) * kcNamesPerBlock < vsvNames.size();) {
      for (size_t i = iBlock * kcNamesPerBlock;
           i < vsvNames.size() && i < (iBlock + 1) * kcNamesPerBlock; ++i) {
        strPath.resize(strFolder.size());
        strPath += vsvNames[i];
        const int fd = open(strPath.c_str(), O_RDONLY);
        if (fd < 0)
          continue;
        uint32_t uCrc = 0;
        for (ssize_t cb; (cb = read(fd, vchPiece.data(), vchPiece.size())) > 0;) {
          uCrc = oggCrc(uCrc, std::string_view(vchPiece.data(), static_cast<size_t>(cb)));
          cbRead += static_cast<uint64_t>(cb);
        }
        uCrcMix ^= uCrc;
        close(fd);
      }
    }
    cbAll += cbRead;
    uCrcAll ^= uCrcMix;
  };
  std::vector<std::thread> vThreads;
  for (unsigned i = 1; i < kcThreads; ++i)
    vThreads.emplace_back(work);
  work();
  for (std::thread& thread : vThreads)
    thread.join();

  const std::string strText = buildSoundDefinitions(mszNames) + "\n";
  const int fd = open("sounds.json", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, strText.data(), strText.size()) != static_cast<ssize_t>(strText.size()) ||
      fsync(fd) != 0)
    return 1;
  close(fd);
  std::printf("%llu bytes read, checksums %08x\n", static_cast<unsigned long long>(cbAll.load()),
              uCrcAll.load());
  return 0;
}
