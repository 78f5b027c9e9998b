// The region driver's per-entry view: what the walk hands to a tool's entry hooks and what the
// hooks ask of the walk.
#pragma once
#include <cstdint>

#include "pdk_records_frames.h"
#include "pdk_records_specs.h"
#include "tnspchanges.h"

// How an entry's hooks end the entry step.
enum class TEntryOutcome : int {
    Next,      // go on with the next entry
    StopFrame, // no further entry of this frame
    EndRun,    // the frame is freed unsaved and the whole walk ends (a successful run unless `failed`)
};

struct TCompareEntries;

// One entry of the walk. Hooks may insert or delete entries, or replace the frame (saving and
// freeing the old one themselves); the walk reads frame, index and the frame's count again after
// the hooks.
struct TEntryStep {
    int measure = 0;
    int measureIndex = 0; // measure - the region's start measure
    int slot = 0;
    int staff = 0;
    int layer = 0; // 0-3
    uint16_t staffList = 0;
    int start = 0, end = 0; // the EDU window, both ends included
    int concertKey = 0, displayedKey = 0;
    EDTStaffSpec2014 staffSpec; // loaded for the tools that read it, else empty
    EXTGF2005a* frame = nullptr;
    int index = 0; // of the entry in the frame
    bool previousIsGrace = false, nextIsGrace = false;
    TNSPchanges spacing; // fresh for every entry
    // Per frame, set by hooks
    bool changed = false; // the frame is saved after its entries
    bool reduce = false;  // the frame's entries are reduced before it is saved
    bool tremoloStart = false, tremoloEnd = false;
    uint32_t passOver = 0; // an entry number whose step is done (Rests: a note halved, moved on)
    // Per measure, set by the trill-note hook and by Find
    bool trillMade = false;
    bool found = false;
    // Set by a hook whose failure ends the whole walk (Smart Playback's rendering)
    bool endRun = false;
    // Set by a hook that refused the run (after saying why): the walk ends, the run fails and its
    // edit is rolled back
    bool failed = false;
    TCompareEntries* compare = nullptr; // Compare Entries' walk, for its entry step

    EXENTRY& Entry() const { return frame->entries[index]; }
};
