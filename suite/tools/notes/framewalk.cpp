// The note tools' own region walk over measures, staves and shown layers.
#include "framewalk.h"

#include "cleantgf.h"
#include "fxcalls.h"
#include "mainloop.h"

// Visits the frames of a region and lets the callback decide which are saved. A cancel is noticed
// only between measures, so frames saved before it stay saved.
bool WalkRegionFrames(const EREGION& region, FXMassEditHandle edit,
                      const std::function<bool(TFrameStep&)>& work) {
    const uint16_t list = region.start.staffList;
    for (int m = region.start.measure; m <= region.end.measure; ++m) {
        if (!FX_MassEditProgress(edit, 1, 0, m, -1, FX_VERSION)) return false;
        for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
            TFrameStep s;
            s.measure = m;
            s.slot = slot;
            s.staff = FX_SlotToInst(int16_t(slot), list, FX_VERSION);
            // Sets the step's start and end for this staff and measure; the callback has to apply
            // them itself.
            HandlePartialMeasureSelection(m, s.staff, region, s.start, s.end, 0);
            for (s.layer = 0; s.layer < 4; ++s.layer) {
                if (!MV_GetShowLayer(s.layer)) continue;
                s.frame = FX_LoadTGF(list, int16_t(slot), int16_t(m), int16_t(s.layer), 1, FX_VERSION);
                if (!s.frame) continue;
                // Saving has to come before the free, and the callback must not keep the frame
                // pointer.
                if (work(s)) FX_SaveTGF(s.frame, FX_VERSION);
                FX_FreeTGF(s.frame, FX_VERSION);
                s.frame = nullptr;
            }
        }
    }
    return true;
}
