// Cell and entry records in the store.
#include "frames/framecell.h"

#include <algorithm>
#include <cstring>

#include "pdk_records_entries.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::frames {

namespace {

template <typename T> void Put(std::vector<uint8_t>& out, T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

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

std::vector<uint8_t> EncodeEntries(const EXENTRY* entries, int count) {
    std::vector<uint8_t> out;
    out.reserve(size_t(std::max(count, 0)) * (kEntryHeadSize + 2 * sizeof(EXNOTE)));
    for (int i = 0; i < count; ++i) {
        const EXENTRY& e = entries[i];
        int notes = ClampNotes(e.numNotes);
        Put<uint32_t>(out, e.entryNumber);
        Put<int16_t>(out, e.duration);
        Put<int16_t>(out, e.posi);
        Put<uint32_t>(out, e.flags);
        Put<uint16_t>(out, e.flags2);
        Put<int16_t>(out, int16_t(notes));
        Put<int32_t>(out, e.elldur);
        Put<int32_t>(out, e.actdur);
        Put<uint16_t>(out, e.hostReserved);
        for (int k = 0; k < notes; ++k) {
            EXNOTE n = e.notes[k];
            Put<int16_t>(out, n.harmLev);
            Put<int16_t>(out, n.harmAlt);
            Put<uint16_t>(out, n.noteID);
            Put<uint32_t>(out, n.flags);
        }
    }
    return out;
}

std::vector<EXENTRY> DecodeEntries(const std::vector<uint8_t>& bytes) {
    std::vector<EXENTRY> entries;
    size_t at = 0;
    while (at + kEntryHeadSize <= bytes.size()) {
        const uint8_t* p = bytes.data() + at;
        EXENTRY e;
        e.entryNumber = Get<uint32_t>(p);
        e.duration = Get<int16_t>(p + 4);
        e.posi = Get<int16_t>(p + 6);
        e.flags = Get<uint32_t>(p + 8);
        e.flags2 = Get<uint16_t>(p + 12);
        int notes = ClampNotes(Get<int16_t>(p + 14));
        e.elldur = Get<int32_t>(p + 16);
        e.actdur = Get<int32_t>(p + 20);
        e.hostReserved = Get<uint16_t>(p + 24);
        size_t need = kEntryHeadSize + size_t(notes) * sizeof(EXNOTE);
        if (at + need > bytes.size()) break;
        e.numNotes = int16_t(notes);
        const uint8_t* q = p + kEntryHeadSize;
        for (int k = 0; k < notes; ++k, q += sizeof(EXNOTE)) {
            EXNOTE n;
            n.harmLev = Get<int16_t>(q);
            n.harmAlt = Get<int16_t>(q + 2);
            n.noteID = Get<uint16_t>(q + 4);
            n.flags = Get<uint32_t>(q + 6);
            e.notes[k] = n;
        }
        entries.push_back(e);
        at += need;
    }
    return entries;
}

std::vector<EXENTRY> ReadCell(const CellKey& cell) {
    const Bytes* image = TheStore().Find(TAG_FRAME_CELL, cell.Key());
    return image ? DecodeEntries(*image) : std::vector<EXENTRY>{};
}

void WriteCell(const CellKey& cell, const EXENTRY* entries, int count) {
    Store& store = TheStore();
    if (count <= 0) {
        store.Erase(TAG_FRAME_CELL, cell.Key());
        return;
    }
    Bytes image = EncodeEntries(entries, count);
    const Bytes* old = store.Find(TAG_FRAME_CELL, cell.Key());
    if (old && *old == image) return;
    store.Put(TAG_FRAME_CELL, cell.Key(), std::move(image));
}

std::vector<uint32_t> CellNumbers(const CellKey& cell) {
    std::vector<uint32_t> numbers;
    const Bytes* image = TheStore().Find(TAG_FRAME_CELL, cell.Key());
    if (!image) return numbers;
    for (const EXENTRY& e : DecodeEntries(*image))
        numbers.push_back(uint32_t(e.entryNumber));
    return numbers;
}

std::optional<EntryLinks> ReadEntryRecord(uint32_t number) {
    const Bytes* image = TheStore().Find(TAG_ENTRY_RECORD, EntryKey(number));
    if (!image) return std::nullopt;
    Bytes r = *image;
    r.resize(kEntryRecordSize, 0);
    EntryLinks links;
    links.prev = Get<uint32_t>(r.data() + 4);
    links.next = Get<uint32_t>(r.data() + 8);
    uint16_t layer = Get<uint16_t>(r.data() + 16);
    if (layer >= 1 && layer <= kMaxLayers)
        links.owner = CellKey{Get<uint16_t>(r.data() + 12), Get<uint16_t>(r.data() + 14), layer - 1};
    return links;
}

void WriteEntryRecord(uint32_t number, const EntryLinks& links) {
    Store& store = TheStore();
    const Bytes* old = store.Find(TAG_ENTRY_RECORD, EntryKey(number));
    Bytes image = old ? *old : Bytes{};
    if (image.size() < size_t(kEntryRecordSize)) image.resize(kEntryRecordSize, 0);
    auto set16 = [&](size_t at, uint16_t v) { std::memcpy(image.data() + at, &v, 2); };
    auto set32 = [&](size_t at, uint32_t v) { std::memcpy(image.data() + at, &v, 4); };
    set32(4, links.prev);
    set32(8, links.next);
    set16(12, links.owner ? uint16_t(links.owner->staff) : 0);
    set16(14, links.owner ? uint16_t(links.owner->measure) : 0);
    set16(16, links.owner ? uint16_t(links.owner->layer + 1) : 0);
    if (old && *old == image) return;
    store.Put(TAG_ENTRY_RECORD, EntryKey(number), std::move(image));
}

void ChainCell(const CellKey& cell, const std::vector<EXENTRY>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        EntryLinks links;
        links.prev = i > 0 ? entries[i - 1].entryNumber : 0;
        links.next = i + 1 < entries.size() ? entries[i + 1].entryNumber : 0;
        links.owner = cell;
        WriteEntryRecord(entries[i].entryNumber, links);
    }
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
