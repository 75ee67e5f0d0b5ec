#include "wav_bytes.h"

namespace {

std::string littleEndian(uint64_t u, int cb) {
  std::string str;
  for (int i = 0; i < cb; ++i)
    str.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
  return str;
}

}  // namespace

std::string wavFile(uint32_t uRate, uint16_t cChannels, uint32_t cFrames, uint32_t cbDataSaid) {
  const uint32_t cbData = cFrames * cChannels * 2;
  std::string str = "RIFF" + littleEndian(36 + 12 + cbData, 4) + "WAVE";
  str += "LIST" + littleEndian(3, 4) + "abc" + std::string(1, '\0');
  str += "fmt " + littleEndian(16, 4) + littleEndian(1, 2) + littleEndian(cChannels, 2) +
         littleEndian(uRate, 4) + littleEndian(uRate * cChannels * 2, 4) +
         littleEndian(cChannels * 2u, 2) + littleEndian(16, 2);
  str += "data" + littleEndian(cbDataSaid == UINT32_MAX ? cbData : cbDataSaid, 4);
  return str + std::string(cbData, '\0');
}
