// The floors of a run that reads every sound file whole: the same listing as
// the program, then on 8 threads a plain loop that opens each listed file,
// reads every byte of it in 64 KiB pieces and takes their Ogg checksum (the
// program's own slicing-by-8 CRC-32), and closes it; then the same document
// written to sounds.json and synced. On empty files this is each file opened
// and read once. With --decode, each file is also decoded whole as it is read,
// by the program's own build of stb_vorbis, piece after piece, in the same
// bounded memory for file after file: the floor of a run that hears every
// sound. What the program does beyond these is the cost of its checks, its
// warnings and its care.
//
//   kestrimo_sound_floor [--decode] FOLDER/    (in the folder where sounds.json is to go)

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "document.h"
#include "listing.h"
#include "ogg_crc.h"
#include "vorbis_decode.h"

namespace {

constexpr unsigned kcThreads = 8;
constexpr size_t kcbPiece = 64 * 1024;
// Names are handed to the threads in blocks of this many; files to decode, one
// at a time, so that the threads end together however long each sound is.
constexpr size_t kcNamesPerBlock = 256;
constexpr size_t kcNamesPerBlockDecoded = 1;
// The decoder's memory, as the program gives it: a buffer of the thread's,
// doubled for a file whose headers need more.
constexpr size_t kcbDecoderFirst = 256 * 1024;
constexpr size_t kcbDecoderMost = 8 * 1024 * 1024;

// What one thread read and decoded.
struct Tally {
  uint64_t cbRead = 0;
  uint64_t cFrames = 0;
  uint32_t uCrcSum = 0;
};

// Reads the open file to its end in pieces, each checksummed.
void readWhole(int fd, std::vector<char>* pvchPiece, Tally* pTally) {
  uint32_t uCrc = 0;
  for (ssize_t cb; (cb = read(fd, pvchPiece->data(), pvchPiece->size())) > 0;) {
    uCrc = oggCrc(uCrc, std::string_view(pvchPiece->data(), static_cast<size_t>(cb)));
    pTally->cbRead += static_cast<uint64_t>(cb);
  }
  pTally->uCrcSum += uCrc;
}

// One thread's decoder: its memory and the bytes read that it has not taken yet.
struct Decoder {
  std::vector<char> vchMemory = std::vector<char>(kcbDecoderFirst);
  std::vector<unsigned char> vbPending;
};

// Opens the decoder on the bytes pending, with more memory while it asks for it;
// null while it needs more bytes, or where it gives up (*pfGaveUp).
stb_vorbis* openOn(Decoder* pDecoder, size_t* pcbUsed, bool* pfGaveUp) {
  static std::once_flag onceTables;
  std::call_once(onceTables, vorbis_fill_tables);
  for (;;) {
    stb_vorbis_alloc alloc;
    alloc.alloc_buffer = pDecoder->vchMemory.data();
    alloc.alloc_buffer_length_in_bytes = static_cast<int>(pDecoder->vchMemory.size());
    int cbUsed = 0;
    int iError = VORBIS__no_error;
    stb_vorbis* const pVorbis = stb_vorbis_open_pushdata(
        pDecoder->vbPending.data(), static_cast<int>(pDecoder->vbPending.size()), &cbUsed, &iError,
        &alloc);
    if (pVorbis != nullptr) {
      *pcbUsed = static_cast<size_t>(cbUsed);
      return pVorbis;
    }
    if (iError == VORBIS_outofmem && pDecoder->vchMemory.size() < kcbDecoderMost) {
      pDecoder->vchMemory.resize(pDecoder->vchMemory.size() * 2);
      continue;
    }
    *pfGaveUp = iError != VORBIS_need_more_data;
    return nullptr;
  }
}

// Reads the open file to its end in pieces, each checksummed and decoded: each
// piece is read after the bytes that the decoder has not taken yet, and the
// decoder takes every whole frame that they hold.
void readAndDecodeWhole(int fd, Decoder* pDecoder, Tally* pTally) {
  std::vector<unsigned char>& vb = pDecoder->vbPending;
  vb.clear();
  stb_vorbis* pVorbis = nullptr;
  bool fGaveUp = false;
  uint32_t uCrc = 0;
  for (;;) {
    const size_t cbKept = vb.size();
    vb.resize(cbKept + kcbPiece);
    const ssize_t cb = read(fd, vb.data() + cbKept, kcbPiece);
    if (cb <= 0) {
      vb.resize(cbKept);
      break;
    }
    vb.resize(cbKept + static_cast<size_t>(cb));
    uCrc = oggCrc(uCrc, std::string_view(reinterpret_cast<const char*>(vb.data() + cbKept),
                                         static_cast<size_t>(cb)));
    pTally->cbRead += static_cast<uint64_t>(cb);
    if (fGaveUp) {
      vb.clear();
      continue;
    }
    size_t ib = 0;
    if (pVorbis == nullptr && (pVorbis = openOn(pDecoder, &ib, &fGaveUp)) == nullptr) {
      if (fGaveUp)
        vb.clear();
      continue;
    }
    for (;;) {
      int cChannels = 0;
      float** ppfOutput = nullptr;
      int cFrames = 0;
      const int cbUsed = stb_vorbis_decode_frame_pushdata(pVorbis, vb.data() + ib,
                                                          static_cast<int>(vb.size() - ib),
                                                          &cChannels, &ppfOutput, &cFrames);
      if (cbUsed <= 0)
        break;
      ib += static_cast<size_t>(cbUsed);
      pTally->cFrames += static_cast<uint64_t>(cFrames);
    }
    vb.erase(vb.begin(), vb.begin() + static_cast<std::ptrdiff_t>(ib));
  }
  if (pVorbis != nullptr)
    stb_vorbis_close(pVorbis);
  pTally->uCrcSum += uCrc;
}

}  // namespace

int main(int cArgs, char** rgszArgs) {
  const bool fDecode = cArgs == 3 && std::strcmp(rgszArgs[1], "--decode") == 0;
  if (cArgs != 2 && !fDecode) {
    std::fprintf(stderr, "usage: %s [--decode] FOLDER/\n", rgszArgs[0]);
    return 2;
  }
  const std::string strFolder = rgszArgs[cArgs - 1];
  const PackedNames mszNames = listFolderEntries((strFolder + "*").c_str()).mszNames;
  std::vector<std::string_view> vsvNames;
  forEachEntryName(mszNames, [&](std::string_view svName) { vsvNames.push_back(svName); });

  const size_t cNamesPerBlock = fDecode ? kcNamesPerBlockDecoded : kcNamesPerBlock;
  std::atomic<size_t> iNextBlock{0};
  std::atomic<uint64_t> cbAll{0};
  std::atomic<uint64_t> cFramesAll{0};
  std::atomic<uint32_t> uCrcAll{0};
  const auto work = [&] {
    std::vector<char> vchPiece(fDecode ? 0 : kcbPiece);
    Decoder decoder;
    std::string strPath = strFolder;
    Tally tally;
    for (size_t iBlock; (iBlock = iNextBlock.fetch_add(1)) * cNamesPerBlock < vsvNames.size();) {
      for (size_t i = iBlock * cNamesPerBlock;
           i < vsvNames.size() && i < (iBlock + 1) * cNamesPerBlock; ++i) {
        strPath.resize(strFolder.size());
        strPath += vsvNames[i];
        const int fd = open(strPath.c_str(), O_RDONLY);
        if (fd < 0)
          continue;
        if (fDecode)
          readAndDecodeWhole(fd, &decoder, &tally);
        else
          readWhole(fd, &vchPiece, &tally);
        close(fd);
      }
    }
    cbAll += tally.cbRead;
    cFramesAll += tally.cFrames;
    uCrcAll += tally.uCrcSum;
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
  std::printf("%llu bytes read, checksums summed %08x",
              static_cast<unsigned long long>(cbAll.load()), uCrcAll.load());
  if (fDecode)
    std::printf(", %llu frames decoded", static_cast<unsigned long long>(cFramesAll.load()));
  std::printf("\n");
  return 0;
}
