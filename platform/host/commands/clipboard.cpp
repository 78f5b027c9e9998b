// The host's music clipboard.
#include "commands/clipboard.h"

#include <algorithm>
#include <map>
#include <vector>

#include "frames/entryframes.h"
#include "frames/framecell.h"
#include "music/keysignature.h"
#include "music/pitch.h"
#include "pdk_records_clefs.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::clipboard {
namespace {

// Records attached to one staff and measure ({staff, measure, inci}) that travel with its music.
constexpr EXTAG kStaffMeasureTags[] = {TAG_FRAMEHOLD};

// A record without its owner: the entry number, or the staff and measure, is supplied anew by
// Paste, and only the inci is kept from the old key.
struct Detail {
    EXTAG tag = 0;
    int32_t inci = 0;
    Bytes image;
};

// One layer of one staff and measure. details runs parallel to entries, so details[i] belongs to
// entries[i], and both must keep the same length and order.
struct ClipCell {
    int slot = 0, measure = 0, layer = 0; // offsets from the clip's first slot and measure
    int key = 0;                          // the key its notes are stored against
    std::vector<EXENTRY> entries;
    std::vector<std::vector<Detail>> details; // per entry
};

struct StaffMeasureRecord {
    int slot = 0, measure = 0; // offsets
    Detail record;
};

// slots and measures give the size of the copied region even where its cells are empty, since Copy
// stores only cells with entries.
struct Clip {
    int slots = 0, measures = 0;
    std::vector<ClipCell> cells;
    std::vector<StaffMeasureRecord> records;
};

// Numbering starts at 1, so that 0 can mean no clip, and a number is not given out again before
// Reset.
struct State {
    std::map<uint32_t, Clip> clips;
    uint32_t next = 1;
    uint32_t current = 0;
};

State& TheState() {
    static State state;
    return state;
}

// The staves (by slot) and measures of a region that the document has; empty when none.
struct Span {
    uint16_t list = 0;
    int firstSlot = 0, lastSlot = 0, firstMeasure = 0, lastMeasure = 0;
    // Both ends are inclusive, so a span with equal first and last holds one staff or measure.
    bool Empty() const { return lastSlot < firstSlot || lastMeasure < firstMeasure; }
};

// Steps up from a slot already known to hold a staff and stops at the first slot without one. The
// limit is the largest value a 16-bit slot can hold.
int LastSlot(uint16_t list, int from) {
    int s = from;
    while (s < 32767 && frames::StaffAtSlot(list, s + 1))
        ++s;
    return s;
}

// Only slots and measures of the region count, so a region starting in mid-measure still covers
// that whole measure. In a document of 4 staves and 10 measures, slots 0 to 6 and measures 3 to 99
// become slots 1 to 4 and measures 3 to 10.
Span SpanOf(const EREGION& region) {
    Span span;
    span.list = region.start.staffList;
    span.firstSlot = std::max<int>(region.start.slot, 1);
    span.firstMeasure = std::max<int>(region.start.measure, 1);
    if (!frames::StaffAtSlot(span.list, span.firstSlot) || !frames::MeasureExists(span.firstMeasure)) {
        // The first slot and measure are at least 1 by now, so zeros here make Empty true.
        span.lastSlot = span.lastMeasure = 0;
        return span;
    }
    span.lastSlot = std::min<int>(region.end.slot, LastSlot(span.list, span.firstSlot));
    span.lastMeasure = std::min<int>(region.end.measure, TheStore().MeasureCount());
    return span;
}

std::vector<EXTAG> EntryDetailTags() {
    std::vector<EXTAG> tags;
    // Goes through the tags the store reports and keeps those registered as entry details. Entries
    // themselves are left out because they travel in the cells.
    for (EXTAG tag : TheStore().Tags())
        if (tag != TAG_ENTRY && TagInfoOf(tag).form == KeyForm::EntryDetail) tags.push_back(tag);
    return tags;
}

std::vector<Detail> DetailsOf(uint32_t entry, const std::vector<EXTAG>& tags) {
    std::vector<Detail> details;
    const Store& store = TheStore();
    for (EXTAG tag : tags) {
        // The search gives the record after the key, so it starts at inci -1 to include inci 0,
        // and ends once the major key is another entry's.
        RecordKey key{entry, 0, -1};
        for (const Store::Record* r = store.After(tag, key); r && r->first.major == entry;
             r = store.After(tag, r->first))
            details.push_back({tag, r->first.inci, r->second});
    }
    return details;
}

// Takes the cell's entries away: the cell record and the entry records go now, the entries'
// details when the edit ends (as for entries a frame save drops).
void EmptyCell(const frames::CellKey& cell) {
    // The entry numbers come from the cell, so they are read before the cell is emptied below.
    for (uint32_t n : frames::CellNumbers(cell))
        frames::EraseEntryRecord(n);
    frames::WriteCell(cell, nullptr, 0);
}

void ClearSpan(const Span& span) {
    Store& store = TheStore();
    for (int slot = span.firstSlot; slot <= span.lastSlot; ++slot) {
        const int staff = frames::StaffAtSlot(span.list, slot);
        for (int m = span.firstMeasure; m <= span.lastMeasure; ++m) {
            for (int layer = 0; layer < frames::kMaxLayers; ++layer)
                EmptyCell({staff, m, layer});
            for (EXTAG tag : kStaffMeasureTags)
                while (const Store::Record* r = store.After(tag, {uint32_t(staff), uint32_t(m), -1})) {
                    // The search may run on into the next measure or staff, whose records must
                    // stay.
                    if (r->first.major != uint32_t(staff) || r->first.minor != uint32_t(m)) break;
                    // The loop searches again from the starting key after each erase, as the
                    // record it held is gone and cannot serve to step on from.
                    store.Erase(tag, r->first);
                }
        }
    }
}

} // namespace

// Reads the document without changing it. A region with staves and measures but no notes still
// gives a clip, and pasting that clip empties its destination.
uint32_t Copy(const EREGION& region) {
    const Span span = SpanOf(region);
    if (span.Empty()) return 0;
    const Store& store = TheStore();
    const std::vector<EXTAG> detailTags = EntryDetailTags();
    Clip clip;
    clip.slots = span.lastSlot - span.firstSlot + 1;
    clip.measures = span.lastMeasure - span.firstMeasure + 1;
    for (int slot = span.firstSlot; slot <= span.lastSlot; ++slot) {
        const int staff = frames::StaffAtSlot(span.list, slot);
        for (int m = span.firstMeasure; m <= span.lastMeasure; ++m) {
            for (int layer = 0; layer < frames::kMaxLayers; ++layer) {
                // The key is kept with the notes because they are stored relative to it; Paste
                // needs it to convert them to the key at the destination.
                ClipCell cell{
                    slot - span.firstSlot, m - span.firstMeasure, layer, music::storedKey(m, staff), {}, {}};
                cell.entries = frames::ReadCell({staff, m, layer});
                // An empty layer needs no cell of its own: Paste clears the whole destination
                // first, so what is missing in the clip ends up empty there.
                if (cell.entries.empty()) continue;
                for (const EXENTRY& e : cell.entries)
                    cell.details.push_back(DetailsOf(e.entryNumber, detailTags));
                clip.cells.push_back(std::move(cell));
            }
            for (EXTAG tag : kStaffMeasureTags)
                for (const Store::Record* r = store.After(tag, {uint32_t(staff), uint32_t(m), -1});
                     r && r->first.major == uint32_t(staff) && r->first.minor == uint32_t(m);
                     r = store.After(tag, r->first))
                    clip.records.push_back(
                        {slot - span.firstSlot, m - span.firstMeasure, {tag, r->first.inci, r->second}});
        }
    }
    State& s = TheState();
    const uint32_t number = s.next++;
    s.clips[number] = std::move(clip);
    return number;
}

// Both refusals come before ClearSpan, so a paste that returns false has left the document as it
// was.
bool Paste(uint32_t number, const EMUSICPOINT& destination) {
    State& s = TheState();
    auto it = s.clips.find(number);
    if (it == s.clips.end()) return false;
    const Clip& clip = it->second;
    EREGION target{destination, destination};
    // The end is inclusive: two slots pasted at slot 3 end at slot 4. The sum is made as an int
    // and capped before it is narrowed to 16 bits.
    target.end.slot = int16_t(std::min(32767, destination.slot + clip.slots - 1));
    target.end.measure = int16_t(std::min(32767, destination.measure + clip.measures - 1));
    const Span span = SpanOf(target);
    if (span.Empty()) return false;
    ClearSpan(span);
    Store& store = TheStore();
    // Read once and counted up across all cells, so no two pasted entries share a number: with 40
    // as the highest, they get 41, 42 and so on.
    uint32_t next = frames::HighestEntryNumber() + 1;
    for (const ClipCell& c : clip.cells) {
        const int slot = span.firstSlot + c.slot, m = span.firstMeasure + c.measure;
        // Skips what falls past the end of the document. With four measures pasted at measure 9 of
        // 10, the offsets 2 and 3 give 11 and 12 and are left out.
        if (slot > span.lastSlot || m > span.lastMeasure) continue;
        const frames::CellKey cell{frames::StaffAtSlot(span.list, slot), m, c.layer};
        // A copy is converted and renumbered, so the clip stays as it was taken and can be pasted
        // again elsewhere.
        std::vector<EXENTRY> entries = c.entries;
        const int key = music::storedKey(m, cell.staff);
        for (size_t i = 0; i < entries.size(); ++i) {
            // Pasted into another key, the music keeps its pitch.
            music::entryToKey(entries[i], c.key, key);
            // The new number must be set before the details are stored, since it is their major
            // key.
            entries[i].entryNumber = next++;
            for (const Detail& d : c.details[i])
                store.Put(d.tag, {entries[i].entryNumber, 0, d.inci}, d.image);
        }
        // Written only after the loop, when each entry has its new number and key.
        frames::WriteCell(cell, entries.data(), int(entries.size()));
        frames::ChainCell(cell, entries);
    }
    for (const StaffMeasureRecord& r : clip.records) {
        const int slot = span.firstSlot + r.slot, m = span.firstMeasure + r.measure;
        if (slot > span.lastSlot || m > span.lastMeasure) continue;
        const int staff = frames::StaffAtSlot(span.list, slot);
        // Keeps the inci but takes the destination's staff and measure. ClearSpan has removed the
        // old records, so none with another inci remain beside these.
        store.Put(r.record.tag, {uint32_t(staff), uint32_t(m), r.record.inci}, r.record.image);
    }
    return true;
}

bool Clear(const EREGION& region) {
    const Span span = SpanOf(region);
    if (span.Empty()) return false;
    ClearSpan(span);
    return true;
}

bool Dispose(uint32_t number) {
    State& s = TheState();
    // The host's Paste must not go on naming a clip that no longer exists.
    if (s.current == number) s.current = 0;
    return s.clips.erase(number) > 0;
}

void SetCurrent(uint32_t number) {
    State& s = TheState();
    // The former current clip is dropped, so repeated host copies do not pile up. Setting the same
    // number again keeps its clip, and setting 0 drops the current one without a successor.
    if (s.current != 0 && s.current != number) s.clips.erase(s.current);
    s.current = number;
}

uint32_t Current() {
    return TheState().current;
}

size_t ClipCount() {
    return TheState().clips.size();
}

// Numbering starts at 1 again as well, so a number kept from before the reset may come to name a
// different clip.
void Reset() {
    TheState() = State{};
}

} // namespace host::clipboard
