// Lyric texts grow one syllable at a time.
#include "addsyllable.h"

#include "eu16string.h"
#include "fxcalls.h"
#include "keptlyrictexts.h"
#include "rawtext.h"

#include <vector>

bool AddSyllable(unsigned int textTag, int textId, const char* syllable) {
    if (!syllable) return false;
    // The syllable is 8-bit text: decoded as every 8-bit text the suite stores, never byte by byte.
    const eu16string decoded(syllable);
    if (decoded.empty() && syllable[0] != 0) return false;
    EDataID key = OtherRecordKey(textId, 0);
    int32_t size = 0;
    const bool exists = FX_LoadEData(textTag, &key, nullptr, &size, FX_VERSION) != 0 && size > 0;
    if (!exists) size = 0;
    const size_t had = static_cast<size_t>(size) / 2;
    const size_t add = decoded.size();
    std::vector<unsigned short> units(had + add + 3, 0);
    size_t at = 0;
    if (exists && had > 0) {
        int32_t got = static_cast<int32_t>(had * 2);
        if (FX_LoadEData(textTag, &key, units.data(), &got, FX_VERSION) == 0) return false;
        // Appending starts at the terminator; a record without one is appended to at its end.
        while (at < had && units[at] != 0)
            ++at;
        if (at > 0 && units[at - 1] != ' ' && units[at - 1] != '\t') units[at++] = ' ';
    }
    for (const unsigned short unit : decoded)
        units[at++] = unit;
    units[at++] = 0;
    ForgetKeptLyricText(textTag, textId);
    return FX_SaveEData(textTag, &key, units.data(), static_cast<int32_t>(at * 2), FX_VERSION) != 0;
}
