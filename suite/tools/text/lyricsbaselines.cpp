// Lyric baselines in their fixed forms: piece baselines, cleared staff baselines and system offsets.
#include "lyricsbaselines.h"

#include <algorithm>
#include <vector>

#include "commandglobals.h"
#include "finaleversion.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "selregion.h"
#include "staffsystems.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "toolroutines.h"

namespace {

// The views that have systems of their own: the scroll view and the staff sets.
constexpr int kFirstViewSystem = 65500, kLastViewSystem = 65535;

int Opt(const TMiscKernel& k, int option) {
    return k.data[option - 1].val;
}

bool KindOn(const TMiscKernel& k, int kind) {
    return Opt(k, 25 + kind) != 0; // verses 25, choruses 26, sections 27
}

// Writes the records of a key for every number and enabled kind, the offset lowered by step per number.
void WriteSet(const TMiscKernel& k, int system, int staff, int offset, int step) {
    for (int n = 1; n <= Opt(k, 28); ++n, offset -= step)
        for (int kind = 0; kind < 3; ++kind) {
            if (!KindOn(k, kind)) continue;
            EDTLyricBaseline record;
            record.offset = offset;
            record.number = int16_t(n);
            fx_savedetail(BaselineTag(kind, n), system, staff, &record, sizeof record, BaselineInci(n));
        }
}

void DeleteSet(const TMiscKernel& k, int system, int staff) {
    for (int n = 1; n <= Opt(k, 28); ++n)
        for (int kind = 0; kind < 3; ++kind)
            if (KindOn(k, kind)) fx_deletedetail(BaselineTag(kind, n), system, staff, BaselineInci(n));
}

} // namespace

unsigned int BaselineTag(int kind, int number) {
    static constexpr char kLetters[3] = {'v', 'c', 's'};
    if (FinaleVersion < 2006) return 0x64748000u + 0x1000u * unsigned(kind) + unsigned(number);
    return MAKETAG('d', 't', FinaleVersion == 2006 ? 'B' : 'b', kLetters[kind]);
}

int BaselineInci(int number) {
    return FinaleVersion < 2006 ? 0 : number - 1;
}

int LyricsBaselines(TMiscKernel& k) {
    if (!PSelRegion) return 0;
    const EREGION region = *PSelRegion;
    const bool page2 = k.page == 2;
    const bool centre = Opt(k, 13) != 0;
    if (page2 && Opt(k, 5)) WriteSet(k, 0, 0, Opt(k, 6), Opt(k, 7));
    std::vector<int> staves;
    for (int s = region.start.slot; s <= region.end.slot; ++s)
        staves.push_back(FX_SlotToInst(int16_t(s), region.start.staffList, FX_VERSION));
    if (page2 && (Opt(k, 8) || centre))
        for (int staff : staves)
            DeleteSet(k, 0, staff);
    if (!(page2 && (Opt(k, 9) || centre)) && k.page != 3) return 1;
    const bool offsetMode = page2 && (Opt(k, 9) || !centre);
    // Baselines computed from the notes and ties of each system, and centred between staves, are
    // not built yet.
    if (!offsetMode) return ToolNotAvailable() ? 1 : 0; // false: the run is rolled back
    TStaffSystems systems(nullptr);
    const int first = std::max(1, systems.GetSystemOfMeasure(region.start.measure));
    const int last = std::max(first, systems.GetSystemOfMeasure(region.end.measure));
    auto apply = [&](int system) {
        for (int staff : staves) {
            if (Opt(k, 10) == 0 && Opt(k, 11) == 0)
                DeleteSet(k, system, staff);
            else
                WriteSet(k, system, staff, Opt(k, 10), Opt(k, 11));
        }
    };
    for (int system = first; system <= last; ++system)
        apply(system);
    if (Opt(k, 12))
        for (int system = kFirstViewSystem; system <= kLastViewSystem; ++system)
            apply(system);
    return 1;
}
