/* The Vorbis decoder that measures each sound (sound_levels.h): stb_vorbis,
 * compiled in whole from Debian's libstb-dev, with only the API that takes the
 * file in pieces as the reader gives them. Its warnings are its own, silenced
 * for this file alone by the build. */
#include "vorbis_decode.h"

/* The decoder fills its table of page checksums each time a decoder opens,
 * and the reader threads open decoders side by side: the same values written
 * by several threads at once, which is a data race all the same. Its own
 * crc32_init is renamed to crc32_init_void here, and the call in each opening
 * becomes one that does nothing: the table is filled once, by
 * vorbis_fill_tables, before the first decoder opens (vorbis_decode.h). */
#define crc32_init(...) crc32_init_##__VA_ARGS__()
static void crc32_init_(void) {}

#undef STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

void vorbis_fill_tables(void) {
  crc32_init_void();
}
