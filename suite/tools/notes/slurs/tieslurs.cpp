// Ties at repeat signs written as short slurs pointing out of or into the sign.
#include "recordhelpers.h"
#include "tieslurs.h"

#include "fxgeneric.h"
#include "fxrecords.h"
#include "rhythmwrite.h"
#include "slurgeometry.h"
#include "smartshapes.h"

namespace {

constexpr int16_t kPlacement = 0x4103;

// The position field carries the entry number, so the end hangs on the entry, and x and y, cut to
// 16 bits, only shift it from there.
SSTERMSEG End(const EXTGF2005a& frame, uint32_t entry, int x, int y) {
    SSTERMSEG seg;
    seg.endPt.inst = frame.staff;
    seg.endPt.meas = frame.measure;
    seg.endPt.position = entry;
    seg.endPtAdj.offset = ETOFFSET(short(x), short(y));
    seg.endPtAdj.context = kPlacement;
    return seg;
}

// The slur on the entry: both ends on it, the ends' offsets given.
bool MakeSlur(EXTGF2005a* frame, EXENTRY& e, int startX, int endX, int vertical) {
    EDTOldSmartShape shape;
    shape.shapeType = 15;
    shape.flags = 0x60208201u; // +2 0x8201, +4 0x6020
    shape.termSeg1 = End(*frame, e.entryNumber, startX, vertical);
    shape.termSeg2 = End(*frame, e.entryNumber, endX, vertical);
    MakeEngraverSlur(shape);
    int number = 0;
    const TEntryShape added = AddEntryShape(shape, number);
    // The mark goes only into the frame in memory, so the frame has to be saved for it to last. An
    // outcome other than Created and Refused counts as success without setting it here.
    if (added == TEntryShape::Created) e.flags2 |= EF2_SMARTMARKS;
    return added != TEntryShape::Refused;
}

} // namespace

bool ConvertTrailingTieToSlurAt(EXTGF2005a* frame, int index, int length, int vertical) {
    if (!frame || index < 0 || index >= frame->count) return false;
    EXENTRY& e = frame->entries[index];
    if (!(e.flags & EF_NOTE)) return false;
    bool tied = false;
    for (int n = 0; n < e.numNotes && n < EXENTRY_MAX_NOTES; ++n)
        if (e.notes[n].flags & NF_TIESTART) {
            e.notes[n].flags &= ~NF_TIESTART;
            tied = true;
        }
    // However many notes were tied, the entry gets one slur: with length 24 it runs from offset 0
    // to 24, the leading form from -24 to 0.
    return tied && MakeSlur(frame, e, 0, length, vertical);
}

bool ConvertLeadingTieToSlurAt(EXTGF2005a* frame, int index, bool force, int length, int vertical) {
    if (!frame || index < 0 || index >= frame->count) return false;
    EXENTRY& e = frame->entries[index];
    if (!(e.flags & EF_NOTE)) return false;
    bool tied = false;
    for (int n = 0; n < e.numNotes && n < EXENTRY_MAX_NOTES; ++n)
        if (force || (e.notes[n].flags & NF_TIEEND)) {
            e.notes[n].flags &= ~NF_TIEEND;
            tied = true;
        }
    return tied && MakeSlur(frame, e, -length, 0, vertical);
}

bool CheckConvertTrailingTieToSlur(EXTGF2005a* frame, int length, int vertical) {
    // An empty frame gives index -1, which the callee turns down.
    return frame && ConvertTrailingTieToSlurAt(frame, frame->count - 1, length, vertical);
}
