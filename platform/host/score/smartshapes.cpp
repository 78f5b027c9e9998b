// Smart shapes' marks, and the ends of entry-attached shapes following their entries.
#include "score/smartshapes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

#include "store/store.h"

namespace host::score {

namespace {

// The entry-attached shapes by the entries their ends name, good while the store's generation is the
// one noted with it.
struct ShapesByEntry {
    bool built = false;
    uint64_t generation = 0;
    // Maps an entry number to shape numbers; a shape whose ends name two entries is listed under
    // both.
    std::unordered_map<uint32_t, std::vector<uint16_t>> shapes;
};

// Allocated once and never freed, so no destructor runs for it at exit.
ShapesByEntry& Index() {
    static auto* index = new ShapesByEntry();
    return *index;
}

bool IndexFresh() {
    const ShapesByEntry& index = Index();
    return index.built && index.generation == TheStore().Generation();
}

// The smaller of the two sizes bounds the copy: a longer record cannot overrun the struct, and a
// shorter one is not read past its end.
EDTSmartShapeNative ShapeOf(const Bytes& image) {
    EDTSmartShapeNative shape;
    std::memcpy(&shape, image.data(), std::min(image.size(), sizeof shape));
    return shape;
}

// Rebuilds from nothing by walking every smart-shape record, then notes the generation that
// IndexFresh compares against.
void BuildIndex() {
    ShapesByEntry& index = Index();
    index.shapes.clear();
    for (const auto& [key, image] : TheStore().Records(ot_smartshape)) {
        const EDTSmartShapeNative shape = ShapeOf(image);
        if (!shape.IsEntryBasedSmartShape()) continue;
        const uint32_t first = shape.termSeg1.endPt.position, last = shape.termSeg2.endPt.position;
        index.shapes[first].push_back(uint16_t(key.major));
        // A shape with both ends on one entry is listed once, so Moved does not visit it twice for
        // that entry.
        if (last != first) index.shapes[last].push_back(uint16_t(key.major));
    }
    index.built = true;
    index.generation = TheStore().Generation();
}

// The shape's marks in one measure: their incis (ascending) and whether each has a center shape.
struct MarksHere {
    std::vector<int32_t> incis;
    // Runs parallel to incis: centers[i] belongs to the mark at incis[i], and 0 means it has no
    // center shape.
    std::vector<uint16_t> centers;
};

// Returns copies of the keys and center numbers, so callers can change the mark records while
// walking the result.
MarksHere MarksIn(int measure, uint16_t shape) {
    MarksHere here;
    const auto& records = TheStore().Records(ot_smartshapemeasmark);
    // The smallest inci starts the search at the measure's first record, and the loop ends where
    // the major key changes, so other measures are not scanned.
    for (auto it = records.lower_bound({uint32_t(measure), 0, INT32_MIN});
         it != records.end() && it->first.major == uint32_t(measure); ++it) {
        EDTSmartShapeMeasMarkNative mark;
        std::memcpy(&mark, it->second.data(), std::min(it->second.size(), sizeof mark));
        if (mark.shapeNum != shape) continue;
        here.incis.push_back(it->first.inci);
        here.centers.push_back(mark.centerShapeNum);
    }
    return here;
}

// Starts from the record already stored, if there is one, so bytes other than the two fields set
// here survive. A new record starts as zeros, and a short one is padded before it is read as a
// struct.
void PutMark(int measure, int32_t inci, uint16_t shape, uint16_t center) {
    Store& store = TheStore();
    const RecordKey key{uint32_t(measure), 0, inci};
    EDTSmartShapeMeasMarkNative mark;
    Bytes image(sizeof mark, 0);
    if (const Bytes* old = store.Find(ot_smartshapemeasmark, key)) {
        image = *old;
        if (image.size() < sizeof mark) image.resize(sizeof mark, 0);
    }
    std::memcpy(&mark, image.data(), sizeof mark);
    mark.shapeNum = shape;
    mark.centerShapeNum = center;
    std::memcpy(image.data(), &mark, sizeof mark);
    store.Put(ot_smartshapemeasmark, key, std::move(image));
}

// Returns 0 when no number is free or it would not fit 16 bits. As 0 also means "no center shape"
// in a mark, callers can store the result directly.
uint16_t NewCenter(uint16_t shape) {
    Store& store = TheStore();
    const uint32_t center = store.FreeMinor(dt_centershape, shape);
    if (center == 0 || center > 0xFFFF) return 0;
    store.Put(dt_centershape, {shape, center, 0}, Bytes(sizeof(EDTCenterShapeNative), 0));
    return uint16_t(center);
}

void DropCenter(uint16_t shape, uint16_t center) {
    if (center) TheStore().Erase(dt_centershape, {shape, center, 0});
}

// Takes the next inci of the measure, so the new mark joins the list without replacing one of
// another shape.
void AddMark(int measure, uint16_t shape, bool center) {
    const int32_t inci = TheStore().NextInci(ot_smartshapemeasmark, uint32_t(measure), 0);
    PutMark(measure, inci, shape, center ? NewCenter(shape) : 0);
}

// Removes the shape's marks from the measure (the later incis move down) with their center shapes.
void DropMarks(int measure, uint16_t shape, const MarksHere& here) {
    // Runs backwards because each delete closes the gap. With marks at incis 0 and 2, deleting 0
    // first would move the other to 1, and the delete at 2 would then miss it or hit another
    // shape's mark.
    for (size_t i = here.incis.size(); i-- > 0;) {
        DropCenter(shape, here.centers[i]);
        TheStore().Delete(ot_smartshapemeasmark, {uint32_t(measure), 0, here.incis[i]});
    }
}

// Gives the shape's marks in the measure a center shape, or takes theirs away.
void SetCenters(int measure, uint16_t shape, const MarksHere& here, bool center) {
    for (size_t i = 0; i < here.incis.size(); ++i) {
        // Marks already in the wanted state are skipped, so an existing center shape is not
        // replaced and left without a mark naming it.
        if ((here.centers[i] != 0) == center) continue;
        if (center) {
            PutMark(measure, here.incis[i], shape, NewCenter(shape));
        } else {
            DropCenter(shape, here.centers[i]);
            PutMark(measure, here.incis[i], shape, 0);
        }
    }
}

// Orders the two end measures, so a shape whose second end lies before its first still gives a
// span with first <= last.
struct Span {
    int first = 0, last = 0;
    explicit Span(const EDTSmartShapeNative& s)
        : first(std::min(s.termSeg1.endPt.meas, s.termSeg2.endPt.meas)),
          last(std::max(s.termSeg1.endPt.meas, s.termSeg2.endPt.meas)) {}
    bool Holds(int m) const { return m >= first && m <= last; }
    bool End(int m) const { return m == first || m == last; }
};

// Carries the shape's marks from the span it had to the one it has (see smartshapes.h).
void Remark(uint16_t number, const EDTSmartShapeNative& was, const EDTSmartShapeNative& now) {
    const Span from(was), to(now);
    // A move to another staff within the same measures stops here, since marks depend on measures
    // only.
    if (from.first == to.first && from.last == to.last) return;
    bool marked = false;
    // Looks through the old span before anything is changed and stops at the first mark found.
    for (int m = from.first; m <= from.last && !marked; ++m)
        marked = !MarksIn(m, number).incis.empty();
    if (!marked) return;
    const bool slur = IsSlurType(now.shapeType);
    // Only the measures near the ends change roles: those of one span and not the other, and the ends.
    std::vector<int> measures;
    auto add = [&](int a, int b) {
        for (int m = a; m <= b; ++m)
            measures.push_back(m);
    };
    // For a non-slur going from 2-5 to 2-8, the ranges give 2 and 5 to 8: measure 5 gains a center
    // shape, 6 and 7 gain marks with one, and 8 gains a plain mark. Measures 3 and 4 are not
    // visited, as their role is unchanged.
    add(std::min(from.first, to.first), std::max(from.first, to.first));
    add(std::min(from.last, to.last), std::max(from.last, to.last));
    std::sort(measures.begin(), measures.end());
    // The two ranges can overlap in a short span, and std::unique removes only neighbouring
    // duplicates, hence the sort before it.
    measures.erase(std::unique(measures.begin(), measures.end()), measures.end());
    for (int m : measures) {
        const MarksHere here = MarksIn(m, number);
        if (!to.Holds(m)) {
            DropMarks(m, number, here);
        } else if (!from.Holds(m)) {
            // A mark already present in a newly spanned measure is left as it is instead of being
            // doubled.
            if (here.incis.empty()) AddMark(m, number, !slur && !to.End(m));
        } else if (to.End(m)) {
            SetCenters(m, number, here, false);
        } else if (from.End(m) && !slur) {
            SetCenters(m, number, here, true);
        }
    }
}

} // namespace

// A non-slur from 3 to 6 gets plain marks in 3 and 6 and center shapes in 4 and 5; a shape within
// one measure gets a single plain mark.
std::vector<ShapeMark> StandardMarks(const EDTSmartShapeNative& shape) {
    std::vector<ShapeMark> marks;
    const int first = shape.termSeg1.endPt.meas, last = shape.termSeg2.endPt.meas;
    const bool slur = IsSlurType(shape.shapeType);
    for (int m = first; m <= last; ++m)
        marks.push_back({m, !slur && m != first && m != last});
    return marks;
}

// Freshness is sampled here because the save's own writes may advance the generation, after which
// IndexFresh could no longer tell.
EntrySave::EntrySave() : fresh_(IndexFresh()) {}

// Notes the current generation again, so an index that was good at the start stays usable for the
// next save. This relies on nothing else changing which entries the shapes name while the object
// lives.
EntrySave::~EntrySave() {
    if (fresh_) Index().generation = TheStore().Generation();
}

// Works in two passes: the first gathers each affected shape before and after the move, the second
// writes it and moves its marks. A shape with both ends among the entries is therefore written
// once, and Remark sees the whole change of span.
void EntrySave::Moved(int staff, int measure, const std::vector<uint32_t>& numbers) {
    if (numbers.empty() || TheStore().Records(ot_smartshape).empty()) return;
    // fresh_ vouches for the index even when this save's earlier writes have moved the generation
    // on.
    if (!fresh_ && !IndexFresh()) BuildIndex();
    Store& store = TheStore();
    // Each shape as it was before this save and as it is after.
    std::map<uint16_t, std::pair<EDTSmartShapeNative, EDTSmartShapeNative>> changed;
    for (uint32_t entry : numbers) {
        const auto found = Index().shapes.find(entry);
        if (found == Index().shapes.end()) continue;
        for (uint16_t number : found->second) {
            auto at = changed.find(number);
            if (at == changed.end()) {
                const Bytes* image = store.Find(ot_smartshape, {number, 0, 0});
                if (!image) continue;
                const EDTSmartShapeNative shape = ShapeOf(*image);
                at = changed.emplace(number, std::pair{shape, shape}).first;
            }
            // A reference into the map, so a second entry of the same shape builds on the end
            // already moved.
            EDTSmartShapeNative& now = at->second.second;
            if (!now.IsEntryBasedSmartShape()) continue;
            // The ends are packed members: each is changed as a copy and put back.
            const auto follow = [&](SSTERMSEG end) {
                // Only an end naming this entry moves; the other keeps its staff and measure
                // unless its own entry is in the list too.
                if (end.endPt.position == entry) {
                    end.endPt.inst = int16_t(staff);
                    end.endPt.meas = int16_t(measure);
                }
                return end;
            };
            now.termSeg1 = follow(now.termSeg1);
            now.termSeg2 = follow(now.termSeg2);
        }
    }
    for (const auto& [number, shapes] : changed) {
        const auto& [was, now] = shapes;
        // An end already at this staff and measure leaves both copies equal, so neither the record
        // nor its marks are touched.
        if (std::memcmp(&was, &now, sizeof was) == 0) continue;
        Bytes image = *store.Find(ot_smartshape, {number, 0, 0});
        // Pads a short record to the struct's size; bytes beyond the struct in a longer one are
        // kept.
        if (image.size() < sizeof now) image.resize(sizeof now, 0);
        std::memcpy(image.data(), &now, sizeof now);
        store.Put(ot_smartshape, {number, 0, 0}, std::move(image));
        Remark(number, was, now);
    }
    // The shapes' ends name the same entries as before: the index still holds.
    Index().generation = store.Generation();
    // Lets the destructor renew the generation too, even if the index was stale when the save
    // began.
    fresh_ = true;
}

} // namespace host::score
