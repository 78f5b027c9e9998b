// The smart-shape record family: loads, saves, creates and erases with the bookkeeping records.
#include "edtsmartshape.h"

#include <algorithm>
#include <vector>

#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"

namespace {

// Hosts before this version word keep the 32-bit words with their halves swapped.
constexpr uint32_t kCurrentWordOrderFrom = 0x0B000000;

// 0x12345678 becomes 0x56781234, and a second swap restores it, so one routine serves both
// directions.
uint32_t SwapHalves(uint32_t w) {
    return (w >> 16) | (w << 16);
}

// Walks the marks of one owner (a measure or an entry) from index 0 and erases those of `shape`.
// A refused delete moves on, so a mark the host keeps cannot hold the walk forever.
template <typename Mark, typename Owner, typename Erase>
void EraseMarksOf(Owner owner, unsigned short shape, Erase erase) {
    Mark mark;
    // After a successful erase the index stays put, because the next mark is expected to move into
    // the freed place. With marks A, B, B, C and shape B, index 0 is passed, index 1 is erased
    // twice, then C is passed and the load at 2 ends the walk. The test index >= 0 stops it should
    // the short wrap past 32767.
    for (short index = 0; index >= 0 && mark.Load(owner, index);) {
        uint16_t markShape = mark.shapeNum;
        if (markShape != shape || !erase(mark, index)) ++index;
    }
}

} // namespace

// Converts between the host's word order and the current one, in either direction. Each transfer
// of the shape record must be paired with it, since the rest of the code reads flags and end
// points in the current order.
void EDTSmartShapeNative::SwapWords() {
    if (HostVersionWord >= kCurrentWordOrderFrom) return;
    flags = SwapHalves(flags);
    termSeg1.endPt.SwapWords();
    termSeg2.endPt.SwapWords();
}

// ---- the shape record

EDTSmartShape::EDTSmartShape(unsigned short shape) {
    // The result of the load is dropped here, so a caller that must know whether the shape exists
    // uses Load instead.
    Load(shape);
}

bool EDTSmartShape::Load(unsigned short shape) {
    bool ok =
        fx_loadother(ot_smartshape, shape, 0, static_cast<EDTSmartShapeNative*>(this), sizeofsmartshape);
    SwapWords();
    return ok;
}

// The object is turned into the host's order for the write and turned back afterwards, whether or
// not the write succeeded, so the caller can go on using it. The same object is the buffer, hence
// it cannot be const.
bool EDTSmartShape::SaveShapeOnly(unsigned short shape) {
    SwapWords();
    bool ok =
        fx_saveother(ot_smartshape, shape, 0, static_cast<EDTSmartShapeNative*>(this), sizeofsmartshape);
    SwapWords();
    return ok;
}

bool EDTSmartShape::CreateShapeOnly(unsigned short& shape) {
    // The incoming value of shape is not used: 0xFFFF asks the host for a free number, and shape
    // changes only on success.
    int cmper = 0xFFFF, inci = 0;
    SwapWords();
    bool ok =
        fx_createother(ot_smartshape, cmper, inci, static_cast<EDTSmartShapeNative*>(this), sizeofsmartshape);
    SwapWords();
    if (ok) shape = static_cast<unsigned short>(cmper);
    return ok;
}

bool EDTSmartShape::EraseShapeOnly(unsigned short shape) {
    return fx_deleteother(ot_smartshape, shape, 0);
}

bool EDTSmartShape::Next(unsigned short& shape) {
    // Shape records sit at inci 0, so the search starts from {shape, 0} and the next record found
    // belongs to a higher shape number.
    int cmper = shape, inci = 0;
    bool ok =
        fx_nextother(ot_smartshape, cmper, inci, static_cast<EDTSmartShapeNative*>(this), sizeofsmartshape);
    SwapWords();
    if (ok) shape = static_cast<unsigned short>(cmper);
    return ok;
}

bool EDTSmartShape::FullSave(unsigned short shape) {
    bool ok = SaveShapeOnly(shape);
    CreateCenterShapesAndMarkers(shape);
    return ok;
}

bool EDTSmartShape::FullCreate(unsigned short& shape) {
    bool ok = CreateShapeOnly(shape);
    CreateCenterShapesAndMarkers(shape);
    return ok;
}

// The measures and entries to clean up come from this object, not from the stored record. It must
// therefore already hold the shape's end points, normally through Load, before this is called.
bool EDTSmartShape::FullErase(unsigned short shape) const {
    bool ok = fx_deleteother(ot_smartshape, shape, 0);
    EraseCenterShapesAndMarkers(shape);
    return ok;
}

void EDTSmartShape::CreateCenterShapesAndMarkers(unsigned short shape) const {
    EDTSmartShapeMeasMark::CreateOverMeasures(shape, termSeg1.endPt.meas, termSeg2.endPt.meas);
    // Shapes attached to measures need only the measure marks; entry-based ones also get a mark on
    // the entry at each end.
    if (!IsEntryBasedSmartShape()) return;
    for (uint32_t entry : {termSeg1.endPt.GetEntryNum(), termSeg2.endPt.GetEntryNum()}) {
        short index = -1;
        EDTSmartShapeEntMark(shape).Create(static_cast<int>(entry), index);
    }
}

void EDTSmartShape::EraseCenterShapesAndMarkers(unsigned short shape) const {
    // Walks the same span that CreateOverMeasures marked, both ends included. If the end points
    // were changed since the marks were made, marks outside the new span are not reached.
    int first = termSeg1.endPt.meas, last = termSeg2.endPt.meas;
    for (int m = first; m <= last; ++m)
        EDTSmartShapeMeasMark::FindAndEraseWithCenterShapes(static_cast<short>(m), shape);
    if (!IsEntryBasedSmartShape()) return;
    EDTSmartShapeEntMark::FindAndErase(static_cast<int>(termSeg1.endPt.GetEntryNum()), shape);
    EDTSmartShapeEntMark::FindAndErase(static_cast<int>(termSeg2.endPt.GetEntryNum()), shape);
}

// Finds shapes through the measure marks of the source, then loads each one, moves its end points
// and stores it as a new shape with marks of its own. Staves are matched by their slot in the two
// staff lists, not by staff number. The last two parameters have no effect.
void EDTSmartShape::CopyMeasureShapes(EREGION src, EREGION dst, short, short) {
    int srcFirst = src.start.measure, dstFirst = dst.start.measure;
    // The shorter region sets the length: source measures 5 to 8 against target measures 20 to 21
    // give 2, so only marks in measures 5 and 6 are walked.
    int count = std::min(src.end.measure - srcFirst + 1, dst.end.measure - dstFirst + 1);
    int srcSlot1 = src.start.slot, srcSlot2 = src.end.slot;
    int dstSlot1 = dst.start.slot, dstSlot2 = dst.end.slot;
    uint16_t srcList = src.start.staffList, dstList = dst.start.staffList;
    std::vector<unsigned short> copied;
    for (int m = srcFirst; m < srcFirst + count; ++m) {
        EDTSmartShapeMeasMark mark;
        for (short index = 0; index >= 0 && mark.Load(static_cast<short>(m), index); ++index) {
            unsigned short number = mark.shapeNum;
            // A shape has a mark in each measure it covers, so without this list one spanning
            // three source measures would be copied three times.
            if (std::find(copied.begin(), copied.end(), number) != copied.end()) continue;
            EDTSmartShape shape;
            if (!shape.Load(number) || shape.IsEntryBasedSmartShape()) continue;
            int s = FX_InstToSlot(shape.termSeg1.endPt.inst, srcList, FX_VERSION);
            // The slot keeps its distance from the top of the region: slot 4 in a source starting
            // at 3 lands on slot 8 in a target starting at 7. Shapes whose slot falls outside
            // either region are skipped.
            int t = s - srcSlot1 + dstSlot1;
            if (s < srcSlot1 || s > srcSlot2 || t < dstSlot1 || t > dstSlot2) continue;
            copied.push_back(number);
            // Both ends move by the same distance, so the shape keeps its length even where it
            // runs past the source region. With source 5 and target 20, ends 5 and 9 become 20 and
            // 24.
            int shift = dstFirst - srcFirst;
            shape.termSeg1.endPt.meas = static_cast<int16_t>(shape.termSeg1.endPt.meas + shift);
            shape.termSeg2.endPt.meas = static_cast<int16_t>(shape.termSeg2.endPt.meas + shift);
            int16_t staff = FX_SlotToInst(static_cast<int16_t>(t), dstList, FX_VERSION);
            // Both ends go to the staff found for the first end's slot; without a positive staff
            // number they keep their own.
            if (staff > 0) {
                shape.termSeg1.endPt.inst = staff;
                shape.termSeg2.endPt.inst = staff;
            }
            // The copies' marks may land in measures still to be walked: never copy a copy.
            unsigned short created = 0;
            if (shape.FullCreate(created)) copied.push_back(created);
        }
    }
}

// ---- measure marks

EDTSmartShapeMeasMark::EDTSmartShapeMeasMark(unsigned short shape, unsigned short center) {
    shapeNum = shape;
    centerShapeNum = center;
}

bool EDTSmartShapeMeasMark::Load(short measure, short index) {
    // The cast undoes the sign of measure numbers above 32767 that arrive as a short: -25536
    // becomes 40000 again.
    return fx_loadother(ot_smartshapemeasmark, static_cast<uint16_t>(measure), index,
                        static_cast<EDTSmartShapeMeasMarkNative*>(this), sizeof(EDTSmartShapeMeasMarkNative));
}

bool EDTSmartShapeMeasMark::Save(short measure, short index) const {
    return fx_saveother(ot_smartshapemeasmark, static_cast<uint16_t>(measure), index,
                        static_cast<const EDTSmartShapeMeasMarkNative*>(this),
                        sizeof(EDTSmartShapeMeasMarkNative));
}

bool EDTSmartShapeMeasMark::EraseMarkOnly(short measure, short index) {
    return fx_deleteother(ot_smartshapemeasmark, static_cast<uint16_t>(measure), index);
}

bool EDTSmartShapeMeasMark::Create(unsigned short measure, short& index) const {
    // The host call takes its key by reference as ints, so locals stand in for the narrower
    // parameters. The index is copied back only on success.
    int cmper = measure, inci = index;
    bool ok = fx_createother(ot_smartshapemeasmark, cmper, inci,
                             static_cast<const EDTSmartShapeMeasMarkNative*>(this),
                             sizeof(EDTSmartShapeMeasMarkNative));
    if (ok) index = static_cast<short>(inci);
    return ok;
}

bool EDTSmartShapeMeasMark::Next(unsigned short measure, short& index) {
    int cmper = measure, inci = index;
    EDTSmartShapeMeasMarkNative found;
    // The host's search may run on into the next measure, which counts as no mark here. Reading
    // into a separate record keeps this mark and the caller's index unchanged in that case.
    if (!fx_nextother(ot_smartshapemeasmark, cmper, inci, &found, sizeof found) || cmper != measure)
        return false;
    static_cast<EDTSmartShapeMeasMarkNative&>(*this) = found;
    index = static_cast<short>(inci);
    return true;
}

// For a shape over measures 3 to 6, measures 3 and 6 get plain marks, while 4 and 5 each get a
// center shape and a mark naming it. A shape within one measure gets a single mark, and nothing
// happens when last is before first.
void EDTSmartShapeMeasMark::CreateOverMeasures(unsigned short shape, int first, int last) {
    for (int m = first; m <= last; ++m) {
        if (m == first || m == last) {
            short index = -1;
            EDTSmartShapeMeasMark(shape, 0).Create(static_cast<unsigned short>(m), index);
        } else {
            unsigned short center = 0xFFFF;
            EDTCenterShape().FullCreate(static_cast<unsigned short>(m), shape, center);
        }
    }
}

bool EDTSmartShapeMeasMark::FindAndEraseWithCenterShapes(short measure, unsigned short shape) {
    EraseMarksOf<EDTSmartShapeMeasMark>(measure, shape, [&](EDTSmartShapeMeasMark& mark, short index) {
        // The center number must be read before the mark goes, since the mark is what links the
        // measure to its center shape. A center of 0 marks an end measure, which has none to
        // erase.
        uint16_t center = mark.centerShapeNum;
        if (center != 0) EDTCenterShape().EraseShapeOnly(shape, center);
        return mark.EraseMarkOnly(measure, index);
    });
    return true;
}

// Leaves the center shapes that the erased marks named in place; use FindAndEraseWithCenterShapes
// when those should go too.
bool EDTSmartShapeMeasMark::FindAndEraseMarkOnly(short measure, unsigned short shape) {
    EraseMarksOf<EDTSmartShapeMeasMark>(measure, shape, [&](EDTSmartShapeMeasMark& mark, short index) {
        return mark.EraseMarkOnly(measure, index);
    });
    return true;
}

// ---- entry marks

EDTSmartShapeEntMark::EDTSmartShapeEntMark(unsigned short shape) {
    shapeNum = shape;
}

bool EDTSmartShapeEntMark::Load(int entry, short index) {
    return fx_loadentrydetail(ed_smartshapeentmark, entry, index,
                              static_cast<EDTSmartShapeEntMarkNative*>(this),
                              sizeof(EDTSmartShapeEntMarkNative));
}

bool EDTSmartShapeEntMark::Save(int entry, short index) const {
    return fx_saveentrydetail(ed_smartshapeentmark, entry, index,
                              static_cast<const EDTSmartShapeEntMarkNative*>(this),
                              sizeof(EDTSmartShapeEntMarkNative));
}

bool EDTSmartShapeEntMark::Erase(int entry, short index) {
    return fx_deleteentrydetail(ed_smartshapeentmark, entry, index);
}

// As with measure marks, an index of -1 asks the host for the place, and the caller's index
// changes only when the create succeeds.
bool EDTSmartShapeEntMark::Create(int entry, short& index) const {
    int inci = index;
    bool ok = fx_createentrydetail(ed_smartshapeentmark, static_cast<unsigned int>(entry), inci,
                                   static_cast<const EDTSmartShapeEntMarkNative*>(this),
                                   sizeof(EDTSmartShapeEntMarkNative), static_cast<int>(FX_VERSION));
    if (ok) index = static_cast<short>(inci);
    return ok;
}

// Unlike the measure version, this crosses from one entry to the next, so a caller interested in
// one entry compares the entry written back. Both key parts stay unchanged when no mark follows.
bool EDTSmartShapeEntMark::Next(int& entry, short& index) {
    int e = entry, inci = index;
    if (!fx_nextentrydetail(ed_smartshapeentmark, e, inci, static_cast<EDTSmartShapeEntMarkNative*>(this),
                            sizeof(EDTSmartShapeEntMarkNative)))
        return false;
    entry = e;
    index = static_cast<short>(inci);
    return true;
}

// Every mark of the shape on the entry is tried, so the call also covers a shape that starts and
// ends on the same entry.
bool EDTSmartShapeEntMark::FindAndErase(int entry, unsigned short shape) {
    EraseMarksOf<EDTSmartShapeEntMark>(
        entry, shape, [&](EDTSmartShapeEntMark& mark, short index) { return mark.Erase(entry, index); });
    return true;
}

bool EDTSmartShapeEntMark::Any(int entry) {
    // Looking at index 0 is enough because an entry's marks are numbered without a gap from there.
    return EDTSmartShapeEntMark().Load(entry, 0);
}

// ---- center shapes

bool EDTCenterShape::Load(unsigned short shape, unsigned short center) {
    // The shape number is the first key part and the center number the second, so each shape has
    // its own set of center numbers.
    return fx_loaddetail(dt_centershape, shape, center, static_cast<EDTCenterShapeNative*>(this),
                         sizeof(EDTCenterShapeNative), 0);
}

bool EDTCenterShape::Save(unsigned short shape, unsigned short center) const {
    return fx_savedetail(dt_centershape, shape, center, static_cast<const EDTCenterShapeNative*>(this),
                         sizeof(EDTCenterShapeNative), 0);
}

bool EDTCenterShape::EraseShapeOnly(unsigned short shape, unsigned short center) {
    return fx_deletedetail(dt_centershape, shape, center, 0);
}

bool EDTCenterShape::CreateShapeOnly(unsigned short shape, unsigned short& center) const {
    // The center number travels through a wider local because the host writes its choice there;
    // the caller's value is replaced only on success.
    unsigned int cmper2 = center;
    int inci = 0;
    bool ok =
        fx_createdetail(dt_centershape, static_cast<int>(shape), cmper2,
                        static_cast<const EDTCenterShapeNative*>(this), sizeof(EDTCenterShapeNative), inci);
    if (ok) center = static_cast<unsigned short>(cmper2);
    return ok;
}

bool EDTCenterShape::FullCreate(unsigned short measure, unsigned short shape, unsigned short& center) const {
    // The center shape comes first because its mark has to store the number the host assigns. If
    // it is refused, no mark is written, so no mark names a center shape that was never created.
    if (!CreateShapeOnly(shape, center)) return false;
    short index = -1;
    return EDTSmartShapeMeasMark(shape, center).Create(measure, index);
}
