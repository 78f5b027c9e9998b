// The Align/Move tool: per staff and run of measures, the score expressions and the hairpins and
// custom smart shapes are aligned to one height per side of the staff, moved, or straightened.
#include <cstring>
#include <memory>
#include <string>

#include "commandglobals.h"
#include "exprsort.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "hasmeasdynamics.h"
#include "mvmsgs.h"
#include "smartshapes.h"
#include "staffpositions.h"
#include "tcsorttables.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "transposedview.h"
#include "tscoreexpressions.h"
#include "ttextexpressions.h"

namespace {
constexpr unsigned kArticulation = MAKETAG('e', 'd', 'I', 'M');
constexpr unsigned kArticulationDef = MAKETAG('O', 4, 'I', 'X');

// Option k is at index k - 1. The value itself is returned and not a yes or no, because option 18
// is a number of measures.
int On(const TData (&options)[kOptionValues], int k) {
    return options[k - 1].val;
}

// An articulation of the entry whose character is a dynamics glyph of its font.
bool HasDynamicsArticulation(const EXENTRY& e) {
    if (!(e.flags & EF_ARTIC)) return false;
    uint8_t assignment[12];
    // An entry can carry several articulations, numbered from 0; the first number that fails to
    // load ends the search.
    for (int inci = 0; fx_loadentrydetail(kArticulation, int(e.entryNumber), inci, assignment, 12); ++inci) {
        // The id is put together from two bytes, low byte first: 0x2C and 0x01 give 300.
        const int id = assignment[0] | (assignment[1] << 8);
        uint8_t def[60];
        // An assignment whose definition cannot be loaded is passed over, so the entry's other
        // articulations still count.
        if (!fx_loadother(kArticulationDef, id, 0, def, 60)) continue;
        uint32_t code;
        std::memcpy(&code, def, 4);
        const int font = def[4] | (def[5] << 8);
        const int word24 = def[24] | (def[25] << 8), word10 = def[10] | (def[11] << 8);
        if ((word24 & 0x2) == 0 && (word10 & 0x4000) == 0 && isDynamicsChar(int(code), HostFontName(font)))
            return true;
    }
    return false;
}

// No score expression, no smart shape and no dynamic entry on the staff in the measure.
bool EmptyMeasure(int measure, int staff, int slot, unsigned short list, bool articulations) {
    if (HasMeasDynamics(measure, staff) || SmS.ExistInMeasure(measure, staff)) return false;
    for (int layer = 0; layer < 4; ++layer) {
        EXTGF2005a* frame = FX_LoadTGF(list, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
        // A layer without a frame has nothing that could make the measure non-empty.
        if (!frame) continue;
        bool dynamic = false;
        for (int i = 0; i < frame->count && !dynamic; ++i)
            dynamic = (frame->entries[i].flags2 & EF2_DYNAMICS) ||
                      (articulations && HasDynamicsArticulation(frame->entries[i]));
        // The frame is freed before the result is looked at, so the early return does not leak it.
        FX_FreeTGF(frame, FX_VERSION);
        if (dynamic) return false;
    }
    return true;
}

// The last measure of the chunk that starts at m.
int ChunkEnd(int m, EREGION region, const TData (&options)[kOptionValues], TStaffSystems* systems, int staff,
             int slot) {
    const int last = region.end.measure;
    int end = last;
    if (On(options, 17) && systems) {
        const int system = systems->GetSystemOfMeasure(m);
        if (system > 0) {
            // End gives the measure after the system's last one, hence the minus one. A result
            // before m or past the region falls back to the region's end, so a chunk is never
            // empty and never leaves the region.
            end = systems->End(system) - 1;
            if (end < m || end > last) end = last;
        }
    }
    const int restart = On(options, 18);
    // The loop looks at end - m measures, so a shorter chunk cannot hold a long enough run of
    // empty ones and is not searched.
    if (end - m >= restart) {
        const bool articulations = On(options, 21) && !GUsingStandardMusicFontLayout;
        int empty = 0;
        for (int k = m; k < end; ++k) {
            if (!EmptyMeasure(k, staff, slot, region.start.staffList, articulations)) {
                empty = 0;
            } else if (++empty >= restart) {
                // The chunk includes the empty run that ends it. From measure 1 to 12 with a
                // restart of 2 and measures 4 and 5 empty, it ends at 5 and the next begins at 6.
                // A run that is only completed by the last measure needs no test, as the chunk
                // ends there anyway.
                return k;
            }
        }
    }
    return end;
}

// Shows once while the suite is loaded that the conversion is not built; changes nothing.
bool ConvertDynamicsArticulations() {
    static bool shown = false;
    if (!shown) {
        shown = true;
        _AlertMessage(
            0, L"Converting dynamics articulations is currently not implemented.",
            L"Das Konvertieren von Dynamik als Artikulationszeichen ist momentan nicht implementiert.", 0, 0);
    }
    return false;
}
} // namespace

int AlignStaffSpecMeasure(uint64_t currentMeasure, const EREGION& region) {
    // The kernel's current measure is set by the region drivers only.
    const int first = region.start.measure, last = region.end.measure;
    // The region's first measure stands in for a current measure outside it: in region 5 to 9, 7
    // stays 7 while 0 and 12 give 5. The test for first >= 1 comes before the cast, since a
    // negative number would turn into a huge unsigned one.
    return first >= 1 && currentMeasure >= uint64_t(first) && currentMeasure <= uint64_t(last)
               ? int(currentMeasure)
               : first;
}

// Works staff by staff and chunk by chunk: the smart shapes are calculated and the expressions
// loaded, their statistics are merged, and both are then placed from that one result. Returns
// false only on cancel; a skipped percussion staff does not count as failure.
bool AlignDynamics(TMiscKernel& kernel, EREGION region, TData (&options)[kOptionValues], bool reload,
                   TStaffSystems* systems, TInstruments* staves, FXMassEditHandle progress, int measureCount,
                   EDTStaffSpec2014* staffSpec) {
    // Option 9 is switched on unless it is already on or 7 and 8 are both set. The options are
    // passed by reference, so the caller sees the change.
    if (!On(options, 9) && (!On(options, 7) || !On(options, 8))) options[8].val = 1;
    std::unique_ptr<TStaffSystems> ownSystems;
    // Systems the caller does not supply are loaded here and live until the function returns,
    // because the chunks and the expression lists use them throughout.
    if (!systems) {
        ownSystems = std::make_unique<TStaffSystems>(nullptr);
        systems = ownSystems.get();
    }
    std::unique_ptr<TInstruments> ownStaves;
    if (!staves) ownStaves = std::make_unique<TInstruments>(short(region.start.staffList));
    PrepareSortRecords(options[18].str);
    if (reload) SmS.Update(region.start.measure, region.end.measure);
    FXMassEditHandle own = nullptr;
    // A measureCount of -1 asks for no progress display. Only a handle started here is remembered
    // in own and ended below; the caller's stays open for the caller to end.
    if (!progress && measureCount != -1)
        progress = own = FX_StartMassEdit(&region, region.end.slot - region.start.slot + 1, FX_VERSION);
    EDTStaffSpec2014 localSpec;
    // With a buffer from the caller, each staff's specification is loaded into it, so it is
    // overwritten for every slot.
    EDTStaffSpec2014& spec = staffSpec ? *staffSpec : localSpec;
    const int slots = region.end.slot - region.start.slot + 1;
    const int specMeasure = AlignStaffSpecMeasure(kernel.curMeasure, region);
    bool cancelled = false;
    static bool percussionShown = false;
    for (int slot = region.start.slot; slot <= region.end.slot && !cancelled; ++slot) {
        if (progress &&
            !FX_MassEditProgress(progress, slots > 0 ? measureCount / slots : 0, slot, 0, -1, FX_VERSION)) {
            cancelled = true;
            break;
        }
        const int staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
        fx_loadcurrstaffspec(staff, specMeasure, 0, spec);
        if (spec.flags & SS_PERCUSSION_MAP) {
            if (!percussionShown) {
                percussionShown = true;
                _AlertMessage(0, L"The Align/Move plug-in does not support staves using percussion maps",
                              L"Der Ausrichten-Plug-In unterstützt keine Perkussions-Notationsstile", 0, 0);
            }
            // Leaves only this staff out; the message is shown once, but later percussion staves
            // are skipped as well.
            continue;
        }
        const int staffCode = GetStaffCode(staff, region.start.measure, &spec, 0);
        // The loop has no step of its own: m jumps past each chunk at the bottom. It ends because
        // ChunkEnd never returns a measure before m.
        for (int m = region.start.measure; m <= region.end.measure;) {
            const int end = ChunkEnd(m, region, options, systems, staff, slot);
            SmS.CalcOther(m, end, region, staffCode, staff, On(options, 2), On(options, 3), On(options, 9),
                          transposed, On(options, 20));
            if (On(options, 21)) ConvertDynamicsArticulations();
            // A new list for each chunk. With options 1 and 4 both off it stays unloaded.
            TScoreExpressions list;
            if (On(options, 1) || On(options, 4))
                list.Load(m, end, region, &options, staff, false, 0, staffCode, false, false,
                          staves ? staves : ownStaves.get(), false, false, &kernel, 0.0, systems, false,
                          On(options, 23), On(options, 24), On(options, 25), On(options, 26));
            const bool consider = On(options, 13) || On(options, 14) || On(options, 15);
            TAlignStats stats;
            // Both sources go through the pass without fill before either goes through the one
            // with it, so the second pass starts from statistics that expressions and shapes have
            // both had a part in.
            for (bool fill : {false, true}) {
                stats.ConditionalAdd(list.stats, consider, consider, fill);
                stats.ConditionalAdd(SmS.stats, On(options, 12), On(options, 12), fill);
            }
            const bool avoid = On(options, 16) && On(options, 9);
            const bool shapes = On(options, 2) || On(options, 3);
            // Shapes and expressions get the same statistics, which is what puts them at a common
            // height.
            if (shapes) SmS.Go(stats, options, staffCode, avoid, m, end);
            list.Go(stats, options, staffCode, avoid, m, end);
            if (!On(options, 22) && On(options, 11))
                list.AdjustOthers(&list, shapes ? &SmS : nullptr, nullptr, &options[0], m, end);
            m = end + 1;
        }
    }
    if (own) FX_EndMassEdit(own, int16_t(cancelled ? 1 : 0), FX_VERSION);
    return !cancelled;
}
