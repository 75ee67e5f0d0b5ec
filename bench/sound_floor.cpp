// The floor of a run that looks into every sound file: the same listing as the
// program, a plain loop that opens each listed file, reads its first 4 KiB and
// closes it, and the same document written to sounds.json and synced. What the
// program does beyond this is the cost of its checks and of its care.
//
//   kestrimo_sound_floor FOLDER/    (in the folder where sounds.json is to go)

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "document.h"
#include "listing.h"

int main(int cArgs, char** rgszArgs) {
  if (cArgs != 2) {
    std::fprintf(stderr, "usage: %s FOLDER/\n", rgszArgs[0]);
    return 2;
  }
  const std::string strFolder = rgszArgs[1];
  const PackedNames mszNames = listFolderEntries((strFolder + "*").c_str()).mszNames;
  char achStart[4096];
  size_t cbAll = 0;
  forEachEntryName(mszNames, [&](std::string_view svName) {
    const int fd = open((strFolder + std::string(svName)).c_str(), O_RDONLY);
    if (fd < 0)
      return;
    const ssize_t cb = read(fd, achStart, sizeof achStart);
    cbAll += cb > 0 ? static_cast<size_t>(cb) : 0;
    close(fd);
  });
  const std::string strText = buildSoundDefinitions(mszNames) + "\n";
  const int fd = open("sounds.json", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, strText.data(), strText.size()) != static_cast<ssize_t>(strText.size()) ||
      fsync(fd) != 0)
    return 1;
  close(fd);
  std::printf("%zu bytes read\n", cbAll);
  return 0;
}
