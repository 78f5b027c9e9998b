// The smart-shape list and the free functions on shape records and their marks.
#include "smartshapes.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "edtsmartshape.h"
#include "entryframes.h"
#include "findlastitem.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "musicpoints.h"
#include "recordhelpers.h"
#include "staffpositions.h"

// Keeps a list of smart shapes copied from the host and answers lookups and edits on it, beside
// free functions that work on the host's records directly. LoadAll fills the list from the measure
// marks of a range and sets the cursor from which LoadRest goes on through the later shapes. The
// lookups read the copies and so see the state of the last load, while an edit such as SetHairpins
// changes a copy and saves it under its number. A new shape needs its record created before its
// marks, because the marks carry the number the host gives back.
TSmartShapes SmS;

namespace {

bool IsSlur(int type) {
    return type == 0 || type == 1;
}
// Adds types 15 and 16 to those of IsSlur. GetNetSlurs counts all four, while the functions that
// unfreeze or delete slurs act on 0 and 1 only.
bool IsAnySlur(int type) {
    return IsSlur(type) || type == 15 || type == 16;
}
bool IsHairpin(int type) {
    return type == 2 || type == 3;
}
bool IsGliss(int type) {
    return type == 25 || type == 26;
}
// The type UnfreezeNoteAttachedSlurs gives a slur of type 0 or 1; IsSlur no longer matches it
// afterwards, but IsAnySlur does.
constexpr int kAutomaticSlur = 15;
// A staff no score has: the hairpin is moved out of sight.
constexpr int16_t kNoStaff = 32000;

// Both bounds are inclusive, and a range with first above last holds nothing.
bool Between(int v, int first, int last) {
    return v >= first && v <= last;
}

// The cast is unchecked. It relies on the list holding nothing but the TSmartShape objects that
// LoadAll and LoadSmS push.
TSmartShape* ShapeAt(std::vector<TExpression*>& items, size_t i) {
    return static_cast<TSmartShape*>(items[i]);
}

// Visits the marks of a measure from index 0; `visit` answers whether it deleted the mark (the next
// one then moves into its index). A delete the host refuses moves on, so the walk always ends.
template <typename Visit> void WalkMarks(int measure, Visit visit) {
    EDTSmartShapeMeasMark mark;
    // The index moves on only when nothing was deleted, since advancing after a deletion would
    // step over the mark that moved up. The test for index >= 0 ends the walk if the short wraps.
    for (short index = 0; index >= 0 && mark.Load(static_cast<short>(measure), index);)
        if (!visit(mark, index)) ++index;
}

} // namespace

TSmartShapes::TSmartShapes() = default;
TSmartShapes::~TSmartShapes() = default;

// Probes measure by measure for the first mark, then follows the marks after it in the host's
// order. A shape counts as in range when one of its marks is, so a shape that starts before `from`
// is listed as well if it is marked inside.
void TSmartShapes::LoadAll(int from, int to) {
    // From here on an open end is the largest int, and that value, not 0, is what toMeasure keeps.
    if (to == 0) to = 0x7FFFFFFF;
    fromMeasure = from;
    toMeasure = to;
    Clear();
    // Marks are keyed by a 16-bit measure: the scan ends there even without an upper bound.
    int last = std::min(to, 0xFFFF);
    EDTSmartShapeMeasMarkNative mark;
    int m = std::max(from, 0);
    while (m <= last && !fx_loadother(ot_smartshapemeasmark, m, 0, &mark, sizeof mark))
        ++m;
    // Without any mark in the range the list stays empty and the cursor keeps its earlier value.
    if (m > last) return;
    // The list starts empty and only this walk fills it: the shapes tried so far say whether a
    // mark's shape is listed, without a search of the list for every mark.
    std::unordered_set<int> tried;
    const auto load = [&](int shape) {
        // A shape marked in measures 3, 4 and 5 comes by three times and is loaded once. A number
        // that fails to load is remembered too, so the host is not asked for it again.
        if (!tried.insert(shape).second) return;
        EDTOldSmartShape rec;
        if (fx_loadsmartshape(shape, rec)) items.push_back(new TSmartShape(shape, rec));
    };
    int largest = mark.shapeNum;
    load(largest);
    int cmper = m, inci = 0;
    // The first mark was handled above; this goes on from its measure and inci. The test on cmper
    // comes after the call because only the call tells which measure the next mark belongs to.
    while (fx_nextother(ot_smartshapemeasmark, cmper, inci, &mark, sizeof mark) && cmper <= to) {
        int shape = mark.shapeNum;
        // Numbers whose record does not load count here too, so the search for the last shape
        // starts from the highest number marked in the range.
        largest = std::max(largest, shape);
        load(shape);
    }
    DetermineMaxID(largest);
}

// A full reload: shapes that LoadSmS or LoadRest added from outside the range are dropped from the
// list.
void TSmartShapes::Update(int from, int to) {
    LoadAll(from, to);
}

void TSmartShapes::LoadSmS(int shape) {
    for (size_t i = 0; i < items.size(); ++i)
        if (ShapeAt(items, i)->number == shape) return;
    EDTOldSmartShape rec;
    if (!fx_loadsmartshape(shape, rec)) return;
    items.push_back(new TSmartShape(shape, rec));
}

// Sets the point LoadRest continues from; the number is narrowed to 16 bits.
int TSmartShapes::DetermineMaxID(int shape) {
    cursorShape = static_cast<uint16_t>(FindLastItem(ot_smartshape, sizeofsmartshape, 30, nullptr, shape));
    cursorIndex = 0;
    return cursorShape;
}

int TSmartShapes::LoadRest() {
    int appended = 0;
    int number = cursorShape;
    EDTOldSmartShape rec;
    // The cursor moves past every shape visited, including those already listed, so a second call
    // takes up where this one stopped. LoadSmS refuses duplicates silently, which is why growth of
    // the list decides what is counted.
    while (fx_nextsmartshape(number, rec)) {
        size_t before = items.size();
        LoadSmS(number);
        if (items.size() > before) ++appended;
        cursorShape = static_cast<uint16_t>(number);
    }
    return appended;
}

// Only the staves and measures of the two ends are compared; a shape moved within its measure
// still passes and its new record is taken over. On false the item keeps its old copy.
bool TSmartShapes::VerifyOne(int, TSmartShape& item) {
    EDTOldSmartShape rec;
    if (!fx_loadsmartshape(item.number, rec)) return false;
    int startMeasure = rec.termSeg1.endPt.meas, startStaff = rec.termSeg1.endPt.inst;
    int endMeasure = rec.termSeg2.endPt.meas, endStaff = rec.termSeg2.endPt.inst;
    if (startMeasure != item.StartMeasure() || startStaff != item.StartStaff() ||
        endMeasure != item.EndMeasure() || endStaff != item.EndStaff())
        return false;
    item.rec = rec;
    return true;
}

// The list keeps ownership: the pointer dangles once DeleteAll has removed that shape.
TSmartShape* TSmartShapes::Get(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    return ShapeAt(items, static_cast<size_t>(index));
}

// The host's record and its marks remain; only the staff of both ends changes. The copy in the
// list changes as well, so later lookups by the real staff pass over this hairpin.
void TSmartShapes::DeleteHairpins(int staff, int measure) {
    for (size_t i = 0; i < items.size(); ++i) {
        TSmartShape& s = *ShapeAt(items, i);
        if (!IsHairpin(s.Type()) || s.StartStaff() != staff || s.StartMeasure() != measure) continue;
        s.rec.termSeg1.endPt.inst = kNoStaff;
        s.rec.termSeg2.endPt.inst = kNoStaff;
        fx_savesmartshape(s.number, s.rec);
    }
}

// One end's measure and one end's staff must lie in the region, not necessarily those of the same
// end. With a region of measures 5 to 8, a shape from 3 to 10 has neither end inside and gives
// false. Staves are compared by slot, their place in the region's staff list, because staff
// numbers need not follow the order on the page.
bool TSmartShapes::SmSInRegion(TSmartShape shape, EREGION region, int) {
    int first = region.start.measure, last = region.end.measure;
    if (!Between(shape.StartMeasure(), first, last) && !Between(shape.EndMeasure(), first, last))
        return false;
    uint16_t list = region.start.staffList;
    int slot1 = region.start.slot, slot2 = region.end.slot;
    int slot = FX_InstToSlot(static_cast<int16_t>(shape.StartStaff()), list, FX_VERSION);
    if (Between(slot, slot1, slot2)) return true;
    slot = FX_InstToSlot(static_cast<int16_t>(shape.EndStaff()), list, FX_VERSION);
    return Between(slot, slot1, slot2);
}

void TSmartShapes::SetHairpins(EREGION region, bool unhide, int y) {
    for (size_t i = 0; i < items.size(); ++i) {
        TSmartShape& s = *ShapeAt(items, i);
        if (!IsHairpin(s.Type()) || !SmSInRegion(s, region, 0)) continue;
        if (unhide) s.rec.flags = s.rec.flags & ~SSF_HIDDEN;
        // 0 means "leave the height alone", so a height of 0 cannot be set through this call. Any
        // other value goes to the control points of both segments and to that of the whole shape.
        if (y != 0) {
            int16_t v = static_cast<int16_t>(y);
            s.rec.termSeg1.ctlPtAdj.cp1.y = v;
            s.rec.termSeg2.ctlPtAdj.cp1.y = v;
            s.rec.ctlPtAdj.cp1.y = v;
        }
        fx_savesmartshape(s.number, s.rec);
    }
}

bool TSmartShapes::HasMAShape(int measure, int staff, int eduPos, int type) {
    for (size_t i = 0; i < items.size(); ++i) {
        TSmartShape& s = *ShapeAt(items, i);
        if (s.Type() != type || s.StartStaff() != staff || s.EntryBased()) continue;
        if (!Between(measure, s.StartMeasure(), s.EndMeasure())) continue;
        // Widened to 64 bits so that the signed eduPos and the unsigned positions compare by
        // value; in 32 bits a negative eduPos would turn into a huge number.
        int64_t edu = eduPos, start = s.StartPosition(), end = s.EndPosition();
        // A position limits only the measure its end lies in. For a shape from measure 3, EDU
        // 1024, to measure 5, EDU 512, measure 3 counts from 1024 on, measure 4 throughout and
        // measure 5 up to 512.
        if ((measure > s.StartMeasure() || edu >= start) && (measure < s.EndMeasure() || edu <= end))
            return true;
    }
    return false;
}

// Works from the loaded list alone, and the new shapes are not added to it. Both ends go to
// toStaff, even when the original ends on another staff than it starts on.
void TSmartShapes::CopyMA(int fromStaff, int toStaff, int first, int last, bool stopIfPresent) {
    for (size_t i = 0; i < items.size(); ++i) {
        const TSmartShape& s = *ShapeAt(items, i);
        if (!Between(s.StartMeasure(), first, last) && !Between(s.EndMeasure(), first, last)) continue;
        if (s.StartStaff() != fromStaff || s.EntryBased()) continue;
        // A shape of whatever type starting at the same place on toStaff ends the whole call, not
        // just this copy; copies made for earlier items remain.
        if (stopIfPresent) {
            for (size_t j = 0; j < items.size(); ++j) {
                const TSmartShape& o = *ShapeAt(items, j);
                if (o.StartStaff() == toStaff && o.StartMeasure() == s.StartMeasure() &&
                    o.StartPosition() == s.StartPosition())
                    return;
            }
        }
        EDTOldSmartShape copy = s.rec;
        copy.termSeg1.endPt.inst = static_cast<int16_t>(toStaff);
        copy.termSeg2.endPt.inst = static_cast<int16_t>(toStaff);
        int number = 0xFFFF;
        // Without a copy there is nothing to mark.
        if (!fx_createsmartshape(number, copy)) continue;
        // Each measure the shape touches gets a mark, since LoadAll and WalkMarks find shapes
        // through marks only.
        for (int m = s.StartMeasure(); m <= s.EndMeasure(); ++m) {
            short index = -1;
            EDTSmartShapeMeasMark(static_cast<unsigned short>(number), 0)
                .Create(static_cast<unsigned short>(m), index);
        }
    }
}

// Selects by the start alone: a shape that begins before `first` and ends inside the range is
// kept.
void TSmartShapes::DeleteAll(int staff, int first, int last) {
    for (size_t i = 0; i < items.size();) {
        TSmartShape* s = ShapeAt(items, i);
        if (s->StartStaff() != staff || !Between(s->StartMeasure(), first, last)) {
            ++i;
            continue;
        }
        unsigned short number = static_cast<unsigned short>(s->number);
        // The marks go first, while the item still tells which measures the shape spans.
        for (int m = s->StartMeasure(); m <= s->EndMeasure(); ++m)
            EDTSmartShapeMeasMark::FindAndEraseWithCenterShapes(static_cast<short>(m), number);
        fx_deleteother(ot_smartshape, number, 0);
        delete s;
        // The index stays put, as the next item has moved into this place.
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// For an entry-attached shape the position field holds an entry number, not an EDU, hence the test
// for EntryBased before the comparison with `entry`.
void TSmartShapes::UnfreezeNoteAttachedSlurs(int staff, int measure, int entry) {
    for (size_t i = 0; i < items.size(); ++i) {
        TSmartShape& s = *ShapeAt(items, i);
        if (!s.EntryBased() || !IsSlur(s.Type()) || s.StartStaff() != staff || s.StartMeasure() != measure ||
            s.StartPosition() != static_cast<uint32_t>(entry))
            continue;
        s.rec.shapeType = kAutomaticSlur;
        fx_savesmartshape(s.number, s.rec);
    }
}

// Removes the host's record when the entry is at either end. The list is not changed, so the items
// keep their indexes and old copies.
void TSmartShapes::DeleteNoteAttachedSlurs(int entry) {
    uint32_t e = static_cast<uint32_t>(entry);
    for (size_t i = 0; i < items.size(); ++i) {
        const TSmartShape& s = *ShapeAt(items, i);
        if (s.EntryBased() && IsSlur(s.Type()) && (s.StartPosition() == e || s.EndPosition() == e))
            fx_deleteother(ot_smartshape, s.number, 0);
    }
}

void TSmartShapes::AdjustEntryNums(int, int, int, int) {}

// Looks at hairpins only, and only at their ends: one running from measure 3 to 10 is not found
// for measures 5 to 8.
bool TSmartShapes::ExistInMeasures(int staff, int first, int last) {
    for (size_t i = 0; i < items.size(); ++i) {
        const TSmartShape& s = *ShapeAt(items, i);
        if (IsHairpin(s.Type()) && s.StartStaff() == staff &&
            (Between(s.StartMeasure(), first, last) || Between(s.EndMeasure(), first, last)))
            return true;
    }
    return false;
}

// Unlike ExistInMeasures this accepts every type and counts the measures between the ends.
bool TSmartShapes::ExistInMeasure(int measure, int staff) {
    for (size_t i = 0; i < items.size(); ++i) {
        const TSmartShape& s = *ShapeAt(items, i);
        if (s.StartStaff() == staff && Between(measure, s.StartMeasure(), s.EndMeasure())) return true;
    }
    return false;
}

// The lookups by entry consider entry-attached shapes only: a measure-attached shape's position is an
// EDU offset that may equal any entry number.
bool TSmartShapes::StartGliss(int entry) {
    for (size_t i = 0; i < items.size(); ++i) {
        const TSmartShape& s = *ShapeAt(items, i);
        if (IsGliss(s.Type()) && s.EntryBased() && s.StartPosition() == static_cast<uint32_t>(entry))
            return true;
    }
    return false;
}

// The result is one more than the index Get takes, which leaves 0 free for "none".
int TSmartShapes::EndGliss(int entry, int note) {
    for (size_t i = 0; i < items.size(); ++i) {
        const TSmartShape& s = *ShapeAt(items, i);
        int endNote = s.rec.endNote;
        if (IsGliss(s.Type()) && s.EntryBased() && s.EndPosition() == static_cast<uint32_t>(entry) &&
            endNote == note)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

int TSmartShapes::GetNetSlurs(int entry) {
    uint32_t e = static_cast<uint32_t>(entry);
    int net = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const TSmartShape& s = *ShapeAt(items, i);
        if (!IsAnySlur(s.Type()) || !s.EntryBased()) continue;
        // A slur with both ends on this entry counts as a start only. Two slurs starting here and
        // one ending here give 2 - 1 = 1.
        if (s.StartPosition() == e)
            ++net;
        else if (s.EndPosition() == e)
            --net;
    }
    return net;
}

// Sorts the list into shapes that take part and shapes marked `skip`, and gathers the heights of
// the first kind in `stats`. An entry-attached shape passes the first region test unseen, because
// its position is an entry number; it is tested once GetEntryY has supplied the EDU of its start.
void TSmartShapes::CalcOther(int from, int to, EREGION region, int lines, int staff, bool hairpins,
                             bool kinds26and29, bool testAbove, bool entryFlag, int offset) {
    stats.Clear();
    // With 5 lines and offset 0 this is 5 * 24 - 12 = 108.
    int limit = lines * 24 - 12 - offset;
    for (size_t i = 0; i < items.size(); ++i) {
        TSmartShape& s = *ShapeAt(items, i);
        int type = s.Type();
        bool candidate = (hairpins && IsHairpin(type)) || (kinds26and29 && (type == 26 || type == 29));
        bool inRegion = s.EntryBased() ||
                        InRegion(s.StartMeasure(), static_cast<int>(s.StartPosition()), region, 0) ||
                        InRegion(s.EndMeasure(), static_cast<int>(s.EndPosition()), region, 0);
        if (!candidate || s.StartStaff() != staff || !inRegion || s.EndMeasure() < from ||
            s.StartMeasure() > to) {
            s.skip = true;
            continue;
        }
        // With refY equal to the limit, a measure-attached shape counts as above exactly when its
        // start offset is positive; an entry-attached one has its note's height added instead.
        s.refY = limit;
        if (s.EntryBased()) {
            int edu = 0;
            s.refY = GetEntryY(staff, s.StartMeasure(), static_cast<int>(s.StartPosition()), entryFlag,
                               nullptr, &edu, true);
            if (!InRegion(s.StartMeasure(), edu, region, 0)) {
                s.skip = true;
                continue;
            }
        }
        s.above = testAbove && s.StartY() + s.refY > limit;
        stats.Add(s.above, s.GetY(from, to), s.refY);
        s.skip = false;
    }
}

// ---- free functions

bool TranslateEntry(unsigned int& entry, EXTGF2005a* oldFrame, EXTGF2005a* newFrame) {
    if (!oldFrame || !newFrame || !oldFrame->entries || !newFrame->entries) return false;
    int oldCount = oldFrame->count, newCount = newFrame->count;
    for (int i = 0; i < oldCount; ++i) {
        if (oldFrame->entries[i].entryNumber != entry) continue;
        int edu = oldFrame->entries[i].elldur, earlier = 0;
        // Entries at the same EDU are told apart by their order. If the old entry is the second
        // one at EDU 1024, `earlier` is 1 and the second one at 1024 in the new frame is taken.
        for (int j = 0; j < i; ++j)
            if (oldFrame->entries[j].elldur == edu) ++earlier;
        for (int j = 0; j < newCount; ++j) {
            if (newFrame->entries[j].elldur != edu) continue;
            if (earlier-- == 0) {
                entry = newFrame->entries[j].entryNumber;
                return true;
            }
        }
        // The new frame has too few entries at that position; `entry` keeps its old number.
        return false;
    }
    return false;
}

// Answers the walk with the result of the erasure itself, so a refused erasure moves on to the
// next mark. Measure-attached shapes stay, as do shapes with neither end on an entry of this
// frame.
void ClearSmartShapes(EXTGF2005a* frame) {
    if (!frame) return;
    int measure = frame->measure;
    auto holds = [frame](uint32_t entry) {
        for (int i = 0; frame->entries && i < frame->count; ++i)
            if (frame->entries[i].entryNumber == entry) return true;
        return false;
    };
    WalkMarks(measure, [&](EDTSmartShapeMeasMark& mark, short index) {
        unsigned short number = mark.shapeNum;
        EDTOldSmartShape rec;
        if (!fx_loadsmartshape(number, rec)) return mark.EraseMarkOnly(static_cast<short>(measure), index);
        if (!rec.IsEntryBasedSmartShape() ||
            !(holds(rec.termSeg1.endPt.GetEntryNum()) || holds(rec.termSeg2.endPt.GetEntryNum())))
            return false;
        fx_deleteother(ot_smartshape, number, 0);
        return mark.EraseMarkOnly(static_cast<short>(measure), index);
    });
}

void CreateMeasureAssignmentRecordsAndCenterShapes(EDTOldSmartShape record, int shape) {
    EDTSmartShapeMeasMark::CreateOverMeasures(static_cast<unsigned short>(shape), record.termSeg1.endPt.meas,
                                              record.termSeg2.endPt.meas);
}

int FindEntryShape(const EDTOldSmartShape& wanted) {
    // Only a shape the run would write byte for byte is the same shape: one of another contour,
    // placement or flags over the same notes is another shape the user asked for.
    for (int inci = 0;; ++inci) {
        // Searches only the start entry's marks, one inci after another, until none loads. A mark
        // whose shape does not load is passed over.
        EDTSmartShapeEntMarkNative mark;
        if (!fx_loadentrydetail(ed_smartshapeentmark, int(wanted.termSeg1.endPt.position), inci, &mark,
                                sizeof mark))
            return -1;
        EDTOldSmartShape found;
        if (fx_loadsmartshape(mark.shapeNum, found) && std::memcmp(&found, &wanted, sizeof found) == 0)
            return mark.shapeNum;
    }
}

int FindMeasureShape(const EDTOldSmartShape& wanted) {
    int found = -1;
    WalkMarks(wanted.termSeg1.endPt.meas, [&](EDTSmartShapeMeasMark& mark, short) {
        EDTOldSmartShape rec;
        // The walk cannot be stopped from inside, so the first match is kept and the remaining
        // marks are not loaded.
        if (found < 0 && fx_loadsmartshape(mark.shapeNum, rec) && std::memcmp(&rec, &wanted, sizeof rec) == 0)
            found = mark.shapeNum;
        return false;
    });
    return found;
}

bool CreateEntryMark(unsigned int entry, int shape) {
    uint8_t mark[12] = {};
    const uint16_t shapeNumber = uint16_t(shape);
    std::memcpy(mark, &shapeNumber, sizeof shapeNumber);
    int inci = -1;
    return fx_createentrydetail(ed_smartshapeentmark, entry, inci, mark, sizeof mark, int(FX_VERSION));
}

// The search comes first so that a repeated run creates no second shape. It finds the shape
// through the mark on its start entry, which makes the entry marks written below part of that
// protection.
TEntryShape AddEntryShape(const EDTOldSmartShape& shape, int& number) {
    if ((number = FindEntryShape(shape)) >= 0) return TEntryShape::Present;
    number = 0xFFFF;
    if (!fx_createsmartshape(number, shape)) return TEntryShape::Refused;
    CreateMeasureAssignmentRecordsAndCenterShapes(shape, number);
    for (int m = shape.termSeg1.endPt.meas; m <= shape.termSeg2.endPt.meas; ++m)
        SetMeasureFlag(m, MS_HAS_SMART_SHAPES);
    for (const uint32_t entry : {shape.termSeg1.endPt.position, shape.termSeg2.endPt.position}) {
        CreateEntryMark(unsigned(entry), number);
        // Both ends on one entry need a single mark.
        if (shape.termSeg2.endPt.position == shape.termSeg1.endPt.position) break;
    }
    return TEntryShape::Created;
}

// Reads the marks from the host and needs no loaded list. A mark inside the range is enough: for
// measures 5 to 8, a shape from 3 to 6 is copied whole, with marks on 3 to 6.
void CopyMASmartShapes(int fromStaff, int toStaff, int first, int last) {
    if (fromStaff == toStaff) return;
    std::vector<int> handled;
    for (int m = first; m <= last; ++m) {
        WalkMarks(m, [&](EDTSmartShapeMeasMark& mark, short) {
            int number = mark.shapeNum;
            if (std::find(handled.begin(), handled.end(), number) != handled.end()) return false;
            EDTOldSmartShape rec;
            if (!fx_loadsmartshape(number, rec) || rec.IsEntryBasedSmartShape() ||
                rec.termSeg1.endPt.inst != fromStaff)
                return false;
            rec.termSeg1.endPt.inst = static_cast<int16_t>(toStaff);
            rec.termSeg2.endPt.inst = static_cast<int16_t>(toStaff);
            // Noted before the creation, so that a shape the host refuses is not tried again in
            // each further measure it spans.
            handled.push_back(number);
            int created = 0xFFFF;
            if (!fx_createsmartshape(created, rec)) return false;
            // The copy's own marks can turn up later in this walk, and its number is noted to pass
            // over them.
            handled.push_back(created);
            CreateMeasureAssignmentRecordsAndCenterShapes(rec, created);
            return false;
        });
    }
}
