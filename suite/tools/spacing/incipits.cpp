// Incipits (tool 68): each selected system as wide on the page as its measures are in scroll view,
// so that short systems are not stretched to the page width.
#include <algorithm>

#include "commandglobals.h"
#include "fxcalls.h"
#include "hvx_changelayout.h"
#include "hvx_layout.h"
#include "mvmsgs.h"
#include "updatelayout.h"
#include "pdk_records_metrics.h"
#include "spacingservices.h"
#include "staffsystems.h"
#include "tmeasures.h"
#include "tmisckernel.h"

namespace {

constexpr int kNoMetricsMargin = 20;

// The left margin the system's music starts at: the host's measure metrics of the first entry of
// slot 1 in its first measure, else 20 EVPU more than the layout says.
int MusicLeftMargin(int s, int measure, int layoutMargin) {
    TInstruments list{short(s)};
    if (list.Size() == 0) return layoutMargin + kNoMetricsMargin;
    EXTGF2005a* frame = FX_LoadTGF(int16_t(s), 1, int16_t(measure), 0, 1, FX_VERSION);
    if (!frame) return layoutMargin + kNoMetricsMargin;
    const uint32_t entry = frame->count > 0 && frame->entries ? frame->entries[0].entryNumber : 0;
    EEntryMetrics metrics;
    EMeasureMetrics measureMetrics;
    const bool got = FX_GetEntryMetrics(int16_t(measure), int16_t(list.SlotToInst(1)), entry, &metrics,
                                        &measureMetrics, FX_VERSION) != 0;
    FX_FreeTGF(frame, FX_VERSION);
    return got ? measureMetrics.measureLeft
               : layoutMargin + kNoMetricsMargin; // its first measure starts at the margin
}

bool Selected(int measure) {
    return PSelRegion && measure >= PSelRegion->start.measure && measure <= PSelRegion->end.measure;
}

} // namespace

int Incipits(TMiscKernel& k) {
    TStaffSystems systems(nullptr);
    TMeasures measures(&systems);
    // Without all its systems and measures the tool would skip systems the document holds.
    if (!systems.Complete() || !measures.Complete()) {
        ShowLoadRefused();
        return 0;
    }
    int unscaled = 0;
    for (int s = 1; s <= systems.Count(); ++s) {
        const int first = systems.First(s), last = systems.End(s) - 1;
        if (!Selected(first) && !Selected(last)) continue;
        if (last < 1 || size_t(last) > measures.specs.size()) continue;
        int w = measures.AddMeasureWidths(s, 0, 0);
        if (!HalvrenPresent) break;
        HVX_LAYOUTINFO info{};
        info.size = sizeof info;
        if (pHVX_GetLayoutInfo(short(s), &info, 1) != HVX_OK) {
            _AlertMessage(
                nullptr,
                L"Failed to get the page layout info. You may need to get a newer version of the Halvren "
                L"plug-in.",
                L"Seitenlayout konnte nicht ermittelt werden. Bitte schauen Sie nach einer neueren Version "
                L"des Halvren Plug-Ins.",
                0, 0);
            // The run did not do its work: it fails, and the systems changed before are rolled back.
            return 0;
        }
        const int l = MusicLeftMargin(s, first, info.leftMargin);
        const int p = info.pageWidth, pl = info.pageLeftMargin, pr = info.pageRightMargin,
                  r = info.rightMargin;
        const int scale = info.percent, pageScale = info.pagePercent;
        // Without a scaling the widths cannot be converted.
        if (scale == 0 || pageScale == 0) {
            ++unscaled;
            continue;
        }
        const int available = p - pl + pr - (l - r) * pageScale / 100;
        if (k.data[0].val != 0)
            w = std::min(w, ((p - pl + pr - l * pageScale / 100) * 100 / scale) * 100 / pageScale);
        const int delta = available - (w * scale / 100) * pageScale / 100;
        if (delta != 0) {
            pHVX_ChangeLayoutInfo(HVX_CHANGE_SYSTEM_RIGHT, -(delta * 100) / pageScale, short(s),
                                  HVX_LAYOUT_ADD, 0);
            pHVX_GetLayoutInfo(short(s), &info, 1);
        }
        FX_UpdateLayout(1, 0, FX_VERSION);
    }
    if (unscaled > 0)
        _AlertMessage(nullptr, L"Systems or pages whose scaling is 0 were left as they were.",
                      L"Zeilen oder Seiten mit der Skalierung 0 blieben unverändert.", 0, 0);
    return 1;
}
