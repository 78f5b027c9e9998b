// The entry-record invariants.
#include "frames/frameinvariants.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "frames/framecell.h"
#include "store/tagregistry.h"

namespace host::frames {

namespace {

// Walks the frame cells once, checking each cell's own bytes and matching its entry numbers
// against an index of the entry records, where it marks the cell that holds each entry. The marks
// are complete only when that walk ends, so the searches for entry records and entry details that
// no cell holds have to come after it. Problems gather as lines of text in the order they are
// found, and a limit can end the checks early, which is how a single first fault is obtained.
std::string Number(uint32_t n) {
    return std::to_string(n);
}

// Gives the key twice, as stored and as it is read for a cell: {3, 12, 1} is staff 3, measure 12,
// layer 1.
std::string CellName(const RecordKey& key) {
    return TagText(TAG_FRAME_CELL) + " {cmper1 " + Number(key.major) + ", cmper2 " + Number(key.minor) +
           ", inci " + std::to_string(key.inci) + "} (staff " + Number(key.major) + " measure " +
           Number(key.minor) + " layer " + std::to_string(key.inci) + ")";
}

// Parts of the key that are zero are left out, so {42, 0, 0} reads as entry 42 alone.
std::string EntryRecordName(const RecordKey& key) {
    std::string name = TagText(TAG_ENTRY_RECORD) + " {entry " + Number(key.major);
    if (key.minor != 0) name += ", cmper2 " + Number(key.minor);
    if (key.inci != 0) name += ", inci " + std::to_string(key.inci);
    return name + "}";
}

std::string Owner(const std::optional<CellKey>& c) {
    if (!c) return "no cell";
    return "staff " + std::to_string(c->staff) + " measure " + std::to_string(c->measure) + " layer " +
           std::to_string(c->layer);
}

// The entry records ({number, 0, 0}) in number order, with what the walk of the cells learned of
// each: which cell holds it. A walk in number order finds each record in a step or two.
class EntryIndex {
  public:
    // Relies on the map running in key order, since Find searches numbers_ by halves. The images
    // are pointers into the map, so the store must not change while the index is in use.
    explicit EntryIndex(const Store::RecordMap& records) {
        numbers_.reserve(records.size());
        images_.reserve(records.size());
        for (const auto& [key, image] : records)
            if (key.minor == 0 && key.inci == 0) {
                numbers_.push_back(key.major);
                images_.push_back(&image);
            }
        holders_.assign(numbers_.size(), nullptr);
    }
    // The record's place, or npos.
    size_t Find(uint32_t n) {
        // at_ remembers the last hit. With records 10, 11 and 15 and the last hit on 11, asking
        // for 11 or 15 is answered here, while 10 needs the binary search. A miss leaves at_ where
        // it was.
        if (at_ < numbers_.size() && numbers_[at_] == n) return at_;
        if (at_ + 1 < numbers_.size() && numbers_[at_ + 1] == n) return ++at_;
        const auto it = std::lower_bound(numbers_.begin(), numbers_.end(), n);
        if (it == numbers_.end() || *it != n) return npos;
        return at_ = size_t(it - numbers_.begin());
    }
    const Bytes& Image(size_t place) const { return *images_[place]; }
    // The key of the cell found holding it, null before.
    const RecordKey*& Holder(size_t place) { return holders_[place]; }
    static constexpr size_t npos = size_t(-1);

  private:
    std::vector<uint32_t> numbers_;
    std::vector<const Bytes*> images_;
    std::vector<const RecordKey*> holders_;
    size_t at_ = 0;
};

} // namespace

std::vector<std::string> CheckFrameInvariants(const Store& store, bool details, size_t most) {
    std::vector<std::string> problems;
    // Tested after a group of checks rather than after each added line, so the list may end up
    // longer than `most`.
    const auto full = [&] { return most != 0 && problems.size() >= most; };
    EntryIndex index(store.Records(TAG_ENTRY_RECORD));
    // Entries held by a cell that have no entry record: none in a sound store.
    std::unordered_map<uint32_t, RecordKey> unrecorded;
    // Byte offsets of the entries in the current cell; one vector serves all cells to spare
    // allocations.
    std::vector<uint32_t> places;
    for (const Store::Record& cellRecord : store.Records(TAG_FRAME_CELL)) {
        // Named, not bound: the lambdas below take them.
        const RecordKey& key = cellRecord.first;
        const Bytes& bytes = cellRecord.second;
        const auto add = [&](const std::string& what) { problems.push_back(CellName(key) + ": " + what); };
        if (key.inci < 0 || key.inci >= kMaxLayers) add("layer out of range (0 to 3)");
        EntryPlaces(bytes, places);
        size_t end = 0;
        for (uint32_t at : places) {
            int16_t notes = 0;
            // Copied out rather than read through a cast, because an offset in a byte buffer need
            // not be aligned for the type.
            std::memcpy(&notes, bytes.data() + at + 14, 2);
            if (notes < 0 || notes > EXENTRY_MAX_NOTES)
                add("an entry's note count " + std::to_string(notes) + " out of range (0 to 12)");
            // A note takes 10 bytes after the entry head, so two notes end 20 bytes past it. The
            // count is clamped so that a bad one, already reported, cannot throw the end far off:
            // -3 counts as 0. After the loop, `end` belongs to the last entry.
            end = at + size_t(kEntryHeadSize) + size_t(std::clamp<int>(notes, 0, EXENTRY_MAX_NOTES)) * 10;
        }
        // Without any entry `end` is still 0, so all bytes of the record count as left over. A
        // record of no bytes passes here and is caught by the next check.
        if (end != bytes.size())
            add("cell record not whole (" + std::to_string(bytes.size() - end) +
                (bytes.size() - end == 1 ? " byte" : " bytes") + " after its last whole entry)");
        if (places.empty()) add("empty cell record kept");
        if (full()) return problems;
        const CellKey owner{int(key.major), int(key.minor), key.inci};
        const auto numberAt = [&](size_t i) {
            uint32_t n = 0;
            std::memcpy(&n, bytes.data() + places[i], 4);
            return n;
        };
        for (size_t i = 0; i < places.size(); ++i) {
            const uint32_t n = numberAt(i);
            // Zero cannot be looked up as an entry, so the problem gives the entry's place in the
            // cell, counted from 1.
            if (n == 0) {
                add("entry " + std::to_string(i + 1) + " of the cell without a number");
                if (full()) return problems;
                continue;
            }
            const size_t place = index.Find(n);
            if (place == EntryIndex::npos) {
                // The first cell to hold the number is remembered. A second one finds it already
                // there and is reported as a double holder instead of as another missing record.
                const auto [other, fresh] = unrecorded.emplace(n, key);
                add(fresh ? "entry " + Number(n) + " has no entry record"
                          : "entry " + Number(n) + " held by two cells (also by " + CellName(other->second) +
                                ")");
                if (full()) return problems;
                continue;
            }
            const RecordKey*& holder = index.Holder(place);
            // The first holder stays in place, and the record's links are compared with that cell
            // alone; a third cell would also be reported against the first.
            if (holder) {
                add("entry " + Number(n) + " held by two cells (also by " + CellName(*holder) + ")");
                if (full()) return problems;
                continue;
            }
            holder = &key;
            const EntryLinks links = LinksOf(index.Image(place));
            const std::string record = EntryRecordName({n, 0, 0});
            // A record that names no owner at all counts as a mismatch too.
            if (!links.owner || !(*links.owner == owner))
                problems.push_back(record + ": entry " + Number(n) + " record names another cell (" +
                                   Owner(links.owner) + ") than the " + CellName(key) + " that holds it");
            // The ends of the chain are 0. In a cell holding 7, 9 and 12, the record of 7 must
            // link to 0 and 9, that of 9 to 7 and 12, and that of 12 to 9 and 0.
            const uint32_t prev = i > 0 ? numberAt(i - 1) : 0;
            const uint32_t next = i + 1 < places.size() ? numberAt(i + 1) : 0;
            if (links.prev != prev || links.next != next)
                problems.push_back(record + ": entry " + Number(n) + " chained out of order (previous " +
                                   Number(links.prev) + ", next " + Number(links.next) + "; its cell gives " +
                                   Number(prev) + " and " + Number(next) + ")");
            if (full()) return problems;
        }
    }
    // Whether a cell holds the entry of that number.
    const auto held = [&](uint32_t n) {
        // A number without an entry record still counts as held if a cell has it, so its details
        // are not reported on top of the missing record.
        const size_t place = index.Find(n);
        return place != EntryIndex::npos ? index.Holder(place) != nullptr : unrecorded.count(n) > 0;
    };
    for (const auto& [key, bytes] : store.Records(TAG_ENTRY_RECORD))
        if (!held(key.major)) {
            problems.push_back(EntryRecordName(key) + ": entry record " + Number(key.major) + " in no cell");
            if (full()) return problems;
        }
    if (!details) return problems;
    for (EXTAG tag : store.Tags()) {
        // Entry records were dealt with above; of the other tags, only those keyed by an entry
        // number can be tested with held().
        if (tag == TAG_ENTRY_RECORD || TagInfoOf(tag).form != KeyForm::EntryDetail) continue;
        for (const auto& [key, bytes] : store.Records(tag))
            if (!held(key.major)) {
                problems.push_back(TagText(tag) + " {entry " + Number(key.major) + ", inci " +
                                   std::to_string(key.inci) + "}: " + TagText(tag) + " detail of entry " +
                                   Number(key.major) + " that no cell holds");
                if (full()) return problems;
            }
    }
    return problems;
}

std::vector<std::string> CheckFrameInvariants(bool details) {
    return CheckFrameInvariants(TheStore(), details);
}

std::optional<std::string> FirstFrameFault(const Store& store) {
    // A limit of 1 stops the walk early, but more than one line can come back, hence the front one
    // is taken.
    std::vector<std::string> problems = CheckFrameInvariants(store, true, 1);
    if (problems.empty()) return std::nullopt;
    return std::move(problems.front());
}

} // namespace host::frames
