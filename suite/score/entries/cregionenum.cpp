// The region walker: page by page, then slot by slot, measure by measure and layer by layer.
#include "cregionenum.h"

#include "cmeaslocation.h"
#include "fxcalls.h"

#include <cstdint>
#include <exception>
#include <memory>

// Hands every entry of a region of slots and measures to a subclass through virtual callbacks.
// Enumerate copies the region, asks Start for leave, runs the nested loops inside a MassEdit scope
// and returns what Finish gives. The cursor fields for slot, staff, measure and layer are set
// before the frame callbacks run, so a subclass can ask where it stands, and WalkFrame loads its
// frame from the same fields.
TStaffSystems* WXSt = nullptr;
TPages* WXPg = nullptr;

namespace {

constexpr int32_t kWholeMeasure = 0x7FFFFFFF;

struct FrameFree {
    void operator()(EXTGF2005a* frame) const { FX_FreeTGF(frame, FX_VERSION); }
};
using FramePtr = std::unique_ptr<EXTGF2005a, FrameFree>;

// Closes the walk's mass edit however the walk ends; a callback that throws rolls it back.
class MassEdit {
  public:
    // The count of exceptions already in flight is kept here so that the destructor can tell a
    // throw during the walk from one that was unwinding before it began.
    explicit MassEdit(int32_t steps)
        : handle_(FX_StartMassEdit(nullptr, steps, FX_VERSION)), unwinding_(std::uncaught_exceptions()) {}
    ~MassEdit() {
        const bool rollBack = cancelled || std::uncaught_exceptions() > unwinding_;
        if (handle_) FX_EndMassEdit(handle_, int16_t(rollBack ? 1 : 0), FX_VERSION);
    }
    MassEdit(const MassEdit&) = delete;
    MassEdit& operator=(const MassEdit&) = delete;
    // A host that refuses the mass edit gives no progress to cancel.
    bool Progress(int staff, int measure) {
        if (handle_ && !FX_MassEditProgress(handle_, 1, staff, measure, -1, FX_VERSION)) cancelled = true;
        return !cancelled;
    }
    bool cancelled = false;

  private:
    FXMassEditHandle handle_;
    int unwinding_;
};

} // namespace

CRegionEnum::CRegionEnum() {
    systems_ = new TStaffSystems(nullptr);
    pages_ = new TPages();
    WXSt = systems_;
    WXPg = pages_;
}

CRegionEnum::~CRegionEnum() {
    // A walker made while this one lived has taken the globals over; they are its lists now.
    if (WXSt == systems_) WXSt = nullptr;
    if (WXPg == pages_) WXPg = nullptr;
    delete systems_;
    delete pages_;
}

int CRegionEnum::Enumerate(EREGION* region) {
    if (!region) return 0;
    region_ = *region;
    curMeas_ = curInst_ = curSlot_ = curLayer_ = 0;
    cancelled_ = false;
    const int firstSlot = region_.start.slot, lastSlot = region_.end.slot;
    const int firstMeas = region_.start.measure, lastMeas = region_.end.measure;
    // Set before Start() so that the subclass can already read numSlots() there; slots 3 to 5 give
    // 3.
    numSlots_ = short(lastSlot - firstSlot + 1);
    const int64_t measures = int64_t(lastMeas) - firstMeas + 1;
    if (!Start()) return 0;
    // A region that ends before it starts holds nothing to walk.
    if (lastSlot < firstSlot || measures <= 0) return Finish();

    // Progress is reported once per slot and measure, not per layer, so 3 slots by 10 measures
    // make 30 steps. The product is formed in 64 bits and capped for the host's 32-bit argument.
    const int64_t steps = int64_t(lastSlot - firstSlot + 1) * measures;
    {
        MassEdit edit(int32_t(steps > INT32_MAX ? INT32_MAX : steps));
        const int layers = FX_GetMaxLayers(FX_VERSION);
        int chunkStart = firstMeas;
        while (!edit.cancelled && chunkStart <= lastMeas) {
            // Each pass covers one page for all slots. With measures 1 to 10 and a page ending at
            // 4, the first pass walks 1 to 4 in every slot and the next starts at 5. If no page
            // ends inside the region, this default makes the pass the last one.
            int chunkEnd = lastMeas;
            for (int slot = firstSlot; slot <= lastSlot && !edit.cancelled; ++slot) {
                curSlot_ = short(slot);
                curInst_ = FX_SlotToInst(curSlot_, region_.start.staffList, FX_VERSION);
                CMeasLocation where(*systems_, *pages_);
                for (int m = chunkStart; m <= lastMeas; ++m) {
                    curMeas_ = short(m);
                    const bool closesChunk = where.IsLastPageMeas(curMeas_);
                    unsigned int flags = 0;
                    if (where.IsFirstPageMeas(curMeas_)) flags |= TEntryFlags::FIRST_PAGE_MEASURE;
                    if (closesChunk) flags |= TEntryFlags::LAST_PAGE_MEASURE;
                    if (where.IsFirstSysMeas(curMeas_)) flags |= TEntryFlags::FIRST_SYSTEM_MEASURE;
                    if (where.IsLastSysMeas(curMeas_)) flags |= TEntryFlags::LAST_SYSTEM_MEASURE;
                    if (m == firstMeas) flags |= TEntryFlags::FIRST_REGION_MEASURE;
                    if (m == lastMeas) flags |= TEntryFlags::LAST_REGION_MEASURE;
                    // The position limits bind only in the outer measures; a region of one measure
                    // gets both.
                    const int32_t from = m == firstMeas ? region_.start.eduPosition : 0;
                    const int32_t to = m == lastMeas ? region_.end.eduPosition : kWholeMeasure;
                    // Asked before StartMeasure, so a cancel never leaves a frame's start without
                    // its end.
                    if (!edit.Progress(curInst_, m)) break;
                    const TEntryFlags measureFlags(flags);
                    for (int layer = 0; layer < layers; ++layer) {
                        curLayer_ = short(layer);
                        StartMeasure(measureFlags);
                        WalkFrame(flags, from, to);
                        EndMeasure(measureFlags);
                    }
                    if (closesChunk) {
                        chunkEnd = m;
                        break;
                    }
                }
            }
            chunkStart = chunkEnd + 1;
        }
        // Taken while the guard still exists. The brace below then ends or rolls back the mass
        // edit before Finish() runs.
        cancelled_ = edit.cancelled;
    }
    return Finish();
}

void CRegionEnum::WalkFrame(unsigned int measureFlags, int from, int to) {
    FramePtr frame(FX_LoadTGF(region_.start.staffList, curSlot_, curMeas_, curLayer_, 1, FX_VERSION));
    if (!frame) return;
    const EXENTRY* entries = frame->entries;
    const int count = entries ? int(frame->count) : 0;
    for (int i = 0; i < count; ++i) {
        const int32_t at = entries[i].elldur;
        // Both limits are inclusive, and only the start of an entry counts: one that begins before
        // `from` is skipped even if it lasts past it.
        if (at < from || at > to) continue;
        unsigned int flags = measureFlags;
        const bool first = i == 0, last = i == count - 1;
        if (first) flags |= TEntryFlags::FIRST_FRAME_ENTRY;
        if (last) flags |= TEntryFlags::LAST_FRAME_ENTRY;
        // With `from` at 1024 and entries at 0, 1024 and 2048, the second gets the flag because
        // its predecessor lies outside. The test is made per frame, so each slot and layer can
        // have its own first entry. Testing `first` beforehand keeps the index from reaching -1.
        if ((measureFlags & TEntryFlags::FIRST_REGION_MEASURE) && (first || entries[i - 1].elldur < from))
            flags |= TEntryFlags::FIRST_REGION_ENTRY;
        if ((measureFlags & TEntryFlags::LAST_REGION_MEASURE) && (last || entries[i + 1].elldur > to))
            flags |= TEntryFlags::LAST_REGION_ENTRY;
        // The next entry is passed even when it starts beyond `to`.
        ProcessEntry(entries[i], TEntryFlags(flags), last ? nullptr : &entries[i + 1]);
    }
}
