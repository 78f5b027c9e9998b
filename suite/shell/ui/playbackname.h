// Names of the playback data kinds, in the language of the user interface.
#pragma once
#include "ansistring.h"

// By the kind's low byte b: 1 to 8 the lower names, 0xB0 to 0xEF the upper ones (controller,
// patch, pressure, pitch); empty for others.
AnsiString fx_playbackname(unsigned short kind);
