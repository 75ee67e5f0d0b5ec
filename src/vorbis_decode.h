// The Vorbis decoder's interface, as the program builds it: stb_vorbis with the
// pushdata API alone (the file fed in pieces, the decoder's memory in a buffer
// of the caller's), no standard I/O and no conversion to integers. Included
// from C and C++ alike; the decoder itself is compiled once, in vorbis_decode.c.
#ifndef KESTRIMO_VORBIS_DECODE_H_
#define KESTRIMO_VORBIS_DECODE_H_

#define STB_VORBIS_NO_PULLDATA_API
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fills the decoder's tables, which no decoder fills itself: called once (by
 * std::call_once, whichever thread opens a decoder first) before any decoder
 * opens. */
void vorbis_fill_tables(void);

#ifdef __cplusplus
}
#endif

#endif  // KESTRIMO_VORBIS_DECODE_H_
