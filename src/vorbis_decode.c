/* The Vorbis decoder that measures each sound (sound_levels.h): stb_vorbis,
 * compiled in whole from Debian's libstb-dev, with only the API that takes the
 * file in pieces as the reader gives them. Its warnings are its own, silenced
 * for this file alone by the build. */
#include "vorbis_decode.h"

#undef STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
