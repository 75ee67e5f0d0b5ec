#include "sound_levels.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>

#include "bytes.h"
#include "vorbis_decode.h"

namespace {

// Digital silence, once a lossy encoder has taken it, decodes as the encoder's
// own noise, a step or two of the game's 16-bit output (about -85 dB, whatever
// the encoder or its quality). No sound that was recorded or made peaks below
// -70 dB (ten such steps), and nothing so quiet is heard in the game.
constexpr float kfSilentPeak = 0.000316f;  // -70 dBFS

// The decoder takes all of its memory from one buffer of the thread's: it
// starts at this size, and grows, for a file whose headers need more, up to
// the most (a sound's codebooks take a few hundred KB; its comments, cover art
// included, the rest).
constexpr size_t kcbDecoderFirst = 256 * 1024;
constexpr size_t kcbDecoderMost = 8 * 1024 * 1024;
// The bytes that the decoder must have at once: all of the headers before it
// opens, one packet after. A file that needs more is not measured.
constexpr size_t kcbPendingMost = 4 * 1024 * 1024;

// Whether the comment header's lengths stay inside it: its vendor string, its
// count of comments and each comment. The decoder trusts them, and writes
// outside its memory for one that does not fit (or that is 2 GB or more).
bool commentsFit(std::string_view svPacket) {
  size_t ich = 7;  // after the type and "vorbis"
  if (svPacket.size() < ich + 4 || svPacket.size() - ich - 4 < littleEndian32(svPacket, ich))
    return false;
  ich += 4 + littleEndian32(svPacket, ich);
  if (svPacket.size() - ich < 4)
    return false;
  uint32_t cComments = littleEndian32(svPacket, ich);
  ich += 4;
  for (; cComments > 0; --cComments) {
    if (svPacket.size() - ich < 4 || svPacket.size() - ich - 4 < littleEndian32(svPacket, ich))
      return false;
    ich += 4 + littleEndian32(svPacket, ich);
  }
  return true;
}

enum class Headers { kNotWhole, kWhole, kRefused };

// Whether the bytes fed hold the three headers whole, pages from the start,
// and the comment header is one the decoder can take. The decoder reads the
// headers from what it was given as far as it goes, and on a header cut short
// it reads lengths from the cut; so it is opened only once all three are there.
// (The pages themselves were checked before they were fed.) *pstrComment keeps
// the comment header's memory for the next file.
Headers headersOf(std::string_view sv, std::string* pstrComment) {
  pstrComment->clear();
  unsigned iPacket = 0;
  size_t ich = 0;
  while (iPacket < 3) {
    if (sv.size() - ich < 27)
      return Headers::kNotWhole;
    const size_t cSegments = static_cast<unsigned char>(sv[ich + 26]);
    if (sv.size() - ich - 27 < cSegments)
      return Headers::kNotWhole;
    const std::string_view svLacing = sv.substr(ich + 27, cSegments);
    size_t ichBody = ich + 27 + cSegments;
    for (const char chLace : svLacing) {
      const size_t cb = static_cast<unsigned char>(chLace);
      if (sv.size() - ichBody < cb)
        return Headers::kNotWhole;
      if (iPacket == 1) {
        if (pstrComment->size() + cb > kcbPendingMost)
          return Headers::kRefused;
        pstrComment->append(sv.substr(ichBody, cb));
      }
      ichBody += cb;
      if (cb < 255 && ++iPacket == 3)
        break;
    }
    ich = ichBody;
  }
  return commentsFit(*pstrComment) ? Headers::kWhole : Headers::kRefused;
}

stb_vorbis* decoderOf(const SoundMeter& meter) {
  return static_cast<stb_vorbis*>(meter.pDecoder);
}

void stopMeasuring(SoundMeter* pMeter) {
  pMeter->fMeasuring = false;
  // It lives in vchDecoder, which keeps its memory for the next file.
  if (pMeter->pDecoder != nullptr)
    stb_vorbis_close(decoderOf(*pMeter));
  pMeter->pDecoder = nullptr;
}

// Opens the decoder on the headers fed so far; the bytes it took, or 0 while
// it needs more of them (or when it gave up: fMeasuring is then false).
size_t openDecoder(SoundMeter* pMeter) {
  static std::once_flag onceTables;
  std::call_once(onceTables, vorbis_fill_tables);
  if (pMeter->vchDecoder.size() < kcbDecoderFirst)
    pMeter->vchDecoder.resize(kcbDecoderFirst);
  for (;;) {
    stb_vorbis_alloc alloc;
    alloc.alloc_buffer = pMeter->vchDecoder.data();
    alloc.alloc_buffer_length_in_bytes = static_cast<int>(pMeter->vchDecoder.size());
    int cbUsed = 0;
    int iError = VORBIS__no_error;
    stb_vorbis* const pDecoder = stb_vorbis_open_pushdata(
        reinterpret_cast<const unsigned char*>(pMeter->vchPending.data()),
        static_cast<int>(pMeter->vchPending.size()), &cbUsed, &iError, &alloc);
    if (pDecoder != nullptr) {
      const stb_vorbis_info info = stb_vorbis_get_info(pDecoder);
      pMeter->pDecoder = pDecoder;
      pMeter->uRate = info.sample_rate;
      pMeter->sum.cChannels = static_cast<unsigned>(std::max(info.channels, 0));
      return static_cast<size_t>(cbUsed);
    }
    if (iError == VORBIS_outofmem && pMeter->vchDecoder.size() < kcbDecoderMost) {
      pMeter->vchDecoder.resize(pMeter->vchDecoder.size() * 2);
      continue;
    }
    if (iError != VORBIS_need_more_data)
      stopMeasuring(pMeter);
    return 0;
  }
}

}  // namespace

void addSamples(LevelsSum* pSum, const float* const* ppfChannels, unsigned cChannels,
                size_t cFrames) {
  // The samples are taken kcLanes at a time, each into the sum and the peak of
  // its place, so that the processor takes several at once rather than each
  // after the one before (the measuring took a tenth of the run when every
  // square waited for the last).
  constexpr size_t kcLanes = 8;
  const size_t cInLanes = cFrames - cFrames % kcLanes;
  for (unsigned iChannel = 0; iChannel < cChannels; ++iChannel) {
    const float* const pf = ppfChannels[iChannel];
    // Summed in double, so that neither a long frame nor a long sound loses
    // anything to rounding.
    double rgdSumOfSquares[kcLanes] = {};
    for (size_t i = 0; i < cInLanes; i += kcLanes)
      for (size_t iLane = 0; iLane < kcLanes; ++iLane)
        rgdSumOfSquares[iLane] += static_cast<double>(pf[i + iLane]) * pf[i + iLane];
    float rgfPeak[kcLanes];
    std::fill(std::begin(rgfPeak), std::end(rgfPeak), pSum->fPeak);
    for (size_t i = 0; i < cInLanes; i += kcLanes)
      for (size_t iLane = 0; iLane < kcLanes; ++iLane)
        rgfPeak[iLane] = std::max(rgfPeak[iLane], std::fabs(pf[i + iLane]));
    for (size_t i = cInLanes; i < cFrames; ++i) {
      rgdSumOfSquares[0] += static_cast<double>(pf[i]) * pf[i];
      rgfPeak[0] = std::max(rgfPeak[0], std::fabs(pf[i]));
    }
    float fPeak = rgfPeak[0];
    for (size_t iLane = 0; iLane < kcLanes; ++iLane) {
      pSum->dSumOfSquares += rgdSumOfSquares[iLane];
      fPeak = std::max(fPeak, rgfPeak[iLane]);
    }
    // Samples at full scale are counted only once the sound has reached it: in
    // most sounds, none does.
    if (fPeak >= kfNearFullScale) {
      uint64_t cAtFullScale = 0;
      for (size_t i = 0; i < cFrames; ++i)
        cAtFullScale += std::fabs(pf[i]) >= kfNearFullScale;
      pSum->cAtFullScale += cAtFullScale;
    }
    pSum->fPeak = fPeak;
  }
  pSum->cFrames += cFrames;
}

SoundLevels levelsOf(const LevelsSum& sum, uint32_t uRate) {
  SoundLevels levels;
  levels.fPeak = sum.fPeak;
  levels.cAtFullScale = sum.cAtFullScale;
  levels.cFrames = sum.cFrames;
  levels.cSamples = sum.cFrames * sum.cChannels;
  levels.uRate = uRate;
  if (levels.cSamples > 0)
    levels.fRms =
        static_cast<float>(std::sqrt(sum.dSumOfSquares / static_cast<double>(levels.cSamples)));
  return levels;
}

bool isDigitalSilence(const SoundLevels& levels) {
  return !(levels.fPeak >= kfSilentPeak);
}

double decibelsOf(float fAmplitude) {
  if (!(fAmplitude > 0))
    return -1000;
  return std::min(20 * std::log10(static_cast<double>(fAmplitude)), 1000.0);
}

void startSoundMeter(SoundMeter* pMeter) {
  pMeter->fMeasuring = true;
  pMeter->vchPending.clear();
  if (pMeter->pDecoder != nullptr)
    stb_vorbis_close(decoderOf(*pMeter));
  pMeter->pDecoder = nullptr;
  pMeter->uRate = 0;
  pMeter->sum = LevelsSum();
}

void feedSoundMeter(SoundMeter* pMeter, std::string_view svPiece) {
  if (!pMeter->fMeasuring)
    return;
  std::vector<char>& vch = pMeter->vchPending;
  if (vch.size() + svPiece.size() > kcbPendingMost) {
    stopMeasuring(pMeter);
    return;
  }
  vch.insert(vch.end(), svPiece.begin(), svPiece.end());
  size_t ib = 0;
  if (pMeter->pDecoder == nullptr) {
    const Headers headers =
        headersOf(std::string_view(vch.data(), vch.size()), &pMeter->strCommentHeader);
    if (headers == Headers::kRefused)
      stopMeasuring(pMeter);
    if (headers != Headers::kWhole)
      return;
    ib = openDecoder(pMeter);
    if (pMeter->pDecoder == nullptr)
      return;
  }
  stb_vorbis* const pDecoder = decoderOf(*pMeter);
  const unsigned char* const pb = reinterpret_cast<const unsigned char*>(vch.data());
  for (;;) {
    int cChannels = 0;
    float** ppfOutput = nullptr;
    int cFrames = 0;
    const int cbUsed = stb_vorbis_decode_frame_pushdata(
        pDecoder, pb + ib, static_cast<int>(vch.size() - ib), &cChannels, &ppfOutput, &cFrames);
    // A packet that the decoder gave up on: the sound is not measured, rather
    // than measured in part.
    const int iError = stb_vorbis_get_error(pDecoder);
    if (iError != VORBIS__no_error && iError != VORBIS_need_more_data) {
      stopMeasuring(pMeter);
      return;
    }
    if (cbUsed <= 0)
      break;
    ib += static_cast<size_t>(cbUsed);
    if (cFrames > 0 && static_cast<unsigned>(cChannels) == pMeter->sum.cChannels)
      addSamples(&pMeter->sum, ppfOutput, pMeter->sum.cChannels, static_cast<size_t>(cFrames));
  }
  vch.erase(vch.begin(), vch.begin() + static_cast<std::ptrdiff_t>(ib));
}

bool endSoundMeter(SoundMeter* pMeter, SoundLevels* pLevels) {
  // A file of which the decoder gave no sample at all (its headers, and audio
  // packets too few to make one) is not measured: nothing is known of how it
  // would be heard, so nothing is claimed.
  const bool fMeasured =
      pMeter->fMeasuring && pMeter->pDecoder != nullptr && pMeter->sum.cFrames > 0;
  if (fMeasured)
    *pLevels = levelsOf(pMeter->sum, pMeter->uRate);
  stopMeasuring(pMeter);
  return fMeasured;
}
