// The kit's entry-frame calls and the frames the host has handed out.
#include "frames/entryframes.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "frames/timing.h"
#include "store/kitcalls.h"
#include "edits/edits.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::frames {

namespace {

constexpr int kMaxFrameEntries = 32767;

struct LiveFrame {
    CellKey cell;
    int capacity = 0;
    EXENTRY* array = nullptr;
};

std::unordered_map<EXTGF2005a*, LiveFrame>& Live() {
    static std::unordered_map<EXTGF2005a*, LiveFrame> live;
    return live;
}

LiveFrame* Find(const EXTGF2005a* frame) {
    auto it = Live().find(const_cast<EXTGF2005a*>(frame));
    if (it == Live().end()) return nullptr;
    // A frame whose array or count the caller broke is not one the host can read safely.
    if (frame->entries != it->second.array || frame->count < 0 || frame->count > it->second.capacity)
        return nullptr;
    return &it->second;
}

EXENTRY* NewArray(int capacity) {
    return new EXENTRY[size_t(std::max(capacity, 1))]();
}

std::vector<TupletRatio> TupletsOf(const EXENTRY& entry, int) {
    return ReadTuplets(entry.entryNumber);
}

// Whether a loaded frame of `cell` other than `except` still holds entry `number`; `any` tells
// whether the cell has a loaded frame at all.
bool LiveHolds(const CellKey& cell, uint32_t number, const EXTGF2005a* except, bool& any) {
    any = false;
    for (const auto& [frame, live] : Live()) {
        if (frame == except || !(live.cell == cell)) continue;
        any = true;
        int n = std::clamp<int>(frame->count, 0, live.capacity);
        for (int i = 0; i < n; ++i)
            if (live.array[i].entryNumber == number) return true;
    }
    return false;
}

// Takes an entry out of the stored cell it moved from.
void RemoveFromCell(const CellKey& cell, uint32_t number) {
    std::vector<EXENTRY> entries = ReadCell(cell);
    std::erase_if(entries, [&](const EXENTRY& e) { return e.entryNumber == number; });
    WriteCell(cell, entries.data(), int(entries.size()));
    ChainCell(cell, entries);
}

void NormaliseNotes(EXENTRY& e) {
    e.numNotes = int16_t(std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES));
    for (int k = e.numNotes; k < EXENTRY_MAX_NOTES; ++k)
        e.notes[k] = EXNOTE{};
}

bool Save(EXTGF2005a* frame) {
    LiveFrame* live = Find(frame);
    if (!live) return false;
    const CellKey cell = live->cell;
    std::vector<EXENTRY> work(frame->entries, frame->entries + frame->count);
    std::vector<uint32_t> before = CellNumbers(cell);
    std::unordered_set<uint32_t> held(before.begin(), before.end());

    uint32_t next = HighestEntryNumber() + 1;
    std::unordered_set<uint32_t> kept;
    std::vector<std::pair<CellKey, uint32_t>> moves;
    for (EXENTRY& e : work) {
        NormaliseNotes(e);
        uint32_t n = e.entryNumber;
        bool keep = false;
        if (n != 0 && !kept.count(n)) {
            if (held.count(n)) {
                keep = true;
            } else if (auto links = ReadEntryRecord(n); !links || !links->owner || *links->owner == cell) {
                keep = true; // a number no cell holds now: it moved here from a cell saved earlier
            } else {
                bool loaded = false;
                if (!LiveHolds(*links->owner, n, frame, loaded) && loaded) {
                    keep = true;
                    moves.emplace_back(*links->owner, n);
                }
            }
        }
        if (keep) {
            kept.insert(n);
            if (n >= next) next = n + 1;
        } else {
            e.entryNumber = 0;
        }
    }
    for (EXENTRY& e : work)
        if (e.entryNumber == 0) e.entryNumber = next++;

    DeriveTiming(work.data(), int(work.size()), TupletsOf);

    for (const auto& [from, n] : moves)
        RemoveFromCell(from, n);
    WriteCell(cell, work.data(), int(work.size()));
    for (uint32_t n : before) {
        if (kept.count(n)) continue;
        auto links = ReadEntryRecord(n);
        if (links && links->owner && *links->owner == cell) EraseEntryRecord(n);
    }
    ChainCell(cell, work);
    std::copy(work.begin(), work.end(), frame->entries);
    return true;
}

} // namespace

int StaffAtSlot(uint16_t staffList, int slot) {
    if (slot < 1 || slot > 32767) return 0;
    const Bytes* image = TheStore().Find(TAG_STAFF_LIST_SLOT, {staffList, 0, slot - 1});
    if (!image || image->size() < 2) return 0;
    int16_t staff;
    std::memcpy(&staff, image->data(), 2);
    return staff > 0 ? staff : 0;
}

bool MeasureExists(int measure) {
    return measure >= 1 && TheStore().Find(TAG_MEASURE_SPEC, {uint32_t(measure), 0, 0}) != nullptr;
}

size_t LiveFrameCount() {
    return Live().size();
}

void ForgetFrames() {
    for (auto& [frame, live] : Live()) {
        delete[] live.array;
        delete frame;
    }
    Live().clear();
}

uint32_t HighestEntryNumber() {
    const Store& store = TheStore();
    uint32_t highest = 0;
    for (EXTAG tag : store.Tags()) {
        if (TagInfoOf(tag).form != KeyForm::EntryDetail) continue;
        const auto& records = store.Records(tag);
        if (!records.empty()) highest = std::max(highest, records.rbegin()->first.major);
    }
    return highest;
}

namespace {
// Details of deleted entries go when the command's edit ends; those of moved entries stay.
const bool kDropsOrphansAtEditEnd = [] {
    AddEndOfEditSweep([] { DropOrphanDetails(); });
    return true;
}();
} // namespace

size_t DropOrphanDetails() {
    Store& store = TheStore();
    std::vector<std::pair<EXTAG, RecordKey>> orphans;
    for (EXTAG tag : store.Tags()) {
        if (tag == TAG_ENTRY_RECORD || TagInfoOf(tag).form != KeyForm::EntryDetail) continue;
        uint32_t last = 0;
        bool lastHeld = false;
        for (const auto& [key, bytes] : store.Records(tag)) {
            if (key.major != last || !last) {
                last = key.major;
                auto links = ReadEntryRecord(key.major);
                lastHeld = links && links->owner;
            }
            if (!lastHeld) orphans.emplace_back(tag, key);
        }
    }
    for (const auto& [tag, key] : orphans)
        store.Erase(tag, key);
    return orphans.size();
}

} // namespace host::frames

using namespace host::frames;

extern "C" EXTGF2005a* FX_LoadTGF(uint16_t staffList, int16_t slot, int16_t measure, int16_t layer,
                                  int16_t flag, uint32_t) {
    HOST_KIT_CALL(FX_LoadTGF);
    if (layer < 0 || layer >= kMaxLayers) return nullptr;
    int staff = StaffAtSlot(staffList, slot);
    if (!staff || !MeasureExists(measure)) return nullptr;
    CellKey cell{staff, measure, layer};
    std::vector<EXENTRY> entries = ReadCell(cell);
    int count = int(std::min<size_t>(entries.size(), kMaxFrameEntries));
    int capacity = std::max(count, 4);
    auto* frame = new EXTGF2005a{};
    frame->hostStaffList = staffList;
    frame->hostLayer = layer;
    frame->staff = int16_t(staff);
    frame->measure = measure;
    frame->hostSlot = slot;
    frame->hostFlag = flag;
    frame->hostCapacity = int16_t(std::min(capacity, kMaxFrameEntries));
    frame->entries = NewArray(capacity);
    std::copy(entries.begin(), entries.begin() + count, frame->entries);
    frame->count = int16_t(count);
    Live()[frame] = LiveFrame{cell, capacity, frame->entries};
    return frame;
}

extern "C" fxresult FX_SaveTGF(EXTGF2005a* frame, uint32_t) {
    HOST_KIT_CALL(FX_SaveTGF);
    return Save(frame) ? 1 : 0;
}

extern "C" EXTGF2005a* FX_FreeTGF(EXTGF2005a* frame, uint32_t) {
    HOST_KIT_CALL(FX_FreeTGF);
    auto it = Live().find(frame);
    if (it == Live().end()) return nullptr;
    delete[] it->second.array;
    Live().erase(it);
    delete frame;
    return nullptr;
}

extern "C" fxresult FX_InsertEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t) {
    HOST_KIT_CALL(FX_InsertEXENTRY);
    LiveFrame* live = Find(frame);
    if (!live || index < 0 || index > frame->count || count < 1) return 0;
    int total = frame->count + count;
    if (total > kMaxFrameEntries) return 0;
#ifdef MUVORA_SANITIZE
    const bool move = true; // every insert moves the array, so a stale pointer is caught at once
#else
    const bool move = total > live->capacity;
#endif
    EXENTRY* array = live->array;
    if (move) {
        int capacity = total > live->capacity ? std::max(total, live->capacity * 2) : live->capacity;
        array = NewArray(capacity);
        std::copy(live->array, live->array + index, array);
        std::copy(live->array + index, live->array + frame->count, array + index + count);
        delete[] live->array;
        live->array = array;
        live->capacity = capacity;
        frame->entries = array;
        frame->hostCapacity = int16_t(std::min(capacity, kMaxFrameEntries));
    } else {
        std::copy_backward(array + index, array + frame->count, array + total);
        std::fill(array + index, array + index + count, EXENTRY{});
    }
    frame->count = int16_t(total);
    return 1;
}

namespace {
fxresult DeleteEntries(EXTGF2005a* frame, int16_t index, int16_t count) {
    LiveFrame* live = Find(frame);
    if (!live || index < 0 || index >= frame->count || count < 1) return 0;
    int n = std::min<int>(count, frame->count - index);
    EXENTRY* array = live->array;
    std::copy(array + index + n, array + frame->count, array + index);
    std::fill(array + frame->count - n, array + frame->count, EXENTRY{});
    frame->count = int16_t(frame->count - n);
    return 1;
}
} // namespace

extern "C" fxresult FX_DeleteEXENTRY(EXTGF2005a* frame, int16_t index, int16_t count, uint32_t) {
    HOST_KIT_CALL(FX_DeleteEXENTRY);
    return DeleteEntries(frame, index, count);
}

// The host never respells the notes that remain, so this is the plain delete.
extern "C" fxresult FX_DeleteEXENTRY_PreservingEnharmonics(EXTGF2005a* frame, int16_t index, int16_t count,
                                                           uint32_t) {
    HOST_KIT_CALL(FX_DeleteEXENTRY_PreservingEnharmonics);
    return DeleteEntries(frame, index, count);
}

extern "C" int32_t FX_GetTGFDuration(const EXTGF2005a* frame, uint32_t) {
    HOST_KIT_CALL(FX_GetTGFDuration);
    if (!Find(frame)) return 0;
    return DerivedDuration(frame->entries, frame->count, TupletsOf);
}

namespace {

// A rest the reduction may merge: plain, in voice 1, outside tuplets and grace notes, sounding as
// written, without details of its own.
bool PlainRest(const EXENTRY& e) {
    constexpr uint32_t kKeeps =
        EF_NOTE | EF_VOICE2 | EF_V2LAUNCH | EF_GRACE | EF_TUPLET | EF_PLACEHOLDER | EF_ALLDETAILS;
    return (e.flags & kKeeps) == 0 && e.duration > 0 && e.actdur == e.duration;
}

// One written value: a power of two from a 128th to a double whole (32 to 8192 EDU), plain or
// with one dot.
bool WrittenValue(int32_t edu) {
    for (int32_t v = 32; v <= 8192; v *= 2)
        if (edu == v || edu == v + v / 2) return true;
    return false;
}

} // namespace

// The reduction: from the left, a plain rest and the plain rest right after it (the second starting
// where the first ends) become one rest when their durations add up to one written value; the
// merged rest may merge again with the next. Notes, voice 2, tuplets, grace notes and rests with
// details stay as they are. 1, also when nothing was merged; 0 for a frame the host did not hand out.
extern "C" fxresult FX_ReduceEntries(EXTGF2005a* frame, uint32_t) {
    HOST_KIT_CALL(FX_ReduceEntries);
    if (!Find(frame)) return 0;
    int i = 0;
    while (i + 1 < frame->count) {
        EXENTRY& a = frame->entries[i];
        const EXENTRY& b = frame->entries[i + 1];
        const int32_t sum = int32_t(a.duration) + b.duration;
        if (PlainRest(a) && PlainRest(b) && a.elldur + a.duration == b.elldur && WrittenValue(sum)) {
            a.duration = int16_t(sum);
            a.actdur = sum;
            DeleteEntries(frame, int16_t(i + 1), 1);
            continue;
        }
        ++i;
    }
    return 1;
}

extern "C" int16_t FX_GetMaxLayers(uint32_t) {
    HOST_KIT_CALL(FX_GetMaxLayers);
    return kMaxLayers;
}

HOST_REQUIRE_KIT_CALLS(kFrameCalls, PDK_CALLS_FRAMES)
