#include "customstem.h"

#include <cstdint>

#include "fxgeneric.h"
#include "pdk_types.h"

namespace {
constexpr unsigned int kStemUp = MAKETAG('e', 'd', 'S', 'U'), kStemDown = MAKETAG('e', 'd', 's', 'l');
}

void SetCustomFlagTag(unsigned int tag, EXENTRY& entry, int value, bool force) {
    int16_t record[5] = {};
    const int number = int(entry.entryNumber);
    const bool loaded =
        (entry.flags & EF_STEMDETAIL) && fx_loadentrydetail(tag, number, 0, record, sizeof record);
    if (!force && record[0] != 0) return;
    record[0] = int16_t(value);
    entry.flags |= EF_STEMDETAIL;
    if (fx_saveentrydetail(tag, number, 0, record, sizeof record) || loaded) return;
    // A record the store does not hold yet is made at inci 0.
    int inci = 0;
    fx_createentrydetail(tag, unsigned(number), inci, record, sizeof record, FX_VERSION);
}

void SetCustomFlag(EXENTRY& entry, int value, bool both, bool force) {
    if (both || (entry.flags & EF_STEMUP)) SetCustomFlagTag(kStemUp, entry, value, force);
    if (both || !(entry.flags & EF_STEMUP)) SetCustomFlagTag(kStemDown, entry, value, force);
}
