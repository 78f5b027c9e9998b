// Runs of notes, their slurs, the slurs' marks.
#include "recordhelpers.h"
#include "createslurs.h"

#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "slurgeometry.h"
#include "smartshapes.h"
#include "tmisckernel.h"

namespace {

// Looks for a run of consecutive notes from the entry in hand, measures it and fills a slur record
// attached to its first and last entry, which AddEntryShape then creates. The frame's entries are
// marked only after the host has created the slur. On success, and when the slur was already
// there, the step's index moves to the run's last entry; on refusal and on runs of the wrong
// length it stays.
constexpr int kAnyRun = 100;

int Option(const TMiscKernel& k, int item) {
    return k.data[item - 1].val;
}

bool IsNote(const EXENTRY& e) {
    return (e.flags & EF_NOTE) != 0;
}

// The inset is mirrored: the first control point takes it as it is, the second negated. Without
// custom placement the end's offset and context are zero and y is ignored.
SSTERMSEG End(int staff, int measure, uint32_t entry, bool custom, int y, int inset, int height) {
    SSTERMSEG seg;
    seg.endPt.inst = int16_t(staff);
    seg.endPt.meas = int16_t(measure);
    seg.endPt.position = entry;
    seg.endPtAdj.offset = ETOFFSET(short(custom ? 1 : 0), short(custom ? y : 0));
    seg.endPtAdj.context = int16_t(custom ? 0x4201 : 0);
    seg.ctlPtAdj.cp1 = ETOFFSET(short(inset), short(height));
    seg.ctlPtAdj.cp2 = ETOFFSET(short(-inset), short(height));
    seg.ctlPtAdj.context = 0x4200;
    return seg;
}

} // namespace

EDTOldSmartShape SlurRecord(const TMiscKernel& k, const TLoop2Step& s, const EXENTRY& first,
                            const EXENTRY& last, int inset, int height) {
    const bool custom = Option(k, 6) == 0;
    EDTOldSmartShape shape;
    shape.shapeType = 15;
    shape.flags = 0x60008201u; // +2 0x8201, +4 0x6000
    shape.termSeg1 = End(s.staff, s.measure, first.entryNumber, custom, Option(k, 7), inset, height);
    shape.termSeg2 = End(s.staff, s.measure, last.entryNumber, custom, Option(k, 8), inset, height);
    shape.ctlPtAdj.cp1 = ETOFFSET(short(inset), short(height));
    shape.ctlPtAdj.cp2 = ETOFFSET(short(-inset), short(height));
    shape.ctlPtAdj.context = 0x4200;
    return shape;
}

bool CreateSlursEntry(TMiscKernel& k, TLoop2Step& s) {
    const int i = s.index, count = s.frame->count;
    if (i >= count - 1 || !IsNote(s.Entry())) return false;
    // Option 1 at zero accepts runs of two notes or more, cut off at 100.
    const int limit = Option(k, 1) != 0 ? Option(k, 1) : kAnyRun;
    int j = i;
    while (j + 1 < count && j - i + 1 < limit && IsNote(s.frame->entries[j + 1]))
        ++j;
    const int n = j - i + 1;
    // A set length must be met exactly: with option 1 at 4, a run of 3 gets no slur, and a run of
    // 6 gets one over its first four notes.
    if (n < 2 || (Option(k, 1) != 0 && n != Option(k, 1))) return false;
    const EXENTRY first = s.frame->entries[i], last = s.frame->entries[j];
    const int span = k.CalculateDistance(s.measure, first.elldur, s.measure, last.elldur);
    int inset = 0, height = 0;
    if (Option(k, 2)) {
        height = k.CalculateSlurContour(span, inset);
    } else {
        // Truncated towards zero: option 4 at 2 gives 40.964, so an inset of 40.
        inset = int(Option(k, 4) * 20.482);
        height = Option(k, 5);
    }
    EDTOldSmartShape shape = SlurRecord(k, s, first, last, inset, height);
    if (Option(k, 2)) k.ResetSlurContour(shape, s.slot, s.slot, s.staffList, false, 100, 100);
    if (HostYear >= 2002 && Option(k, 3)) MakeEngraverSlur(shape);
    int number = 0;
    switch (AddEntryShape(shape, number)) {
    case TEntryShape::Refused:
        // Marks and measure assignments of a slur that does not exist would be orphans: nothing more
        // is written for this run.
        s.failed = true;
        return false;
    case TEntryShape::Present: // a second run on the same notes leaves the first run's slur alone
        s.index = j;
        return false;
    case TEntryShape::Created:
        break;
    }
    // Written through the frame because first and last are copies.
    s.frame->entries[i].flags2 |= EF2_SMARTMARKS;
    s.frame->entries[j].flags2 |= EF2_SMARTMARKS;
    s.index = j;
    return true;
}
