// Modify Slurs over the measures of the selection.
#include "recordhelpers.h"
#include "modifyslurs.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cleantgf.h"
#include "commandglobals.h"
#include "edtsmartshape.h"
#include "entryframes.h"
#include "eu16string.h"
#include "hostyear.h"
#include "fontnames.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "miscdialogproc.h"
#include "mvmsgs.h"
#include "pdk_records_metrics.h"
#include "pdk_records_notation.h"
#include "noteservices.h"
#include "notetokey.h"
#include "selregion.h"
#include "slurgeometry.h"
#include "tdata.h"
#include "tmisckernel.h"
#include "transposedview.h"

namespace {

constexpr EXTAG kContourPrefs = MAKETAG('O', '\x02', '5', '2');

bool IsSeparator(char c) {
    return c == ' ' || c == ',' || c == ';';
}

bool IsSlurType(int type) {
    return type == 0 || type == 1 || type == 8 || type == 9 || type == 15 || type == 16;
}

// Items count from 1 and data from 0, so item 13 is data[12]. Code that indexes k.data directly is
// therefore one lower than the item number: data[14] is item 15.
int Option(const TMiscKernel& k, int item) {
    return k.data[item - 1].val;
}
bool On(const TMiscKernel& k, int item) {
    return Option(k, item) != 0;
}

// The same staff can have different slots in different staff lists. A slot tested against the
// region must come from region.start.staffList; list 0 serves for finding entries.
int Slot(int staff, int staffList) {
    return FX_InstToSlot(int16_t(staff), uint16_t(staffList), FX_VERSION);
}

using EndEntry = TSlurEnd;

// An end entry of a note-attached slur in the score's list, in its own measure's key.
EndEntry FindEnd(const SSENDPT& end) {
    int key = 0, shown = 0;
    SlurKeys(end.meas, end.inst, key, shown);
    return FindSlurEnd(end, 0, Slot(end.inst, 0), key, shown);
}

// All limits are inclusive, and the edu limits count in the first and last measure alone. In a
// region from measure 3, edu 1024, to measure 5, edu 2047, any position in measure 4 is inside.
bool InRegion(const EREGION& r, int slot, int measure, int edu) {
    if (slot < r.start.slot || slot > r.end.slot) return false;
    if (measure < r.start.measure || measure > r.end.measure) return false;
    if (measure == r.start.measure && edu < r.start.eduPosition) return false;
    if (measure == r.end.measure && edu > r.end.eduPosition) return false;
    return true;
}

bool IsNote(const EXENTRY& e) {
    return (e.flags & EF_NOTE) != 0;
}

// Whether the entry (of `staff`'s `measure`) is still an end of a shape: a mark on it, or a
// note-attached shape marked in its measure that ends there, as a document need not mark every
// entry it attaches to.
bool HoldsShape(int entry, int staff, int measure) {
    // The mark on the entry answers without a scan; the measure's shapes are loaded one by one
    // when there is none.
    if (EDTSmartShapeEntMark::Any(entry)) return true;
    EDTSmartShapeMeasMark mark;
    for (short index = -1; mark.Next(uint16_t(measure), index);) {
        EDTSmartShape shape;
        if (!shape.Load(mark.shapeNum) || !shape.IsEntryBasedSmartShape()) continue;
        for (const SSENDPT& end : {shape.termSeg1.endPt, shape.termSeg2.endPt})
            if (end.inst == staff && end.meas == measure && int64_t(end.GetEntryNum()) == entry) return true;
        // The index is a short, and 0x7FFF is its largest value, so there is no later mark to ask
        // for.
        if (index == 0x7FFF) break;
    }
    return false;
}

// Ties for every pair of equal notes of two adjacent entries; true when the slur only repeated them
// and was erased.
bool SlurToTies(const EDTOldSmartShape& shape, int number, const EREGION& region) {
    // The result speaks of the erasure, not of the ties: false also comes back when ties were
    // written but the slur stays, and the caller then goes on to treat that slur.
    EndEntry a = FindEnd(shape.termSeg1.endPt), b = FindEnd(shape.termSeg2.endPt);
    if (!a.found || !b.found || !IsNote(a.entry) || !IsNote(b.entry)) return false;
    const int regionSlot1 = Slot(shape.termSeg1.endPt.inst, region.start.staffList),
              regionSlot2 = Slot(shape.termSeg2.endPt.inst, region.start.staffList);
    // One end inside the region is enough, so a slur that crosses the region's edge is converted
    // too.
    if (!InRegion(region, regionSlot1, a.measure, a.entry.elldur) &&
        !InRegion(region, regionSlot2, b.measure, b.entry.elldur))
        return false;
    const int64_t endOfStart = int64_t(a.entry.elldur) + a.entry.actdur;
    // The second entry must begin exactly where the first stops. A quarter at 1024 ends at 2048,
    // so its partner starts at 2048 in the same measure; one at 3072 ends at 4096, a full 4/4
    // measure, so its partner starts at 0 in the next.
    const bool adjacent =
        (a.measure == b.measure && b.entry.elldur == endOfStart) ||
        (b.measure == a.measure + 1 && b.entry.elldur == 0 &&
         endOfStart == FX_GetMeasureDuration(shape.termSeg1.endPt.inst, int16_t(a.measure), FX_VERSION));
    if (!adjacent) return false;
    // Each end's notes count from the key of its own measure: two notes tie when they are the same
    // pitch, across a key change too.
    const int keyA = StoredKey(shape.termSeg1.endPt.inst, a.measure),
              keyB = StoredKey(shape.termSeg2.endPt.inst, b.measure);
    int matches = 0;
    for (int i = 0; i < a.entry.numNotes && i < EXENTRY_MAX_NOTES; ++i)
        for (int j = 0; j < b.entry.numNotes && j < EXENTRY_MAX_NOTES; ++j) {
            EXNOTE &n1 = a.entry.notes[i], &n2 = b.entry.notes[j];
            if (!SameNote(n1, keyA, n2, keyB)) continue;
            n1.flags |= NF_TIESTART;
            n2.flags |= NF_TIEEND;
            ++matches;
        }
    if (matches == 0) return false;
    // Every note on both sides must have found its partner. Two notes to the same two give 2
    // matches and the slur goes; two notes to a chord of three also give 2 matches, but the slur
    // stays beside the new ties.
    const bool erased = matches == a.entry.numNotes && matches == b.entry.numNotes;
    if (erased) {
        // The erase has to come before the loop below, because HoldsShape looks at the stored
        // marks and would otherwise still find this slur.
        EDTSmartShape full;
        std::memcpy(static_cast<EDTSmartShapeNative*>(&full), &shape, sizeof shape);
        full.FullErase(uint16_t(number));
    }
    // Both entries are handed back whether or not the slur was erased, since the tie flags so far
    // stand only in the copies held by a and b.
    for (const auto& [e, staff] :
         {std::pair{&a, int(shape.termSeg1.endPt.inst)}, std::pair{&b, int(shape.termSeg2.endPt.inst)}}) {
        EXENTRY entry = e->entry;
        // An entry whose last shape went with the slur no longer says it has one; one that still
        // starts or ends another keeps the mark.
        if (erased && !HoldsShape(int(entry.entryNumber), staff, e->measure))
            entry.flags2 &= uint16_t(~EF2_SMARTMARKS);
        FindEntry(0, e->slot, e->measure, int(entry.entryNumber), entry, nullptr, nullptr, true, nullptr, 0,
                  0, nullptr, 0, false, 0);
    }
    return erased;
}

// Raises an upward slur and lowers a downward one by `by` EVPU.
void ChangeHeight(EDTOldSmartShape& s, int by) {
    // The sign of y gives the direction, and 0 counts as upward: with by = 6, 20 becomes 26, -20
    // becomes -26 and 0 becomes 6. The sum is made as int and clamped before it is narrowed to 16
    // bits.
    for (int16_t* y :
         {&s.termSeg1.ctlPtAdj.cp1.y, &s.termSeg1.ctlPtAdj.cp2.y, &s.ctlPtAdj.cp1.y, &s.ctlPtAdj.cp2.y})
        *y = int16_t(std::clamp(*y < 0 ? *y - by : *y + by, -32768, 32767));
}

// Attaches both ends of a measure-attached slur to the nearest entries; false (shape unchanged) when
// an end finds none.
bool AttachToNotes(TMiscKernel& k, EDTOldSmartShape& shape, int number,
                   const EDTSmartShapeMeasMarkNative& mark) {
    const EDTOldSmartShape copy = shape;
    const EREGION& region = *PSelRegion;
    const bool preferLayer2 = shape.shapeType == 0 || shape.shapeType == 8;
    const SSENDPT s = shape.termSeg1.endPt, e = shape.termSeg2.endPt;
    int startEntry = 0, endEntry = 0, startIndex = 0, endIndex = 0;
    // The start favours an entry before its position and the end one after it, by halving their
    // distances, so the slur tends to reach outward rather than shrink.
    const bool started =
        ConvertMAtoNA(k, &region, Slot(s.inst, region.start.staffList), s.meas, int(s.position), &startEntry,
                      0, true, false, &startIndex, preferLayer2);
    // In a shared measure the search for the end begins one entry after the start's index, to keep
    // the two ends from landing on the same entry.
    const bool ended =
        started &&
        ConvertMAtoNA(k, &region, Slot(e.inst, region.start.staffList), e.meas, int(e.position), &endEntry,
                      s.meas == e.meas ? startIndex + 1 : 0, false, true, &endIndex, preferLayer2);
    if (!ended) {
        shape = copy;
        return false;
    }
    // For a note-attached end the position field holds an entry number instead of an edu. The old
    // positions were read from the copies s and e, so overwriting them here loses nothing that is
    // still needed.
    shape.termSeg1.endPt.position = uint32_t(startEntry);
    shape.termSeg2.endPt.position = uint32_t(endEntry);
    shape.termSeg1.endPtAdj.offset.y = 0;
    shape.termSeg1.endPtAdj.context = 0;
    shape.termSeg2.endPtAdj.offset.y = 0;
    shape.termSeg2.endPtAdj.context = 0;
    shape.termSeg1.breakAdj.context = 0; // +34
    shape.termSeg2.breakAdj.context = 0; // +64
    shape.flags |= 0x60000000u | 0x0001u;
    fx_savesmartshape(number, shape);
    // Both entries get a mark of their own that names the shape. The image is zeroed first, so the
    // bytes after the copied measure mark are 0; the mark must not be larger than the 12 bytes.
    for (int entry : {startEntry, endEntry}) {
        uint8_t image[12] = {};
        std::memcpy(image, &mark, sizeof mark);
        int inci = -1;
        fx_createentrydetail(ed_smartshapeentmark, unsigned(entry), inci, image, sizeof image,
                             int(FX_VERSION));
    }
    return true;
}

// The placement words of a slur end moved clear of an articulation, by end, stem and side.
int16_t Placement(bool start, bool stemUp, bool above) {
    // Start and end differ only where the slur lies on the stem side: 0x4205 against 0x4204 for
    // stem up and above, 0x4106 against 0x4107 for stem down and below.
    if (start) return stemUp ? (above ? 0x4205 : 0x4103) : (above ? 0x4201 : 0x4106);
    return stemUp ? (above ? 0x4204 : 0x4103) : (above ? 0x4201 : 0x4107);
}

// One articulation of an end entry as a candidate for the slur to clear.
struct Candidate {
    // y is the point the articulation reaches, with the font correction included, while base is
    // its place before its own vertOffset. inci lets Visit load the record again, and sign is -1
    // where a larger vertOffset moves it up although it lies below.
    int y = 0, definition = 0, fontWord = 0, base = 0, inci = 0, sign = 1;
    unsigned char character = 0;
};

// Works on the caller's shape in memory and reports through changed that it needs saving.
// Articulations that are moved instead are saved at once and leave changed alone. Both ends must
// be on one staff, because Extent is asked with the first end's staff for both.
struct Collisions {
    TMiscKernel& k;
    EDTOldSmartShape& shape;
    const EREGION& region;
    EndEntry ends[2];
    bool changed = false;

    // The entry's highest and lowest points in staff positions; false when the host gives none.
    bool Extent(const EndEntry& e, int staff, int& top, int& bottom) {
        EEntryMetrics metrics;
        EMeasureMetrics measure;
        if (!FX_GetEntryMetrics(int16_t(e.measure), int16_t(staff), e.entry.entryNumber, &metrics, &measure,
                                FX_VERSION)) {
            // The message appears once while warnedEM stays set, so a region full of such measures
            // does not raise one alert per slur end.
            if (!warnedEM) {
                warnedEM = true;
                _AlertMessage(
                    0,
                    AnsiString(eu16string(
                        L"Failed to get metrics information for measure %1. Make sure the staff is "
                        L"visible in page view. Please update layout and retry")),
                    AnsiString(eu16string(
                        L"Konnte keine Maßangaben für Takt %1 erhalten. Das System muss auch in der "
                        L"Seitenansicht sichtbar sein. Bitte Layout erneuern und nochmal versuchen")),
                    0, e.measure);
            }
            return false;
        }
        // The scaling is the divisor below, so a measure that reports 0 is treated like one
        // without metrics.
        if (measure.staffScaling == 0) return false;
        const double scale = measure.staffScaling / 10000.0;
        // A scaling of 10000 is full size: at 5000, a top of 300 becomes 600 before the top line's
        // offset is taken off, so the top staff line is 0. The unary plus makes plain values of
        // the fields, as max and min take references.
        top = int(std::max((+metrics.first.top), (+metrics.second.top)) / scale - measure.topLineOffset);
        bottom =
            int(std::min((+metrics.first.bottom), (+metrics.second.bottom)) / scale - measure.topLineOffset);
        return true;
    }

    // The articulation of this end that reaches furthest out on the slur's side, in this pass.
    bool Furthest(const EndEntry& e, bool above, int top, int bottom, int pass, Candidate& out,
                  Candidate& other) {
        bool highestSet = false, lowestSet = false;
        Candidate highest, lowest;
        for (int inci = 0;; ++inci) {
            EDTArticulation a;
            if (!fx_loadentrydetail(TAG_ARTICULATION, int(e.entry.entryNumber), inci, &a, sizeof a)) break;
            // Definitions in item 15 are left out of both passes. Those in item 18 belong to pass
            // 1 and the rest to pass 0, so an articulation is considered in one pass at most.
            if (NumInString(a.definition, k.data[14].str)) continue;
            if (NumInString(a.definition, k.data[17].str) != (pass == 1)) continue;
            EDTArticulationDefinition def;
            if (!fx_loadotherwithversion(TAG_ARTICULATIONDEF, a.definition, 0, &def, sizeof def,
                                         int(ARTICULATIONDEF_OLD_VERSION)))
                continue;
            if (HostYear >= 2002 && (def.flags & 0x0200)) continue;
            const int placement = def.flags & 7;
            // Placement 0 is the side away from the stem and 1 the stem side, so with stem up they
            // mean below and above. 3 is below whatever the stem does, and the remaining values
            // count as above.
            const bool itsAbove = placement == 0 ? !e.stemUp : placement == 1 ? e.stemUp : placement != 3;
            const int sign = placement == 3 ? -1 : 1;
            if (itsAbove != above) continue;
            Candidate c;
            c.definition = a.definition;
            c.fontWord = def.fontWord;
            c.inci = inci;
            c.sign = sign;
            int correction = 0;
            if (above) {
                // Character 0 matches no case in RecognizeArticulation, so such an articulation
                // can count only through the definition lists.
                c.character = (def.flags22 & 0x0002) ? 0
                              : (def.flags & 0x2000) ? uint8_t(def.altCharacter)
                                                     : uint8_t(def.character);
                c.base = top + def.offsetAbove;
                int y = c.base + a.vertOffset;
                // Keeps the articulation outside the staff: the top line is 0, so y ends at least
                // 12 above it plus the definition's offset.
                if (def.flags & 0x1000) y = std::max(y, def.offsetAbove + 12);
                // Inside the staff, y snaps to the middle of a space. With base and y at -30, (-29
                // / 24) * 24 - 12 gives -36; that is less than 12 above the base, so 24 is added
                // and y becomes -12.
                if ((def.flags22 & 0x0001) && y > -108 && y < 12) {
                    y = y >= 1 ? 12 : ((y + 1) / 24) * 24 - 12;
                    if (y - c.base < 12) y += 24;
                }
                // An articulation that is not recognized has no clearance to work with, so it
                // takes no part in the comparison.
                if (!RecognizeArticulation(c.character, c.definition, c.fontWord, k.data, nullptr, nullptr,
                                           &correction))
                    continue;
                c.y = y + correction;
            } else {
                c.character = (def.flags22 & 0x0004) ? 0
                              : (def.flags & 0x4000) ? uint8_t(def.altCharacter)
                                                     : uint8_t(def.character);
                // The sign turns both offsets round. With bottom -96 and vertOffset 5, sign 1 and
                // offsetBelow -20 give base -116 and y -121; sign -1 and offsetBelow 20 give the
                // same base but y -111.
                c.base = bottom + sign * def.offsetBelow;
                int y = c.base - sign * a.vertOffset;
                if (def.flags & 0x1000) y = std::min(y, sign * def.offsetBelow - 108);
                if ((def.flags22 & 0x0001) && y > -108 && y < 12) y = y >= 1 ? 12 : (y / 24) * 24 - 12;
                if (!RecognizeArticulation(c.character, c.definition, c.fontWord, k.data, nullptr, nullptr,
                                           &correction))
                    continue;
                c.y = y + sign * correction;
            }
            // The flags make the first candidate count whatever its value, so no starting limit is
            // needed. On equal y the earlier articulation stays, and a lone one becomes both
            // highest and lowest.
            if (!highestSet || c.y > highest.y) highest = c, highestSet = true;
            if (!lowestSet || c.y < lowest.y) lowest = c, lowestSet = true;
        }
        if (!highestSet) return false;
        out = above ? highest : lowest;
        other = above ? lowest : highest;
        return true;
    }

    // One visit of one end; true when it moved.
    bool Visit(int which, int pass, bool& toggle) {
        const EndEntry& e = ends[which];
        SSTERMSEG& seg = which == 0 ? shape.termSeg1 : shape.termSeg2;
        // Ends that already have an offset are kept when item 13 is set. The test is confined to
        // pass 0, because that pass may itself write an offset, and pass 1 must still run for such
        // an end.
        if (pass == 0 && On(k, 13) && (seg.endPtAdj.offset.x != 0 || seg.endPtAdj.offset.y != 0))
            return false;
        if (!(e.entry.flags & EF_ARTIC)) return false;
        int top = 0, bottom = 0;
        if (!Extent(e, shape.termSeg1.endPt.inst, top, bottom)) return false;
        const bool above = k.IsSlurAbove(shape, ends[0].stemUp, ends[1].stemUp, e.layer, e.otherLayers);
        Candidate tip, far;
        if (!Furthest(e, above, top, bottom, pass, tip, far)) return false;
        const int highest = above ? tip.y : far.y, lowest = above ? far.y : tip.y;
        const int edge = above ? top : bottom;
        // An end without a known offset is taken to lie 12 outside the entry. In pass 1 the offset
        // is read from the shape where its context has both bits of 0x4001, so a move made in pass
        // 0 is taken into account.
        int endY = above ? edge + 12 : edge - 12;
        if (pass == 1 && (seg.endPtAdj.context & 0x4001) == 0x4001) endY = edge + seg.endPtAdj.offset.y;
        // Membership of item 18 sets this first; RecognizeArticulation can turn it on for some
        // characters but does not turn it off. In pass 1 it is therefore true throughout, and the
        // slur's ends can move in pass 0 alone.
        bool aboveTip = NumInString(tip.definition, k.data[17].str);
        int adjustment = 0, correction = 0;
        RecognizeArticulation(tip.character, tip.definition, tip.fontWord, k.data, &aboveTip, &adjustment,
                              &correction);
        if (!aboveTip) {
            // An end moves when it falls within the articulations' range, or when toggle says that
            // the other end has moved. With top 0, endY 12, one articulation at 20 and adjustment
            // 12, the range is 8 to 32, so the end moves to offset 32.
            if (!toggle && !(lowest - adjustment <= endY && endY <= highest + adjustment)) return false;
            // The first move sets toggle, and the move of the partner that follows it clears it
            // again.
            toggle = !toggle;
            const int d = above ? (tip.y + adjustment) - edge : std::abs((tip.y - adjustment) - edge);
            seg.endPtAdj.offset.y = int16_t(std::clamp(above ? d : -d, -32768, 32767));
            seg.endPtAdj.context = Placement(which == 0, e.stemUp, above);
            changed = true;
            return true;
        }
        // From here the articulation gives way and the slur stays. The record is loaded afresh
        // because the candidate holds only computed numbers, and the whole record is needed for
        // saving.
        EDTArticulation a;
        if (!fx_loadentrydetail(TAG_ARTICULATION, int(e.entry.entryNumber), tip.inci, &a, sizeof a))
            return false;
        const int offset = tip.sign * a.vertOffset;
        if (above && offset + tip.base + adjustment * 4 / 5 < endY) return false;
        if (!above && endY < offset + tip.base - adjustment * 4 / 5) return false;
        // For a slur above with base 12, endY 20 and adjustment 10, d is 18, which puts the
        // articulation at 30, 10 beyond the slur's end. The correction is taken off here because
        // Furthest adds it to y.
        int d = above ? adjustment + endY - tip.base : std::abs(adjustment - (endY - tip.base));
        if (correction) d += above ? -correction : correction;
        // The offset is only ever increased, so an articulation already further out keeps its
        // place.
        if (d > offset) {
            a.vertOffset = int16_t(std::clamp(tip.sign * d, -32768, 32767));
            fx_saveentrydetail(TAG_ARTICULATION, int(e.entry.entryNumber), tip.inci, &a, sizeof a);
        }
        // False although the articulation may have moved: the result concerns the slur's end.
        return false;
    }

    void Run() {
        ends[0] = FindEnd(shape.termSeg1.endPt);
        ends[1] = FindEnd(shape.termSeg2.endPt);
        if (!ends[0].found || !ends[1].found) return;
        const int regionSlot1 = Slot(shape.termSeg1.endPt.inst, region.start.staffList);
        if (!InRegion(region, regionSlot1, ends[0].measure, ends[0].entry.elldur) &&
            !InRegion(region, regionSlot1, ends[1].measure, ends[1].entry.elldur))
            return;
        // With mixed stems, a frozen stem at either end leaves the slur and its articulations as
        // they are.
        if (ends[0].stemUp != ends[1].stemUp &&
            ((ends[0].entry.flags & EF_FREEZESTEM) || (ends[1].entry.flags & EF_FREEZESTEM)))
            return;
        // The order matters: pass 0 settles the slur's ends, and pass 1 then places the
        // articulations of item 18 outside them.
        for (int pass = 0; pass < 2; ++pass) {
            bool toggle = false;
            Visit(0, pass, toggle);
            Visit(1, pass, toggle);
            // When only the second end moved, toggle is still set, and the first end is visited
            // again so that it can follow.
            if (toggle) Visit(0, pass, toggle);
        }
    }
};

} // namespace

// Finds n as a whole number, not as part of a longer one. For 5 in "15, 5" the first hit follows a
// 1 and is refused; the rest of that number and its separators are cut away, leaving "5", which
// matches. An empty list gives false.
bool NumInString(int n, AnsiString list) {
    const std::string t = std::to_string(n);
    std::string rest = list.c_str();
    while (!rest.empty()) {
        const size_t p = rest.find(t);
        if (p == std::string::npos) return false;
        const size_t end = p + t.size();
        if ((p == 0 || IsSeparator(rest[p - 1])) && (end == rest.size() || IsSeparator(rest[end])))
            return true;
        size_t cut = p + 1;
        while (cut < rest.size() && std::isdigit((unsigned char)rest[cut]))
            ++cut;
        while (cut < rest.size() && IsSeparator(rest[cut]))
            ++cut;
        rest.erase(0, cut);
    }
    return false;
}

// An adjustment of 0 means not recognized, so a clearance option set to 0 also drops the
// articulations that would use it. The correction is scaled in place, so the caller must set it to
// a starting value first.
bool RecognizeArticulation(unsigned char ch, int definition, int fontWord, TData* options, bool* aboveTip,
                           int* adjustment, int* correction) {
    int adjust = 0;
    char name[256] = {};
    std::string font;
    // The low byte of fontWord is the font's number and the high byte its size. Without a name the
    // font stays empty and the general correction applies.
    if (FX_FontNumToName(short(fontWord & 255), &name)) font = name;
    for (char& c : font)
        c = char(std::toupper((unsigned char)c));
    const bool maestro = font.find("MAESTRO") != std::string::npos,
               petrucci = font.find("PETRUCCI") != std::string::npos;
    const int small = options[10].val, big = options[11].val;
    auto set = [&](int value) {
        if (correction) *correction = value;
    };
    // The character table applies only while item 14 is on; the definition lists further down work
    // without it.
    if (options[13].val != 0) {
        switch (ch) {
        case 39:
        case 174:
            adjust = big;
            set(7);
            break;
        case 43:
        case 60:
        case 248:
            adjust = big;
            break;
        case 45:
        case 46:
        case 95:
        case 107:
            adjust = small;
            set(1);
            break;
        case 62:
        case 94:
        case 118:
        case 137:
        case 138:
        case 172:
        case 223:
        case 232:
        case 249:
            adjust = big;
            set(maestro ? 15 : petrucci ? 8 : 10);
            break;
        case 178:
        case 179:
            adjust = big;
            set(12);
            if (aboveTip) *aboveTip = true;
            break;
        default:
            break;
        }
    }
    // The lists come after the table and override its clearance. A definition in both lists gets
    // the small one.
    if (NumInString(definition, options[15].str))
        adjust = small;
    else if (NumInString(definition, options[16].str))
        adjust = big;
    // Must precede the scaling, so that the user's own correction is scaled with the font size
    // like the built-in ones.
    if (NumInString(definition, options[18].str)) set(options[19].val);
    // Corrections are meant for size 24: at size 12, 10 becomes 5. The division is in whole
    // numbers, so 7 at size 18 also becomes 5.
    if (correction) *correction = *correction * (fontWord / 256) / 24;
    if (adjustment) *adjustment = adjust;
    return adjust != 0;
}

bool ConvertMAtoNA(TMiscKernel& kernel, EREGION const* region, int slot, int measure, int edu,
                   int* entryNumber, int firstIndex, bool halveBefore, bool halveAfter, int* indexOut,
                   bool preferLayer2) {
    const int order[2][FRAME_LAYERS] = {{0, 1, 2, 3}, {1, 0, 2, 3}};
    const bool rests = kernel.data[1].val != 0;
    // The layers are tried in order and the first with a suitable entry wins, even if a later
    // layer has a nearer one. preferLayer2 just swaps the first two.
    for (int layer : order[preferLayer2 ? 1 : 0]) {
        EXTGF2005a* f = FX_LoadTGF(region->start.staffList, int16_t(slot), int16_t(measure), int16_t(layer),
                                   1, FX_VERSION);
        // The host gives every cell of a staff it lists, an empty one too: one it did not give would
        // be taken for a layer without entries, and the slur left as it was without a word.
        if (!f) {
            // Slots count as refused only above 0. The flag makes ResetSlurs stop with a message,
            // while a staff without such a slot simply fails to attach.
            if (slot > 0) kernel.loadRefused = true;
            return false;
        }
        int best = -1;
        int64_t bestDistance = 0;
        if (edu <= 0 && f->count > 0) {
            best = 0;
        } else {
            for (int i = std::max(firstIndex, 0); i < f->count; ++i) {
                const EXENTRY& e = f->entries[i];
                if (e.actdur == 0 || (!rests && !IsNote(e))) continue;
                int64_t d = std::llabs(int64_t(e.elldur) - edu);
                // For a position of 1000, entries at 512 and 1280 are 488 and 280 away. With
                // halveBefore the first counts as 244 and wins; with halveAfter the second counts
                // as 140 and wins. On equal distances the earlier entry stays.
                if ((e.elldur < edu && halveBefore) || (e.elldur > edu && halveAfter)) d /= 2;
                if (best < 0 || d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            }
        }
        if (best < 0) {
            FX_FreeTGF(f, FX_VERSION);
            continue;
        }
        *indexOut = best;
        *entryNumber = int(f->entries[best].entryNumber);
        // The flag tells that the entry carries a shape. It is set in the loaded frame, so the
        // save must come before the frame is freed.
        f->entries[best].flags2 |= EF2_SMARTMARKS;
        FX_SaveTGF(f, FX_VERSION);
        FX_FreeTGF(f, FX_VERSION);
        return true;
    }
    return false;
}

bool ResetSlurs(TMiscKernel& k) {
    if (!PSelRegion) return false;
    const EREGION region = *PSelRegion;
    if (On(k, 3)) fx_loadother(kContourPrefs, -2, 0, k.slurContour.words, sizeof k.slurContour);
    // A recalculated contour's height lies between the table's heights; scaled by option 7 it must
    // fit the control points' 16-bit offsets, or the slur would be bent the other way.
    if (On(k, 3) && (HostYear < 2002 || !On(k, 5)))
        for (int word : {2, 5, 8}) {
            const int64_t height = int64_t(k.slurContour.words[word]) * Option(k, 7) / 100;
            if (height >= -32768 && height <= 32767) continue;
            const AnsiString factor(Option(k, 7)), h(k.slurContour.words[word]),
                scaled(static_cast<long long>(height));
            _AlertMessage(
                0,
                AnsiString("The slur height factor ") + factor +
                    AnsiString(" would make the document's contour height ") + h + AnsiString(" EVPU ") +
                    scaled + AnsiString(" EVPU, past the largest offset 32767. Nothing was changed."),
                AnsiString(eu16string(L"Der Faktor für Bogenhöhen ")) + factor +
                    AnsiString(eu16string(L" würde die Konturhöhe ")) + h +
                    AnsiString(" EVPU des Dokuments zu ") + scaled +
                    AnsiString(eu16string(L" EVPU machen, über den größten Versatz 32767 hinaus. Es wurde "
                                          L"nichts verändert.")),
                0, 0);
            return false;
        }
    LoadLayerPrefs();
    k.loadRefused = false;
    // A slur is marked in every measure it spans: each is treated once.
    std::vector<bool> handled(0x10000, false); // by shape number
    for (int m = region.start.measure; m <= region.end.measure; ++m) {
        // A false from the progress call ends the run at a measure's start; slurs saved in earlier
        // measures keep their changes.
        if (k.massEdit && !FX_MassEditProgress(k.massEdit, 1, 0, m, -1, FX_VERSION)) return false;
        fx_loadmeasurespec(short(m), k.measureSpec);
        for (short inci = 0;; ++inci) {
            EDTSmartShapeMeasMarkNative mark;
            if (!fx_loadother(ot_smartshapemeasmark, m, inci, &mark, sizeof mark)) {
                // A measure's marks end where none follows: one that follows after all (a load the
                // host did not give, or a gap) is taken from there, so no slur after it is passed over.
                EDTSmartShapeMeasMark next;
                // Next looks past the index it is given, so one less than inci makes the search
                // include inci itself.
                short at = short(inci - 1);
                if (!next.Next(static_cast<unsigned short>(m), at)) break;
                mark = next;
                inci = at;
            }
            const int number = mark.shapeNum;
            if (handled[size_t(number)]) continue;
            EDTOldSmartShape shape;
            // The shape a mark names is there: one the host did not give would be passed over.
            if (!fx_loadsmartshape(number, shape)) {
                ShowLoadRefused();
                return false;
            }
            if (!IsSlurType(shape.shapeType)) continue;
            handled[size_t(number)] = true;
            const SSENDPT start = shape.termSeg1.endPt, end = shape.termSeg2.endPt;
            const int slot1 = Slot(start.inst, 0), slot2 = Slot(end.inst, 0),
                      regionSlot = Slot(start.inst, region.start.staffList);
            // The slur's starting staff decides whether it belongs to the region, even when its
            // end lies on another staff.
            if (regionSlot < region.start.slot || regionSlot > region.end.slot) continue;
            bool noteAttached = (shape.flags & SSF_ENTRYBASED) != 0;
            bool changed = false;
            // Attaching comes first because the steps below work from the end entries; a slur that
            // remains attached to measures is passed over.
            if (On(k, 1) && !noteAttached && AttachToNotes(k, shape, number, mark)) {
                noteAttached = true;
                SetMeasureFlag(m, MS_HAS_SMART_SHAPES);
            }
            if (k.loadRefused) {
                ShowLoadRefused();
                return false;
            }
            if (!noteAttached) continue;
            if (On(k, 21) && SlurToTies(shape, number, region)) {
                --inci; // the erased slur's mark is gone
                continue;
            }
            changed = On(k, 9);
            if (On(k, 9)) {
                shape.termSeg1.endPtAdj.context = 0;
                shape.termSeg2.endPtAdj.context = 0;
            }
            // The fixed height change applies only when the contour is not rebuilt, as a new
            // contour would replace it.
            if (!On(k, 3) && Option(k, 8) != 0) {
                ChangeHeight(shape, Option(k, 8));
                changed = true;
            } else if (On(k, 3)) {
                if (HostYear < 2002 || !On(k, 5)) {
                    changed |=
                        k.ResetSlurContour(shape, slot1, slot2, 0, On(k, 4), Option(k, 6), Option(k, 7));
                } else {
                    MakeEngraverSlur(shape);
                    changed = true;
                }
            }
            // Runs after the contour and context changes so that it sees the shape as it will be
            // stored. It is limited to slurs within one staff, which Collisions relies on.
            if (On(k, 10) && start.inst == end.inst) {
                Collisions collisions{k, shape, region, {}};
                collisions.Run();
                changed |= collisions.changed;
            }
            // The steps above gather their changes in one shape, so a single save here covers
            // them, and an unchanged slur is not written.
            if (changed) {
                fx_savesmartshape(number, shape);
                SetMeasureFlag(m, MS_HAS_SMART_SHAPES);
            }
        }
    }
    return true;
}
