// One change New Spacing's first pass made to an entry, kept in the kernel so that the second
// pass can undo it.
#pragma once
#include <cstdint>

#include "pdk_records_frames.h"

struct TNSPchanges {
    int32_t entryNumber = 0;      // 0 = the record holds nothing
    bool lyricsRemoved = false;   // the second pass sets EF_LYRIC again
    bool hiddenRemoved = false;   // the second pass sets EF_PLACEHOLDER again
    int32_t tupletIndex = 0;      // inci + 1 of a tuplet detail the first pass made; 0 = none
    bool glissandoMarked = false; // the second pass toggles NF_TIESTART of the first note back
    bool entryDeleted = false;    // the entry was removed and goes back in from `entry`
    bool graceSpacingSet = false; // the second pass clears bit 0x800 of the second flag word
    int32_t measure = 0;          // where a deleted entry goes back
    int32_t slot = 0;
    int32_t layer = 0; // 0-3
    int32_t index = 0; // of the entry in its frame
    EXENTRY entry;     // copy of the deleted entry
};
