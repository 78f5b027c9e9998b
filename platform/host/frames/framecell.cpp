// Cell and entry records in the store.
#include "frames/framecell.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "pdk_records_entries.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::frames {

namespace {

template <typename T> T Get(const uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

int ClampNotes(int n) {
    return std::clamp(n, 0, EXENTRY_MAX_NOTES);
}

RecordKey EntryKey(uint32_t number) {
    return {number, 0, 0};
}

} // namespace

size_t EncodedSize(const EXENTRY* entries, int count) {
    size_t size = 0;
    for (int i = 0; i < count; ++i)
        size += kEntryHeadSize + size_t(ClampNotes(entries[i].numNotes)) * sizeof(EXNOTE);
    return size;
}

// The encoded head is the entry's first 16 bytes, then its position, played duration and the host's
// word (+136..+145); the notes follow as they lie in the entry. So each part is one copy.
constexpr size_t kHeadFront = offsetof(EXENTRY, notes);
constexpr size_t kHeadBack = sizeof(EXENTRY) - offsetof(EXENTRY, elldur);
static_assert(kHeadFront + kHeadBack == size_t(kEntryHeadSize));
static_assert(offsetof(EXENTRY, numNotes) + 2 == kHeadFront);

void EncodeInto(const EXENTRY* entries, int count, Bytes& out) {
    out.resize(EncodedSize(entries, count));
    uint8_t* p = out.data();
    for (int i = 0; i < count; ++i) {
        const EXENTRY& e = entries[i];
        const auto* raw = reinterpret_cast<const uint8_t*>(&e);
        const int16_t notes = int16_t(ClampNotes(e.numNotes));
        std::memcpy(p, raw, kHeadFront - 2);
        std::memcpy(p + kHeadFront - 2, &notes, 2);
        std::memcpy(p + kHeadFront, raw + offsetof(EXENTRY, elldur), kHeadBack);
        p += kEntryHeadSize;
        for (int k = 0; k < notes; ++k, p += sizeof(EXNOTE)) // copies of a fixed size are inlined
            std::memcpy(p, raw + kHeadFront + size_t(k) * sizeof(EXNOTE), sizeof(EXNOTE));
    }
}

namespace {
// Whether the entries encode to exactly `image`, found without encoding them.
bool EncodesAs(const Bytes& image, const EXENTRY* entries, int count) {
    const uint8_t* p = image.data();
    const uint8_t* const end = p + image.size();
    for (int i = 0; i < count; ++i) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&entries[i]);
        const int16_t notes = int16_t(ClampNotes(entries[i].numNotes));
        const size_t noteBytes = size_t(notes) * sizeof(EXNOTE);
        if (size_t(end - p) < kEntryHeadSize + noteBytes) return false;
        if (std::memcmp(p, raw, kHeadFront - 2) != 0 || std::memcmp(p + kHeadFront - 2, &notes, 2) != 0 ||
            std::memcmp(p + kHeadFront, raw + offsetof(EXENTRY, elldur), kHeadBack) != 0)
            return false;
        for (int k = 0; k < notes; ++k) // one fixed-size compare a note, inlined
            if (std::memcmp(p + kEntryHeadSize + size_t(k) * sizeof(EXNOTE),
                            raw + kHeadFront + size_t(k) * sizeof(EXNOTE), sizeof(EXNOTE)) != 0)
                return false;
        p += kEntryHeadSize + noteBytes;
    }
    return p == end;
}
} // namespace

std::vector<uint8_t> EncodeEntries(const EXENTRY* entries, int count) {
    std::vector<uint8_t> out;
    EncodeInto(entries, std::max(count, 0), out);
    return out;
}

namespace {
// Calls `each(head, notes)` for every whole entry of a cell image, in order.
template <typename Each> void ForEachEncoded(const Bytes& bytes, Each each) {
    size_t at = 0;
    while (at + kEntryHeadSize <= bytes.size()) {
        const uint8_t* p = bytes.data() + at;
        int notes = ClampNotes(Get<int16_t>(p + 14));
        size_t need = kEntryHeadSize + size_t(notes) * sizeof(EXNOTE);
        if (at + need > bytes.size()) break;
        each(p, notes);
        at += need;
    }
}
} // namespace

namespace {
// Writes the entry whose head is at `p` and holds `notes` notes into a default-constructed entry:
// the notes after the last are zero already.
void DecodeOne(const uint8_t* p, int notes, EXENTRY& e) {
    auto* raw = reinterpret_cast<uint8_t*>(&e);
    const int16_t clamped = int16_t(notes);
    std::memcpy(raw, p, kHeadFront - 2);
    std::memcpy(raw + kHeadFront - 2, &clamped, 2);
    std::memcpy(raw + offsetof(EXENTRY, elldur), p + kHeadFront, kHeadBack);
    for (int k = 0; k < notes; ++k)
        std::memcpy(raw + kHeadFront + size_t(k) * sizeof(EXNOTE),
                    p + kEntryHeadSize + size_t(k) * sizeof(EXNOTE), sizeof(EXNOTE));
}
} // namespace

void EntryPlaces(const Bytes& bytes, std::vector<uint32_t>& places) {
    places.clear();
    ForEachEncoded(bytes, [&](const uint8_t* p, int) { places.push_back(uint32_t(p - bytes.data())); });
}

void DecodeAt(const Bytes& bytes, const uint32_t* places, int count, EXENTRY* out) {
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = bytes.data() + places[i];
        DecodeOne(p, ClampNotes(Get<int16_t>(p + 14)), out[i]);
    }
}

std::vector<EXENTRY> DecodeEntries(const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> places;
    EntryPlaces(bytes, places);
    std::vector<EXENTRY> entries(places.size());
    DecodeAt(bytes, places.data(), int(places.size()), entries.data());
    return entries;
}

const Store::Record* RecordCursor::Seek(const RecordKey& key) {
    const Store& store = TheStore();
    const Store::RecordMap& records = store.Records(tag_);
    if (store_ != &store || store.Generation() != generation_ || &records != records_) {
        store_ = &store;
        records_ = &records;
        at_ = records.end();
    }
    generation_ = store.Generation();
    if (at_ != records.end() && at_->first != key) ++at_;
    if (at_ == records.end() || at_->first != key) at_ = records.find(key);
    if (at_ == records.end()) return nullptr;
    FetchAhead(*at_);
    return &*at_;
}

void RecordCursor::KeepAfterPut() {
    generation_ = TheStore().Generation();
}

std::vector<EXENTRY> ReadCell(const CellKey& cell) {
    const Bytes* image = TheStore().Find(TAG_FRAME_CELL, cell.Key());
    return image ? DecodeEntries(*image) : std::vector<EXENTRY>{};
}

void WriteCell(const CellKey& cell, const EXENTRY* entries, int count) {
    WriteCell(cell, entries, count, TheStore().Find(TAG_FRAME_CELL, cell.Key()));
}

void WriteCell(const CellKey& cell, const EXENTRY* entries, int count, const Bytes* stored) {
    Store& store = TheStore();
    if (count <= 0) {
        if (stored) store.Erase(TAG_FRAME_CELL, cell.Key());
        return;
    }
    // Most saves leave a cell as it was: compare first, and encode only for a change.
    if (stored && EncodesAs(*stored, entries, count)) return;
    store.Put(TAG_FRAME_CELL, cell.Key(), EncodeEntries(entries, count));
}

std::vector<uint32_t> CellNumbers(const CellKey& cell) {
    return CellNumbers(TheStore().Find(TAG_FRAME_CELL, cell.Key()));
}

std::vector<uint32_t> CellNumbers(const Bytes* image) {
    std::vector<uint32_t> numbers;
    if (image) ForEachEncoded(*image, [&](const uint8_t* p, int) { numbers.push_back(Get<uint32_t>(p)); });
    return numbers;
}

namespace {
// Calls `each(head)` for the entries of a cell image, placing each by the note counts of `entries`
// rather than by the image's entry before it, so that the reads need not wait on one another. False
// (having called it for some or none) when a note count or the image's end is not what the entries
// give; the image's own walk then decides.
template <typename Each> bool ForEachAlong(const Bytes& bytes, const EXENTRY* entries, int count, Each each) {
    const uint8_t* const p = bytes.data();
    const size_t size = bytes.size();
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        const int notes = ClampNotes(entries[i].numNotes);
        const size_t need = kEntryHeadSize + size_t(notes) * sizeof(EXNOTE);
        if (size - at < need || ClampNotes(Get<int16_t>(p + at + 14)) != notes) return false;
        each(p + at);
        at += need;
    }
    return at == size;
}
} // namespace

bool HoldsNumbersOf(const Bytes* image, const EXENTRY* entries, int count) {
    int at = 0;
    bool same = true, increasing = true;
    uint32_t last = 0;
    auto visit = [&](const uint8_t* p) {
        uint32_t n = Get<uint32_t>(p);
        same = same && at < count && entries[at].entryNumber == n && n != 0;
        increasing = increasing && n > last;
        last = n;
        ++at;
    };
    if (image && !ForEachAlong(*image, entries, count, visit)) {
        at = 0, same = true, increasing = true, last = 0;
        ForEachEncoded(*image, [&](const uint8_t* p, int) { visit(p); });
    }
    if (!same || at != count) return false;
    if (increasing) return true; // increasing numbers are distinct
    // A cell edited in place holds numbers out of order: sorting a copy shows whether any repeats.
    std::vector<uint32_t> numbers(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        numbers[size_t(i)] = entries[i].entryNumber;
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
}

EntryLinks LinksOf(const Bytes& image) {
    uint8_t r[kEntryRecordSize] = {};
    if (!image.empty()) std::memcpy(r, image.data(), std::min(image.size(), sizeof r));
    EntryLinks links;
    links.prev = Get<uint32_t>(r + 4);
    links.next = Get<uint32_t>(r + 8);
    uint16_t layer = Get<uint16_t>(r + 16);
    if (layer >= 1 && layer <= kMaxLayers)
        links.owner = CellKey{Get<uint16_t>(r + 12), Get<uint16_t>(r + 14), layer - 1};
    return links;
}

namespace {

// The bytes +4..+17 of an entry record as `links` sets them.
void LinkBytes(const EntryLinks& links, uint8_t (&out)[14]) {
    auto set16 = [&](size_t at, uint16_t v) { std::memcpy(out + (at - 4), &v, 2); };
    auto set32 = [&](size_t at, uint32_t v) { std::memcpy(out + (at - 4), &v, 4); };
    set32(4, links.prev);
    set32(8, links.next);
    set16(12, links.owner ? uint16_t(links.owner->staff) : 0);
    set16(14, links.owner ? uint16_t(links.owner->measure) : 0);
    set16(16, links.owner ? uint16_t(links.owner->layer + 1) : 0);
}

// Whether the record `old` holds these link bytes (+4..+17) already.
bool HoldsLinks(const Bytes* old, const uint8_t (&wanted)[14]) {
    if (!old || old->size() < size_t(kEntryRecordSize)) return false;
    // Three loads a side, inline: the check runs for every entry of every save.
    const uint8_t* have = old->data() + 4;
    return Get<uint64_t>(have) == Get<uint64_t>(wanted) &&
           Get<uint32_t>(have + 8) == Get<uint32_t>(wanted + 8) &&
           Get<uint16_t>(have + 12) == Get<uint16_t>(wanted + 12);
}

// Writes the links into the record `old` (null: none yet), keeping its other bytes; no write (and no
// allocation) when nothing changes. True when it wrote.
bool WriteLinks(uint32_t number, const Bytes* old, const uint8_t (&wanted)[14]) {
    if (HoldsLinks(old, wanted)) return false;
    Bytes image = old ? *old : Bytes{};
    if (image.size() < size_t(kEntryRecordSize)) image.resize(kEntryRecordSize, 0);
    std::memcpy(image.data() + 4, wanted, 14);
    TheStore().Put(TAG_ENTRY_RECORD, EntryKey(number), std::move(image));
    return true;
}

bool WriteLinks(uint32_t number, const Bytes* old, const EntryLinks& links) {
    uint8_t wanted[14];
    LinkBytes(links, wanted);
    return WriteLinks(number, old, wanted);
}
} // namespace

std::optional<EntryLinks> ReadEntryRecord(uint32_t number) {
    const Bytes* image = TheStore().Find(TAG_ENTRY_RECORD, EntryKey(number));
    if (!image) return std::nullopt;
    return LinksOf(*image);
}

void WriteEntryRecord(uint32_t number, const EntryLinks& links) {
    WriteLinks(number, TheStore().Find(TAG_ENTRY_RECORD, EntryKey(number)), links);
}

void ChainCell(const CellKey& cell, const std::vector<EXENTRY>& entries) {
    ChainCell(cell, entries.data(), int(entries.size()));
}

void ChainCell(const CellKey& cell, const EXENTRY* entries, int count) {
    static RecordCursor cursor(TAG_ENTRY_RECORD);
    // The owner's bytes are the same for every entry of the cell; only the neighbours change.
    EntryLinks owned;
    owned.owner = cell;
    uint8_t wanted[14];
    LinkBytes(owned, wanted);
    for (int i = 0; i < count; ++i) {
        const uint32_t number = entries[i].entryNumber;
        const uint32_t prev = i > 0 ? entries[i - 1].entryNumber : 0;
        const uint32_t next = i + 1 < count ? entries[i + 1].entryNumber : 0;
        std::memcpy(wanted, &prev, 4);
        std::memcpy(wanted + 4, &next, 4);
        const Store::Record* record = cursor.Find(EntryKey(number));
        if (WriteLinks(number, record ? &record->second : nullptr, wanted)) cursor.KeepAfterPut();
    }
    cursor.FetchNext();
}

std::vector<TupletRatio> ReadTuplets(uint32_t number) {
    std::vector<TupletRatio> ratios;
    if (number == 0) return ratios;
    const Store& store = TheStore();
    for (int inci = 0; inci < kMaxTupletsPerEntry; ++inci) {
        const Bytes* image = store.Find(TAG_TUPLET, {number, 0, inci});
        if (!image) break;
        EDTTuplet2005 t;
        std::memcpy(&t, image->data(), std::min(image->size(), sizeof t));
        ratios.push_back({t.symbolicNum, t.symbolicDur, t.refNum, t.refDur});
    }
    return ratios;
}

void WriteTuplets(uint32_t number, const std::vector<TupletRatio>& tuplets) {
    Store& store = TheStore();
    for (int inci = 0; inci < kMaxTupletsPerEntry; ++inci)
        store.Erase(TAG_TUPLET, {number, 0, inci});
    for (size_t i = 0; i < tuplets.size() && i < size_t(kMaxTupletsPerEntry); ++i) {
        EDTTuplet2005 t;
        t.symbolicNum = int16_t(tuplets[i].count);
        t.symbolicDur = int16_t(tuplets[i].unit);
        t.refNum = int16_t(tuplets[i].refCount);
        t.refDur = int16_t(tuplets[i].refUnit);
        Bytes image(sizeof t);
        std::memcpy(image.data(), &t, sizeof t);
        store.Put(TAG_TUPLET, {number, 0, int32_t(i)}, std::move(image));
    }
}

void EraseEntryRecord(uint32_t number) {
    TheStore().Erase(TAG_ENTRY_RECORD, EntryKey(number));
}

} // namespace host::frames
