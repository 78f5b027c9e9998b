// Where the host keeps entries: one cell record per staff, measure and layer holding that layer's
// entries in time order, and one entry record ('eteE') per entry with its place and its links to the
// entries before and after it in the cell. Both live in the document store, so the journal rolls them
// back and the document file saves them like every other record.
//
// Cell record: tag 'dtGF', detail key {staff, measure, inci = layer 0..3}; absent = no entries. Its
// bytes are the entries one after another, each a 26-byte head (entry number u32, notated duration
// i16, horizontal offset i16, flags u32, second flags u16, note count i16, EDU position i32, played
// duration i32, the host's word u16, little-endian) followed by its notes (10 bytes each, as EXNOTE).
// A note count outside 0..12 is read as clamped into that range.
//
// Entry record: 'eteE' {entry number, 0}, 52 bytes (EDTEntry): +4 previous and +8 next entry number in
// the cell (0 at either end), +12 staff, +14 measure, +16 layer + 1 (0: the entry is in no cell).
#pragma once
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "frames/timing.h"
#include "pdk_records_frames.h"
#include "store/recordkey.h"
#include "store/store.h"

namespace host::frames {

constexpr EXTAG TAG_FRAME_CELL = MAKETAG('d', 't', 'G', 'F');
constexpr EXTAG TAG_ENTRY_RECORD = MAKETAG('e', 't', 'e', 'E');
constexpr int kMaxLayers = 4;
constexpr int kEntryHeadSize = 26;
constexpr int kEntryRecordSize = 52;

struct CellKey {
    int staff = 0, measure = 0, layer = 0;
    friend bool operator==(const CellKey&, const CellKey&) = default;
    RecordKey Key() const { return {uint32_t(staff), uint32_t(measure), layer}; }
};

// Finds records of one tag near the one it found last: a walk in key order (every cell of a score,
// the entries of a cell) steps to the next record instead of descending the store's tree for each.
// Its place holds while no record of the store changes; puts keep it (KeepAfterPut), erases do not.
class RecordCursor {
  public:
    explicit RecordCursor(EXTAG tag) : tag_(tag) {}
    const Store::Record* Find(const RecordKey& key) {
        // The usual step, inline: nothing changed and the key is the one found last or the next.
        if (store_ && store_->Generation() == generation_ && at_ != records_->end()) {
            if (at_->first == key) return &*at_;
            auto next = std::next(at_);
            if (next != records_->end() && next->first == key) {
                at_ = next;
                FetchAhead(*at_);
                return &*at_;
            }
        }
        return Seek(key);
    }
    void KeepAfterPut();
    // Asks the processor to fetch the record after the one found last, the one a walk in key order
    // wants next, while other work goes on.
    void FetchNext() const {
        // Only while its place holds: after a change the record found last may be gone.
        if (!store_ || store_->Generation() != generation_ || at_ == records_->end()) return;
        auto next = std::next(at_);
        if (next == records_->end()) return;
        const Bytes& bytes = next->second;
        for (size_t at = 0; at < bytes.size(); at += 64)
            __builtin_prefetch(bytes.data() + at);
    }

  private:
    const Store::Record* Seek(const RecordKey& key);
    // A store read or built in key order lies in memory in that order too: each record's node and
    // bytes come after those of the record before. The tree's links tell where the next record is
    // only once the one before is in, so a walk would wait on memory at every step; fetching the
    // memory some way past the record found brings in early the records a walk wants next. Each
    // step fetches from where the step before stopped, so the memory the walk crosses is fetched
    // once and whole. Where the records lie otherwise, it costs a few fetches a step and changes
    // nothing.
    void FetchAhead(const Store::Record& record) {
        constexpr uintptr_t kAhead = 32768, kLine = 64, kMostLines = 16;
        const uintptr_t from = reinterpret_cast<uintptr_t>(&record) + kAhead, to = from + 4 * kLine;
        // A step past what a few lines cover starts afresh.
        uintptr_t at = fetched_ < to && to - fetched_ <= kMostLines * kLine ? fetched_ : from;
        for (; at < to; at += kLine)
            __builtin_prefetch(reinterpret_cast<const void*>(at));
        fetched_ = at;
    }

    EXTAG tag_;
    const Store* store_ = nullptr; // the open document's, once known
    const Store::RecordMap* records_ = nullptr;
    Store::RecordMap::const_iterator at_;
    uint64_t generation_ = 0;
    uintptr_t fetched_ = 0; // where the last step's fetches ended
};

// The entries of a cell; empty when it has none. A truncated record yields the entries that are whole.
std::vector<EXENTRY> ReadCell(const CellKey& cell);
// Replaces the cell's record (removed when there are no entries).
void WriteCell(const CellKey& cell, const EXENTRY* entries, int count);
// The same, given the cell's record as it is now (null: none).
void WriteCell(const CellKey& cell, const EXENTRY* entries, int count, const std::vector<uint8_t>* stored);
// The entry numbers of a cell, in order.
std::vector<uint32_t> CellNumbers(const CellKey& cell);
std::vector<uint32_t> CellNumbers(const std::vector<uint8_t>* image);
// Whether the entries carry exactly the numbers of a cell image, in its order, each once and none 0.
bool HoldsNumbersOf(const std::vector<uint8_t>* image, const EXENTRY* entries, int count);

std::vector<uint8_t> EncodeEntries(const EXENTRY* entries, int count);
// Encodes into `out`, reusing its storage.
void EncodeInto(const EXENTRY* entries, int count, std::vector<uint8_t>& out);
std::vector<EXENTRY> DecodeEntries(const std::vector<uint8_t>& bytes);
// Where each whole entry of a cell image starts, in order (`places` reused); then the entries at the
// first `count` of those places into default-constructed entries at `out`. Once the places are
// known, no entry waits on the one before to be found.
void EntryPlaces(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& places);
void DecodeAt(const std::vector<uint8_t>& bytes, const uint32_t* places, int count, EXENTRY* out);

// The entry record's fields the host keeps.
struct EntryLinks {
    uint32_t prev = 0, next = 0;
    std::optional<CellKey> owner;
};
std::optional<EntryLinks> ReadEntryRecord(uint32_t number);
// The links and owner an entry record's image holds (a short image read as if padded with zeros).
EntryLinks LinksOf(const std::vector<uint8_t>& image);
// Writes the links and owner, keeping the record's other bytes; no write when nothing changes.
void WriteEntryRecord(uint32_t number, const EntryLinks& links);
void EraseEntryRecord(uint32_t number);
// The tuplets starting at an entry ('E\x03TP' {entry, inci 0..9}, +0 count, +2 unit, +4 reference count,
// +6 reference unit), in inci order; WriteTuplets replaces them with new records (other bytes 0).
constexpr EXTAG TAG_TUPLET = MAKETAG('E', '\x03', 'T', 'P');
constexpr int kMaxTupletsPerEntry = 10;
std::vector<TupletRatio> ReadTuplets(uint32_t number);
void WriteTuplets(uint32_t number, const std::vector<TupletRatio>& tuplets);

// Writes the entry records of a cell's entries: owned by the cell, linked in this order.
void ChainCell(const CellKey& cell, const std::vector<EXENTRY>& entries);
void ChainCell(const CellKey& cell, const EXENTRY* entries, int count);

} // namespace host::frames
