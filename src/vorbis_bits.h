// A Vorbis packet read bit by bit, least significant bit first, as the Vorbis
// I format packs its fields: the bytes go into a window of up to 64 bits, from
// which the fields are taken. A read past the end gives 0 and marks the packet
// short, for good: the decoder refuses a header whose fields run past its end,
// and reads nothing more of an audio packet once a field did.
#ifndef KESTRIMO_VORBIS_BITS_H_
#define KESTRIMO_VORBIS_BITS_H_

#include <cstddef>
#include <cstdint>

struct Bits {
  const uint8_t* pb;
  size_t cb;
  size_t ib = 0;         // the next byte to go into the window
  uint64_t uWindow = 0;  // the bits not yet taken, the next one lowest
  unsigned cInWindow = 0;
  bool fPast = false;
};

inline uint64_t bitsLeft(const Bits& bits) {
  return bits.cInWindow + uint64_t{bits.cb - bits.ib} * 8;
}

inline void markPast(Bits* p) {
  p->fPast = true;
  p->ib = p->cb;
  p->uWindow = 0;
  p->cInWindow = 0;
}

// Up to 32 bits.
inline uint32_t take(Bits* p, unsigned cBits) {
  if (p->cInWindow < cBits) {
    while (p->cInWindow <= 56 && p->ib < p->cb) {
      p->uWindow |= uint64_t{p->pb[p->ib++]} << p->cInWindow;
      p->cInWindow += 8;
    }
    if (p->cInWindow < cBits) {
      markPast(p);
      return 0;
    }
  }
  const uint32_t u = static_cast<uint32_t>(p->uWindow & ((uint64_t{1} << cBits) - 1));
  p->uWindow >>= cBits;
  p->cInWindow -= cBits;
  return u;
}

// Passes over so many bits, or marks the packet short.
inline void pass(Bits* p, uint64_t cBits) {
  if (bitsLeft(*p) < cBits) {
    markPast(p);
  } else if (cBits <= p->cInWindow) {
    take(p, static_cast<unsigned>(cBits));
  } else {
    cBits -= p->cInWindow;
    p->uWindow = 0;
    p->cInWindow = 0;
    p->ib += static_cast<size_t>(cBits / 8);
    take(p, static_cast<unsigned>(cBits % 8));
  }
}

// The bits that a number up to u needs: 0 for 0, 1 for 1, 2 for 2 and 3, ...
inline unsigned bitsFor(uint32_t u) {
  unsigned c = 0;
  for (; u != 0; u >>= 1)
    ++c;
  return c;
}

#endif  // KESTRIMO_VORBIS_BITS_H_
