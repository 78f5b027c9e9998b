// The region walker: visits every entry of a region inside one mass edit, with progress and cancel,
// and calls a subclass back at the start and end of the walk, around each frame (slot, measure,
// layer) and for each entry, with the entry's position flags. The walk only reads: frames are loaded
// and freed, never saved.
#pragma once
#include "pages.h"
#include "pdk_records_frames.h"
#include "pdk_types.h"
#include "staffsystems.h"

// Where an entry, or the measure of a frame, stands in its frame, region, system and page.
class TEntryFlags {
  public:
    enum : unsigned int {
        FIRST_FRAME_ENTRY = 0x1,
        LAST_FRAME_ENTRY = 0x2,
        FIRST_REGION_ENTRY = 0x4,
        LAST_REGION_ENTRY = 0x8,
        FIRST_SYSTEM_MEASURE = 0x100,
        LAST_SYSTEM_MEASURE = 0x200,
        FIRST_PAGE_MEASURE = 0x400,
        LAST_PAGE_MEASURE = 0x800,
        FIRST_REGION_MEASURE = 0x1000,
        LAST_REGION_MEASURE = 0x2000,
    };

    unsigned int flags;

    explicit TEntryFlags(unsigned int flags) : flags(flags) {}
    // All bits of the mask are set.
    bool TestFlags(unsigned int mask) const { return (flags & mask) == mask; }

    bool FirstSysEntry() const { return TestFlags(FIRST_SYSTEM_MEASURE | FIRST_FRAME_ENTRY); }
    bool LastRegEntry() const { return TestFlags(LAST_REGION_ENTRY); }
    bool LastMeasEntry() const { return TestFlags(LAST_FRAME_ENTRY); }
    bool FirstRegMeas() const { return TestFlags(FIRST_REGION_MEASURE); }
    bool LastRegMeas() const { return TestFlags(LAST_REGION_MEASURE); }
};

// The walker's systems and pages, loaded when it is made and deleted with it.
extern TStaffSystems* WXSt;
extern TPages* WXPg;

class CRegionEnum {
  public:
    CRegionEnum();
    virtual ~CRegionEnum();
    CRegionEnum(const CRegionEnum&) = delete;
    CRegionEnum& operator=(const CRegionEnum&) = delete;

    // Start(), the walk, Finish(); 0 without a walk when Start() declines.
    int Enumerate(EREGION* region);

    int curInst() const { return curInst_; }
    int curMeas() const { return curMeas_; }
    int curLayer() const { return curLayer_; }
    int numSlots() const { return numSlots_; }
    // 0 for the region's first slot.
    int curSlotNum() const { return curSlot_ - region_.start.slot; }
    // The user cancelled the last walk in its progress (its mass edit was rolled back).
    bool Cancelled() const { return cancelled_; }

  protected:
    // Each entry inside the region, with the next entry of its frame (null for the last).
    virtual void ProcessEntry(EXENTRY const& entry, TEntryFlags const& flags, EXENTRY const* next) = 0;
    // Around each frame, with the measure's flags; also for a frame that does not load.
    virtual void StartMeasure(TEntryFlags const& flags) = 0;
    virtual void EndMeasure(TEntryFlags const& flags) = 0;
    // First; 0 cancels the walk.
    virtual int Start() = 0;
    // Last; its result is the walk's.
    virtual int Finish() = 0;

  private:
    // Loads the cursor's frame, calls ProcessEntry for its entries from..to and frees it.
    void WalkFrame(unsigned int measureFlags, int from, int to);

    EREGION region_{};
    short curMeas_ = 0, curInst_ = 0, curSlot_ = 0, curLayer_ = 0, numSlots_ = 0;
    bool cancelled_ = false;
    // This walker's lists (the globals point at them while it lives).
    TStaffSystems* systems_ = nullptr;
    TPages* pages_ = nullptr;
};
