// The second region driver's step: what it hands to a tool's per-entry work.
#pragma once
#include <cstdint>

#include "pdk_records_frames.h"
#include "pdk_records_specs.h"
#include "tnotecontext.h"

class TStaffSystems;

// What the driver hands to a tool's per-entry work.
struct TLoop2Step {
    const TStaffSystems* systems = nullptr; // the document's, for the run
    int measure = 0;
    int slot = 0;
    int staff = 0;
    int layer = 0; // 0-3
    uint16_t staffList = 0;
    int start = 0, end = 0;  // the EDU window of the selection in this measure, both ends included
    int measureDuration = 0; // beats x beat duration, 0 without a measure spec
    int concertKey = 0, displayedKey = 0, swapKey = 0;
    EDTStaffSpec2014 staffSpec;
    TNoteContext* context = nullptr; // of this staff and layer
    EXTGF2005a* frame = nullptr;
    int index = 0;           // of the entry; a tool may move it on (the loop continues after it)
    EXENTRY previousMeasure; // the entry before in this measure; empty at each measure
    EXENTRY previousStaff;   // the entry before on this staff, over measures and layers
    int slurNesting = 0;     // per layer (playback pass)
    int noteEntries = 0;     // per layer (cross-staff tool)
    bool changed = false;    // the frame is saved after its entries
    bool failed = false;     // a tool met a refusal it cannot go past: the run counts as failed
    // Cross-staff tool: the staff notes cross to and the one they come back from (0 = none), and the
    // target staff's first layer in this measure, saved when the tool put a rest into it.
    int targetSlot = 0, targetStaff = 0, oppositeSlot = 0, oppositeStaff = 0;
    EXTGF2005a* targetFrame = nullptr;
    bool targetChanged = false;

    EXENTRY& Entry() const { return frame->entries[index]; }
};
