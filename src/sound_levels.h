// How loud a sound is as the player will hear it: the samples of a whole Ogg
// Vorbis file decoded once, in pieces as the reader reads the file, and summed
// up as a few values. The decoder is stb_vorbis (vorbis_decode.h); its memory
// and the bytes it has not taken yet are kept between the files, so that one
// thread measures file after file in the same bounded memory.
#ifndef KESTRIMO_SOUND_LEVELS_H_
#define KESTRIMO_SOUND_LEVELS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A sample this close to full scale (1), or past it, is where the wave was cut
// flat, or where encoding a wave that touched full scale overshot it: the
// game's 16-bit output cuts it there, which is heard as a crackle.
constexpr float kfNearFullScale = 0.999f;

// The whole sound, every channel's samples together.
struct SoundLevels {
  float fPeak = 0;            // the largest |sample|; 1 is full scale
  float fRms = 0;             // the root of the mean square of every sample
  uint64_t cAtFullScale = 0;  // samples with |sample| >= kfNearFullScale
  uint64_t cSamples = 0;      // of every channel
  uint64_t cFrames = 0;       // samples of one channel: the length, at uRate a second
  uint32_t uRate = 0;
};

// The sums so far, as the decoded frames come.
struct LevelsSum {
  double dSumOfSquares = 0;
  float fPeak = 0;
  uint64_t cAtFullScale = 0;
  uint64_t cFrames = 0;
  unsigned cChannels = 0;
};

// Adds cFrames frames of cChannels channels, one array of samples a channel.
void addSamples(LevelsSum* pSum, const float* const* ppfChannels, unsigned cChannels,
                size_t cFrames);

SoundLevels levelsOf(const LevelsSum& sum, uint32_t uRate);

// A sound that holds nothing but digital silence (or no sample at all), as an
// export that failed leaves it: no sample above the encoder's own noise.
bool isDigitalSilence(const SoundLevels& levels);

// The level in decibels below full scale (dBFS) of an amplitude; -1000 for 0.
double decibelsOf(float fAmplitude);

// One thread's decoder and what it keeps between the files. Value-initialised,
// it is ready; startSoundMeter begins a file, keeping the memory it took.
struct SoundMeter {
  bool fMeasuring = false;       // a file is being measured and the decoder takes it
  std::vector<char> vchPending;  // bytes fed that the decoder has not taken yet
  std::vector<char> vchDecoder;  // all of the decoder's memory
  std::string strCommentHeader;  // the comment header, looked at before the decoder opens
  void* pDecoder = nullptr;      // stb_vorbis, inside vchDecoder; null until opened
  uint32_t uRate = 0;
  LevelsSum sum;
};

void startSoundMeter(SoundMeter* pMeter);

// Takes the next piece of the file; a file that the decoder gives up on, or
// that needs more memory than a sound's headers and one packet take, stops
// being measured.
void feedSoundMeter(SoundMeter* pMeter, std::string_view svPiece);

// The levels once the whole file was fed; false where the decoder could not
// decode the file (nothing is then said of its loudness).
bool endSoundMeter(SoundMeter* pMeter, SoundLevels* pLevels);

#endif  // KESTRIMO_SOUND_LEVELS_H_
