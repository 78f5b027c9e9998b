// The top staff of a measure's system.
#include "topvisibleinst.h"

#include "instruments.h"
#include "staffsystems.h"

namespace {

int FirstStaff(unsigned short list) {
    TInstruments staves(static_cast<short>(list));
    return staves.Size() > 0 ? staves.staves[0].rec.inst : 0;
}

} // namespace

int GetTopVisibleInstInMeasure(int measure) {
    const TStaffSystems systems(nullptr);
    // A system's staff list has the system's number as its id; the score's list is 0.
    if (const int system = systems.GetSystemOfMeasure(measure); system > 0)
        if (const int staff = FirstStaff(static_cast<unsigned short>(system))) return staff;
    return FirstStaff(0);
}
