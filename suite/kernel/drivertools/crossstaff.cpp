// Cross-Staff: deciding which entries cross, removing crossings, crossing with stems frozen, beam
// adjustment and notehead shifts for beamed entries.
#include "crossstaff.h"

#include <algorithm>
#include <cstdlib>

#include "cleantgf.h"
#include "commandglobals.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "notemodifications.h"
#include "pdk_records_notation.h"
#include "tmisckernel.h"

namespace {

// Decides for each note entry whether it moves to the neighbouring staff, takes off the crossing
// it already has and then writes the new one. CrossStaffTargets must have filled the step's target
// and opposite staves before CrossStaffEntry runs, since the decision, the removal and the
// crossing read them. The step also carries the running count of note entries, which lets the tool
// pick every so many of them. Host refusals to delete end up in the step's failed flag.
constexpr EXTAG kCrossStaff = MAKETAG('e', 'd', 'C', 'D');
constexpr EXTAG kBeamDown = MAKETAG('E', '\x02', 'B', 'L');
constexpr EXTAG kBeamUp = MAKETAG('E', '\x02', 'B', 'H');
constexpr uint32_t NF_CROSSED = 0x10000000;
constexpr uint32_t NF_SHIFT_BOTH = 0x8000000 | 0x4000000;
constexpr uint32_t kCrossBits = 0x159; // stem frozen, the crossing's bits, stem up
constexpr int kBeamedValue = 512;

int Option(const TMiscKernel& k, int item) {
    return k.data[item - 1].val;
}

// Zero stands for no staff. The upper bound is checked for list 0 alone; other lists leave it to
// the host's lookup.
int StaffOf(uint16_t list, int slot) {
    if (slot < 1) return 0;
    if (list == 0 && slot > _DocRegion.end.slot) return 0;
    return FX_SlotToInst(int16_t(slot), list, FX_VERSION);
}

// Deletes the entry's records of the tag at inci 0 while there are any; false when the host refuses
// one (the loop would otherwise never end).
bool DeleteAll(EXTAG tag, int entry) {
    uint8_t buffer[20];
    while (fx_loadentrydetail(tag, entry, 0, buffer, sizeof buffer))
        if (!fx_deleteentrydetail(tag, entry, 0)) return false;
    return true;
}

bool Applies(const TMiscKernel& k, const TLoop2Step& s) {
    const EXENTRY& e = s.Entry();
    if (s.targetStaff == 0) return false;
    const EREGION r = PSelRegion ? *PSelRegion : EREGION{};
    // A selection that starts on the entry and ends within it overrides the options below: an
    // entry at 1024 lasting 512 matches when the region ends at 1536 or before. The sum is taken
    // in 64 bits so that it cannot overflow.
    if (r.start.measure == r.end.measure && r.start.eduPosition == e.elldur &&
        int64_t(r.end.eduPosition) <= int64_t(e.elldur) + e.actdur)
        return true; // the selection is this one entry
    const int count = NoteCount(e);
    bool apply;
    // Levels are diatonic steps, so a multiple of 7 means octaves whatever the alterations: levels
    // 0 and 7, or 0 and 14. Other two-note chords fall under option 6 with the larger ones.
    if (count == 2 && (e.notes[1].harmLev - e.notes[0].harmLev) % 7 == 0)
        apply = Option(k, 5) != 0;
    else if (count == 1)
        apply = Option(k, 4) != 0;
    else
        apply = Option(k, 6) != 0;
    const int pitches = Option(k, 10);
    if (apply && (pitches == 1 || pitches == 2)) {
        int sum = 0;
        for (int n = 0; n < count; ++n)
            sum += FX_NoteToMidi(&e.notes[n], s.concertKey, FX_VERSION);
        // Integer average, so 60, 64 and 67 give 63. An average equal to the split crosses in
        // neither mode. The caller has already turned away entries without notes, so count is not
        // zero here.
        const int average = sum / count, split = Option(k, 9);
        apply = pitches == 1 ? average < split : average > split;
    }
    const int every = std::max(Option(k, 7), 1), first = Option(k, 8);
    // noteEntries counts from 0 while option 8 counts from 1. With every third entry starting at
    // the second, counts 1, 4 and 7 match, which are the second, fifth and eighth note entries.
    if (s.noteEntries >= first - 1) return apply && (s.noteEntries - first + 1) % every == 0;
    return false;
}

bool Beamed(const TLoop2Step& s) {
    const EXENTRY& e = s.Entry();
    const EXTGF2005a& f = *s.frame;
    if (e.duration > kBeamedValue) return false;
    // A beam start on the entry itself cuts it off from the one before; a beam start on the next
    // entry cuts it off from that one. Either remaining neighbour of short enough value makes the
    // entry beamed.
    const bool back =
        !(e.flags & EF_BEAMSTART) && s.index > 0 && f.entries[s.index - 1].duration <= kBeamedValue;
    const bool on = s.index < f.count - 1 && !(f.entries[s.index + 1].flags & EF_BEAMSTART) &&
                    f.entries[s.index + 1].duration <= kBeamedValue;
    return back || on;
}

// Removes the entry's cross-staff data; true when a record named the opposite staff (the entry was
// crossed the other way).
bool Remove(TLoop2Step& s, bool beamed) {
    EXENTRY& e = s.Entry();
    const int number = int(e.entryNumber);
    bool otherWay = false;
    EDTCrossStaff rec;
    while (fx_loadentrydetail(kCrossStaff, number, 0, &rec, sizeof rec)) {
        if (s.oppositeStaff > 0 && rec.staff == s.oppositeStaff) otherWay = true;
        if (!fx_deleteentrydetail(kCrossStaff, number, 0)) {
            s.failed = true;
            break;
        }
    }
    if (!DeleteAll(kBeamDown, number) || !DeleteAll(kBeamUp, number)) s.failed = true;
    // The bits 0x40, 0x11 and 0x8 that Cross sets all lie in this mask, so a new crossing does not
    // inherit the direction of an old one.
    e.flags &= ~kCrossBits;
    for (int n = 0; n < NoteCount(e); ++n) {
        EXNOTE& note = e.notes[n];
        note.flags &= ~NF_CROSSED;
        // Only the horizontal shift is reset below; the notehead record stays, because it can hold
        // other changes to the same note.
        if (!beamed || !(note.flags & NF_SHIFT_BOTH) || !(e.flags & EF_NOTEDETAIL)) continue;
        EDTNoteheadMods2012 head;
        short inci = 0;
        if (fx_loadnoteheadmod(number, short(note.noteID), head, inci, TAG_NOTEHEADMODS)) {
            head.nxdisp = 0;
            fx_savenoteheadmod(number, head, inci, TAG_NOTEHEADMODS);
        }
    }
    return otherWay;
}

// The first entry of the beam group, walking back from the entry in hand; -1 when an entry too long
// to be beamed ends the walk first.
int BeamGroupStart(const TLoop2Step& s) {
    int taken = -1;
    for (int j = s.index; j >= 0; --j) {
        const EXENTRY& e = s.frame->entries[j];
        // A longer entry ends the group just after itself: with durations 1024, 512, 512 and the
        // last one in hand, the walk returns index 1. The result is -1 only when the entry in hand
        // is itself too long.
        if (e.duration > kBeamedValue) break;
        taken = j;
        if (j == 0 || (e.flags & EF_BEAMSTART)) break;
    }
    return taken;
}

// Runs after Remove on the same entry, so notes arrive with their crossed mark cleared and, unless
// the host refused a deletion, without old crossing records.
void Cross(const TMiscKernel& k, TLoop2Step& s, bool beamed) {
    EXENTRY& e = s.Entry();
    const int number = int(e.entryNumber);
    const bool toNext = Option(k, 11) == 1;
    for (int n = 0; n < NoteCount(e); ++n) {
        EXNOTE& note = e.notes[n];
        EDTCrossStaff rec;
        rec.noteID = note.noteID;
        rec.staff = int16_t(s.targetStaff);
        int inci = -1;
        // A note is marked crossed only once its record exists.
        if (fx_createentrydetail(kCrossStaff, unsigned(number), inci, &rec, sizeof rec, int(FX_VERSION)))
            note.flags |= NF_CROSSED;
        if (!beamed || !(note.flags & NF_SHIFT_BOTH)) continue;
        // Both shift bits give 55, a single one 28; the sign turns negative when crossing to the
        // previous staff.
        int shift = (note.flags & NF_SHIFT_BOTH) == NF_SHIFT_BOTH ? 55 : 28;
        if (!toNext) shift = -shift;
        EDTNoteheadMods2012 head;
        short at = 0;
        // An existing record is changed in place to keep its other fields. A new one needs the
        // note's ID to be found again, and the entry is flagged as having note details only if the
        // host accepted it.
        if ((e.flags & EF_NOTEDETAIL) &&
            fx_loadnoteheadmod(number, short(note.noteID), head, at, TAG_NOTEHEADMODS)) {
            head.nxdisp = int16_t(shift);
            fx_savenoteheadmod(number, head, at, TAG_NOTEHEADMODS);
        } else {
            head = EDTNoteheadMods2012{};
            head.noteID = note.noteID;
            head.percent = 100;
            head.nxdisp = int16_t(shift);
            if (fx_addnoteheadmod(number, head, TAG_NOTEHEADMODS)) e.flags |= EF_NOTEDETAIL;
        }
    }
    e.flags |= 0x40;
    if (beamed) {
        e.flags |= EF_FREEZESTEM;
        e.flags = toNext ? (e.flags | 0x8) & ~EF_STEMUP : e.flags | 0x11;
        // The beam adjustment belongs to the group's first entry, not to the one in hand. Each
        // crossed entry of a group therefore rewrites the same record, and deleting before saving
        // keeps it single.
        const int first = Option(k, 1) != 0 ? BeamGroupStart(s) : -1;
        if (first >= 0) {
            EXENTRY& start = s.frame->entries[first];
            start.flags |= EF_STEMDETAIL;
            const EXTAG tag = toNext ? kBeamDown : kBeamUp;
            EDTBeamExtension beam;
            // Option 1 at 24 is stored as 24 towards the next staff and as -24 towards the
            // previous one.
            beam.adjust = int16_t(toNext ? Option(k, 1) : -Option(k, 1));
            beam.word10 = 2;
            beam.word12 = -1;
            if (!DeleteAll(tag, int(start.entryNumber)))
                s.failed = true;
            else
                fx_saveentrydetail(tag, int(start.entryNumber), 0, &beam, sizeof beam);
        }
    }
    EXTGF2005a* target = s.targetFrame;
    // Only an empty target frame gets the measure-long placeholder. Once it is in, count is no
    // longer zero, so further crossings into the same frame add nothing.
    if (Option(k, 2) && target && target->count == 0 && FX_InsertEXENTRY(target, 0, 1, FX_VERSION)) {
        EXENTRY& rest = target->entries[0];
        rest.duration = int16_t(FX_GetMeasureDuration(int16_t(s.targetStaff), target->measure, FX_VERSION));
        rest.flags |= EF_CREATED | EF_PLACEHOLDER;
        rest.numNotes = 0;
        s.targetChanged = true;
    }
}

} // namespace

void CrossStaffTargets(const TMiscKernel& k, TLoop2Step& s) {
    const bool toNext = Option(k, 11) == 1;
    // From slot 3 towards the next staff the target is slot 4 and the opposite slot 2. A neighbour
    // without a staff gets zero for both slot and staff, and a zero target staff makes
    // CrossStaffEntry only remove crossings.
    s.targetSlot = toNext ? s.slot + 1 : s.slot - 1;
    s.oppositeSlot = toNext ? s.slot - 1 : s.slot + 1;
    s.targetStaff = StaffOf(s.staffList, s.targetSlot);
    s.oppositeStaff = StaffOf(s.staffList, s.oppositeSlot);
    if (s.targetStaff < 1) s.targetSlot = s.targetStaff = 0;
    if (s.oppositeStaff < 1) s.oppositeSlot = s.oppositeStaff = 0;
}

bool CrossStaffEntry(TMiscKernel& k, TLoop2Step& s) {
    const EXENTRY& e = s.Entry();
    // Returns before the counter below, so rests do not shift the choice of every so many entries.
    if (!(e.flags & EF_NOTE) || NoteCount(e) < 1) return false;
    const bool apply = Applies(k, s);
    const bool beamed = Beamed(s);
    bool otherWay = false, changed = false;
    // An entry that is not to cross keeps its existing crossing unless option 3 is set or there is
    // no target staff.
    if (s.targetStaff == 0 || apply || Option(k, 3)) {
        otherWay = Remove(s, beamed);
        changed = true;
    }
    // An entry found crossed to the opposite staff only comes home in this run; it takes another
    // run to send it on to the target.
    if (apply && !otherWay) {
        Cross(k, s, beamed);
        changed = true;
    }
    ++s.noteEntries;
    return changed;
}
