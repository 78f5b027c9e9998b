// The kit's entry-frame calls and the frames the host has handed out.
#include "frames/entryframes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "frames/timing.h"
#include "music/meter.h"
#include "score/smartshapes.h"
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
    // The cell's record at load, good while the store's generation is the one noted with it.
    const Bytes* image = nullptr;
    uint64_t generation = 0;
};

// Hands the frame tables their nodes from the ones they gave back: a load and a free each add and
// drop a node, which would otherwise be a heap call each way. Other sizes go to the heap.
template <typename T> struct NodeAllocator {
    using value_type = T;
    NodeAllocator() = default;
    template <typename U> NodeAllocator(const NodeAllocator<U>&) {}
    T* allocate(size_t n) {
        std::vector<T*>& spare = Spare();
        if (n != 1 || spare.empty()) return std::allocator<T>().allocate(n);
        T* node = spare.back();
        spare.pop_back();
        return node;
    }
    void deallocate(T* p, size_t n) {
        std::vector<T*>& spare = Spare();
        if (n == 1 && spare.size() < kKept) {
            spare.push_back(p);
            return;
        }
        std::allocator<T>().deallocate(p, n);
    }
    friend bool operator==(const NodeAllocator&, const NodeAllocator&) { return true; }

  private:
    static constexpr size_t kKept = 256;
    // Never destroyed, so the tables may give nodes back while the program ends.
    static std::vector<T*>& Spare() {
        static auto* spare = new std::vector<T*>();
        return *spare;
    }
};

struct CellHash {
    size_t operator()(const CellKey& c) const {
        return std::hash<uint64_t>()((uint64_t(uint32_t(c.staff)) << 34) ^
                                     (uint64_t(uint32_t(c.measure)) << 2) ^ uint64_t(uint32_t(c.layer)));
    }
};

// Frames and entry arrays of the usual sizes are kept when freed and handed out again, cleared:
// loading and freeing every frame of a score then costs no heap calls. The sanitizer build frees
// them, so that a frame used after its free is caught.
#ifdef MUVORA_SANITIZE
constexpr size_t kKeptFrames = 0;
#else
constexpr size_t kKeptFrames = 16;
#endif
constexpr int kKeptCapacity = 32;

std::vector<EXTGF2005a*>& SpareFrames() {
    static auto* spare = new std::vector<EXTGF2005a*>();
    return *spare;
}

std::vector<EXENTRY*>& SpareArrays(int capacity) {
    static auto* spare = new std::vector<EXENTRY*>[kKeptCapacity + 1];
    return spare[capacity];
}

EXTGF2005a* NewFrame() {
    std::vector<EXTGF2005a*>& spare = SpareFrames();
    if (spare.empty()) return new EXTGF2005a{};
    EXTGF2005a* frame = spare.back();
    spare.pop_back();
    *frame = EXTGF2005a{};
    return frame;
}

void FreeFrame(EXTGF2005a* frame) {
    std::vector<EXTGF2005a*>& spare = SpareFrames();
    if (spare.size() < kKeptFrames)
        spare.push_back(frame);
    else
        delete frame;
}

// Zeroed entries for a frame of that capacity.
EXENTRY* NewArray(int capacity) {
    capacity = std::max(capacity, 1);
    std::vector<EXENTRY*>* spare = capacity <= kKeptCapacity ? &SpareArrays(capacity) : nullptr;
    if (spare && !spare->empty()) {
        EXENTRY* array = spare->back();
        spare->pop_back();
        static_assert(std::is_trivially_copyable_v<EXENTRY>); // and all zero by default
        std::memset(static_cast<void*>(array), 0, size_t(capacity) * sizeof(EXENTRY));
        return array;
    }
    return new EXENTRY[size_t(capacity)]();
}

void FreeArray(EXENTRY* array, int capacity) {
    capacity = std::max(capacity, 1);
    std::vector<EXENTRY*>* spare = capacity <= kKeptCapacity ? &SpareArrays(capacity) : nullptr;
    if (spare && spare->size() < kKeptFrames)
        spare->push_back(array);
    else
        delete[] array;
}

// The frames handed out, and the same frames by the cell they came from, so that finding the
// frames of one cell costs those frames, not every frame held. The index by cell is built when a
// save first asks for it and kept up to date while frames are held; it goes when the last frame is
// freed. Most work loads, saves and frees one frame at a time and never asks, and would otherwise
// pay for an index entry at each load and free.
struct LiveFrames {
    using Frames = std::unordered_map<EXTGF2005a*, LiveFrame, std::hash<EXTGF2005a*>, std::equal_to<>,
                                      NodeAllocator<std::pair<EXTGF2005a* const, LiveFrame>>>;
    using ByCell = std::unordered_multimap<CellKey, EXTGF2005a*, CellHash, std::equal_to<>,
                                           NodeAllocator<std::pair<const CellKey, EXTGF2005a*>>>;
    Frames frames;

    void Add(EXTGF2005a* frame, const LiveFrame& live) {
        frames[frame] = live;
        if (indexed_) byCell_.emplace(live.cell, frame);
    }
    // The frame now belongs to another cell.
    void Move(EXTGF2005a* frame, const CellKey& cell) {
        LiveFrame& live = frames.at(frame);
        Unindex(frame, live.cell);
        live.cell = cell;
        if (indexed_) byCell_.emplace(cell, frame);
    }
    void Remove(Frames::iterator it) {
        Unindex(it->first, it->second.cell);
        FreeArray(it->second.array, it->second.capacity);
        FreeFrame(it->first);
        frames.erase(it);
        if (frames.empty()) {
            byCell_.clear();
            indexed_ = false;
        }
    }
    const ByCell& ByCellIndex() {
        if (!indexed_) {
            for (const auto& [frame, live] : frames)
                byCell_.emplace(live.cell, frame);
            indexed_ = true;
        }
        return byCell_;
    }

  private:
    void Unindex(EXTGF2005a* frame, const CellKey& cell) {
        if (!indexed_) return;
        auto [first, last] = byCell_.equal_range(cell);
        for (auto at = first; at != last; ++at) {
            if (at->second == frame) {
                byCell_.erase(at);
                break;
            }
        }
    }

    ByCell byCell_;
    bool indexed_ = false;
};

LiveFrames& Live() {
    static LiveFrames live;
    return live;
}

LiveFrame* Find(const EXTGF2005a* frame) {
    auto it = Live().frames.find(const_cast<EXTGF2005a*>(frame));
    if (it == Live().frames.end()) return nullptr;
    // A frame whose array or count the caller broke is not one the host can read safely.
    if (frame->entries != it->second.array || frame->count < 0 || frame->count > it->second.capacity)
        return nullptr;
    return &it->second;
}

std::vector<TupletRatio> TupletsOf(const EXENTRY& entry, int) {
    return ReadTuplets(entry.entryNumber);
}

// The entry numbers the loaded frames of one cell hold, but for one frame; `any` tells whether the
// cell has another loaded frame at all.
struct HeldNumbers {
    bool any = false;
    std::unordered_set<uint32_t> numbers;
};

HeldNumbers HeldByOthers(const CellKey& cell, const EXTGF2005a* except) {
    HeldNumbers held;
    auto [first, last] = Live().ByCellIndex().equal_range(cell);
    for (auto it = first; it != last; ++it) {
        EXTGF2005a* frame = it->second;
        if (frame == except) continue;
        held.any = true;
        const LiveFrame& live = Live().frames.at(frame);
        int n = std::clamp<int>(frame->count, 0, live.capacity);
        for (int i = 0; i < n; ++i) {
            uint32_t number = live.array[i].entryNumber; // a copy: the packed field is unaligned
            held.numbers.insert(number);
        }
    }
    return held;
}

// Takes entries out of the stored cell they moved from, in one rewrite of that cell.
void RemoveFromCell(const CellKey& cell, const std::unordered_set<uint32_t>& numbers) {
    std::vector<EXENTRY> entries = ReadCell(cell);
    std::erase_if(entries, [&](const EXENTRY& e) { return numbers.count(uint32_t(e.entryNumber)) != 0; });
    WriteCell(cell, entries.data(), int(entries.size()));
    ChainCell(cell, entries);
}

void NormaliseNotes(EXENTRY& e) {
    const int n = std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES);
    e.numNotes = int16_t(n);
    // The slots after the last note are zero; they almost always are already, and a look costs
    // less than a short clear. The look covers every slot, the notes masked out, so that it has one
    // size the compiler can widen.
    constexpr size_t kSlots = EXENTRY_MAX_NOTES * sizeof(EXNOTE);
    static constexpr auto kPastNotes = [] {
        std::array<uint8_t, 2 * kSlots> mask{}; // read from kSlots - start on, it masks the notes out
        for (size_t i = kSlots; i < mask.size(); ++i)
            mask[i] = 0xFF;
        return mask;
    }();
    const size_t start = size_t(n) * sizeof(EXNOTE);
    uint8_t* slots = reinterpret_cast<uint8_t*>(&e) + offsetof(EXENTRY, notes);
    const uint8_t* mask = kPastNotes.data() + kSlots - start;
    uint8_t any = 0;
    for (size_t i = 0; i < kSlots; ++i)
        any |= slots[i] & mask[i];
    uint8_t* tail = slots + start;
    const size_t size = kSlots - start;
    if (any != 0) std::memset(tail, 0, size);
}

struct Renumbering {
    std::unordered_set<uint32_t> kept;
    // Entries kept that the cell did not hold: moved in from another cell, or from a cell saved earlier.
    std::vector<uint32_t> movedIn;
    // Entries moving in from other cells, by the cell they leave.
    std::unordered_map<CellKey, std::unordered_set<uint32_t>, CellHash> movedFrom;
};

// Decides which entries keep their numbers (see entryframes.h) and numbers the rest. A frame saved
// into another layer than it came from (origin) takes its entries along.
Renumbering Renumber(EXTGF2005a* frame, const CellKey& cell, const std::vector<uint32_t>& before,
                     const CellKey* origin) {
    Renumbering r;
    std::unordered_set<uint32_t> held(before.begin(), before.end());
    std::unordered_map<CellKey, HeldNumbers, CellHash> others;
    uint32_t highestKept = 0;
    bool anyNew = false;
    for (int i = 0; i < frame->count; ++i) {
        EXENTRY& e = frame->entries[i];
        uint32_t n = e.entryNumber;
        bool keep = false;
        if (n != 0 && !r.kept.count(n)) {
            const std::optional<EntryLinks> links = held.count(n) ? std::nullopt : ReadEntryRecord(n);
            if (held.count(n)) {
                keep = true;
            } else if (origin && links && links->owner && *links->owner == *origin) {
                keep = true;
                r.movedFrom[*origin].insert(n);
            } else if (!links || !links->owner || *links->owner == cell) {
                keep = true; // a number no cell holds now: it moved here from a cell saved earlier
            } else {
                auto other = others.find(*links->owner);
                if (other == others.end())
                    other = others.emplace(*links->owner, HeldByOthers(*links->owner, frame)).first;
                if (other->second.any && !other->second.numbers.count(n)) {
                    keep = true;
                    r.movedFrom[*links->owner].insert(n);
                }
            }
        }
        if (keep) {
            r.kept.insert(n);
            if (!held.count(n)) r.movedIn.push_back(n);
            highestKept = std::max(highestKept, n);
        } else {
            e.entryNumber = 0;
            anyNew = true;
        }
    }
    if (!anyNew) return r;
    uint32_t next = std::max(HighestEntryNumber(), highestKept) + 1;
    for (int i = 0; i < frame->count; ++i)
        if (frame->entries[i].entryNumber == 0) frame->entries[i].entryNumber = next++;
    return r;
}

// Saves in place: the caller's frame is the working copy and ends with the numbers and timing.
bool Save(EXTGF2005a* frame) {
    LiveFrame* live = Find(frame);
    if (!live) return false;
    // A frame whose layer field names another layer is saved there: its entries move along.
    const CellKey origin = live->cell;
    const bool moves =
        frame->hostLayer != origin.layer && frame->hostLayer >= 0 && frame->hostLayer < kMaxLayers;
    CellKey cell = origin;
    if (moves) cell.layer = frame->hostLayer;
    EXENTRY* work = frame->entries;
    const int count = frame->count;
    Store& store = TheStore();
    score::EntrySave shapes;
    auto stored = [&] {
        return !moves && store.Generation() == live->generation ? live->image
                                                                : store.Find(TAG_FRAME_CELL, cell.Key());
    };
    for (int i = 0; i < count; ++i)
        NormaliseNotes(work[i]);
    // The usual save keeps the cell's entries: each keeps its number, none moves in, none is dropped.
    const bool same = !moves && HoldsNumbersOf(stored(), work, count);
    std::vector<uint32_t> before;
    Renumbering r;
    if (!same) {
        before = CellNumbers(stored());
        r = Renumber(frame, cell, before, moves ? &origin : nullptr);
    }

    DeriveTiming(work, count, TupletsOf);

    for (const auto& [from, numbers] : r.movedFrom)
        RemoveFromCell(from, numbers);
    WriteCell(cell, work, count, stored());
    for (uint32_t n : before) {
        if (r.kept.count(n)) continue;
        auto links = ReadEntryRecord(n);
        if (links && links->owner && *links->owner == cell) EraseEntryRecord(n);
    }
    ChainCell(cell, work, count);
    if (moves) Live().Move(frame, cell);
    // Shapes attached to the entries that came in follow them to this staff and measure.
    shapes.Moved(cell.staff, cell.measure, r.movedIn);
    return true;
}

} // namespace

int StaffAtSlot(uint16_t staffList, int slot) {
    if (slot < 1 || slot > 32767) return 0;
    // Loads go slot by slot: the slot asked for is most often the one found last.
    static RecordCursor slots(TAG_STAFF_LIST_SLOT);
    const Store::Record* record = slots.Find({staffList, 0, slot - 1});
    const Bytes* image = record ? &record->second : nullptr;
    if (!image || image->size() < 2) return 0;
    int16_t staff;
    std::memcpy(&staff, image->data(), 2);
    return staff > 0 ? staff : 0;
}

bool MeasureExists(int measure) {
    // Measures 1..MeasureCount() are known to have one without a look.
    const Store& store = TheStore();
    if (measure >= 1 && measure <= store.MeasureCount()) return true;
    return measure >= 1 && store.Find(TAG_MEASURE_SPEC, {uint32_t(measure), 0, 0}) != nullptr;
}

size_t LiveFrameCount() {
    return Live().frames.size();
}

void ForgetFrames() {
    while (!Live().frames.empty())
        Live().Remove(Live().frames.begin());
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
    AddEndOfEditSweep([] { DropOrphanDetailsOfEdit(); });
    return true;
}();

bool IsDetailTag(EXTAG tag) {
    return tag != TAG_ENTRY_RECORD && TagInfoOf(tag).form == KeyForm::EntryDetail;
}

bool EntryHeld(uint32_t number) {
    auto links = ReadEntryRecord(number);
    return links && links->owner;
}

// Erases every detail record of the numbers (sorted, each once) whose entry no cell holds.
size_t DropDetailsOfUnheld(const std::vector<uint32_t>& numbers, const std::vector<EXTAG>& detailTags) {
    Store& store = TheStore();
    std::vector<std::pair<EXTAG, RecordKey>> orphans;
    for (uint32_t number : numbers) {
        if (EntryHeld(number)) continue;
        for (EXTAG tag : detailTags) {
            const auto& records = store.Records(tag);
            for (auto it = records.lower_bound({number, 0, INT32_MIN});
                 it != records.end() && it->first.major == number; ++it)
                orphans.emplace_back(tag, it->first);
        }
    }
    for (const auto& [tag, key] : orphans)
        store.Erase(tag, key);
    return orphans.size();
}

void SortUnique(std::vector<uint32_t>& numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}
} // namespace

size_t DropOrphanDetails() {
    Store& store = TheStore();
    std::vector<uint32_t> numbers;
    std::vector<EXTAG> detailTags;
    for (EXTAG tag : store.Tags()) {
        if (!IsDetailTag(tag)) continue;
        detailTags.push_back(tag);
        for (const auto& [key, bytes] : store.Records(tag))
            if (numbers.empty() || numbers.back() != key.major) numbers.push_back(key.major);
    }
    SortUnique(numbers);
    return DropDetailsOfUnheld(numbers, detailTags);
}

size_t DropOrphanDetailsOfEdit() {
    Store& store = TheStore();
    // The entries the open edits touched: their entry records, or details written for them.
    std::vector<uint32_t> numbers;
    std::vector<EXTAG> detailTags;
    auto touched = [&](EXTAG tag) {
        // The levels of the edit that ends, not those of a command's run around it.
        for (const RecordKey& key : store.TouchedKeys(tag, OutermostUndoLevel()))
            if (key.major && (numbers.empty() || numbers.back() != key.major)) numbers.push_back(key.major);
    };
    for (EXTAG tag : store.Tags())
        if (IsDetailTag(tag)) {
            detailTags.push_back(tag);
            touched(tag);
        }
    // Asked even when no entry record is left (every entry deleted).
    touched(TAG_ENTRY_RECORD);
    SortUnique(numbers);
    return DropDetailsOfUnheld(numbers, detailTags);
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
    static RecordCursor cells(TAG_FRAME_CELL);
    const host::Store::Record* record = cells.Find(cell.Key());
    cells.FetchNext();
    const host::Bytes* image = record ? &record->second : nullptr;
    static std::vector<uint32_t> places; // kept: a load allocates nothing for them
    places.clear();
    if (image) EntryPlaces(*image, places);
    int count = std::min(int(places.size()), kMaxFrameEntries);
    int capacity = std::max(count, 4);
    EXTGF2005a* frame = NewFrame();
    frame->hostStaffList = staffList;
    frame->hostLayer = layer;
    frame->staff = int16_t(staff);
    frame->measure = measure;
    frame->hostSlot = slot;
    frame->hostFlag = flag;
    frame->hostCapacity = int16_t(std::min(capacity, kMaxFrameEntries));
    frame->entries = NewArray(capacity);
    if (image) DecodeAt(*image, places.data(), count, frame->entries);
    frame->count = int16_t(count);
    Live().Add(frame, LiveFrame{cell, capacity, frame->entries, image, host::TheStore().Generation()});
    return frame;
}

extern "C" fxresult FX_SaveTGF(EXTGF2005a* frame, uint32_t) {
    HOST_KIT_CALL(FX_SaveTGF);
    return Save(frame) ? 1 : 0;
}

extern "C" EXTGF2005a* FX_FreeTGF(EXTGF2005a* frame, uint32_t) {
    HOST_KIT_CALL(FX_FreeTGF);
    auto it = Live().frames.find(frame);
    if (it == Live().frames.end()) return nullptr;
    Live().Remove(it);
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
        FreeArray(live->array, live->capacity);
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

// A chord the reduction may merge with the next: in one voice, outside tuplets and grace notes,
// sounding as written, without details of its own.
bool PlainChord(const EXENTRY& e) {
    constexpr uint32_t kKeeps = EF_V2LAUNCH | EF_GRACE | EF_TUPLET | EF_PLACEHOLDER | EF_ALLDETAILS;
    return (e.flags & EF_NOTE) && !(e.flags & kKeeps) && e.numNotes >= 1 && e.numNotes <= EXENTRY_MAX_NOTES &&
           e.duration > 0 && e.actdur == e.duration;
}

// b repeats a's chord in a's voice, every note of a tied to it.
bool TiedOn(const EXENTRY& a, const EXENTRY& b) {
    if (!PlainChord(a) || !PlainChord(b) || a.numNotes != b.numNotes ||
        (a.flags & EF_VOICE2) != (b.flags & EF_VOICE2))
        return false;
    for (int n = 0; n < a.numNotes; ++n)
        if (!(a.notes[n].flags & NF_TIESTART) || !(b.notes[n].flags & NF_TIEEND) ||
            a.notes[n].harmLev != b.notes[n].harmLev || a.notes[n].harmAlt != b.notes[n].harmAlt)
            return false;
    return true;
}

// The beat rule of a value written as one: crossing an inner beat it must last at least that beat
// (two beats at the middle of an even meter) and start on the half-beat grid there; a beat too
// short to halve has no grid.
bool CrossesBeatsWell(int32_t position, int32_t duration, const host::music::Meter& meter) {
    if (!meter.Valid()) return true;
    const int64_t beat = meter.beatDuration, end = int64_t(position) + duration;
    const bool even = meter.beats == 2 || meter.beats == 4 || meter.beats == 6 || meter.beats == 8;
    for (int k = 1; k < meter.beats; ++k) {
        const int64_t boundary = k * beat;
        if (!(position < boundary && boundary < end)) continue;
        const bool middle = even && k % 2 == 0;
        const int64_t unit = middle ? 2 * beat : beat, grid = middle ? 2 * (beat / 2) : beat / 2;
        if (duration < unit || (grid != 0 && position % grid != 0)) return false;
    }
    return true;
}

} // namespace

// The reduction: from the left, a plain rest and the plain rest right after it, or a chord and its
// tied repetition in the same voice (the second starting where the first ends), become one entry
// when their durations add up to one written value that the meter's beats allow there; the merged
// entry may merge again with the next. Voice-2 rests, tuplets, grace notes and entries with details
// stay as they are. 1, also when nothing was merged; 0 for a frame the host did not hand out.
extern "C" fxresult FX_ReduceEntries(EXTGF2005a* frame, uint32_t) {
    HOST_KIT_CALL(FX_ReduceEntries);
    if (!Find(frame)) return 0;
    const host::music::Meter meter = host::music::MeterOf(frame->staff, frame->measure);
    int i = 0;
    while (i + 1 < frame->count) {
        EXENTRY& a = frame->entries[i];
        const EXENTRY& b = frame->entries[i + 1];
        const int32_t sum = int32_t(a.duration) + b.duration;
        const bool rests = PlainRest(a) && PlainRest(b), tied = TiedOn(a, b);
        if ((rests || tied) && a.elldur + a.duration == b.elldur && WrittenValue(sum) &&
            CrossesBeatsWell(a.elldur, sum, meter)) {
            // The merged chord ties on where its repetition did.
            for (int n = 0; tied && n < a.numNotes; ++n)
                a.notes[n].flags = (a.notes[n].flags & ~NF_TIESTART) | (b.notes[n].flags & NF_TIESTART);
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
