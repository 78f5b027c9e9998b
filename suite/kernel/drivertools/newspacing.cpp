// New Spacing's two entry passes and the change records between them.
#include "newspacing.h"

#include <algorithm>

#include "cleantgf.h"
#include "commandglobals.h"
#include "detectscoreorpart.h"
#include "entryframes.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "edumath.h"
#include "findlastitem.h"
#include "mvmsgs.h"
#include "notehasacci.h"
#include "notemodifications.h"
#include "staffpositions.h"
#include "smartshapes.h"
#include "tmisckernel.h"
#include "transposedview.h"

namespace {

// Prepares entries for the host's spacing and afterwards puts them back as they were.
// NewSpacingEntry alters an entry and appends what it did to the kernel's spacingChanges, while
// the measure record collects onsets and the weight of accidentals on beat 1. ComplementaryRhythm
// turns those onsets into notes on the region's last staff, so the measure's other staves must
// have been visited first. In the second pass RestoreDeletedEntries reinserts deleted entries and
// PostProcessor undoes the other changes by entry number, so the list has to survive until then.
constexpr EXTAG kTuplet = MAKETAG('E', '\x03', 'T', 'P');
constexpr uint16_t kGraceSpacing = 0x800; // second flag word: the host's spacing passes the grace note over
constexpr uint32_t kStemDownMark = 0x4000000;

bool On(const TMiscKernel& k, int item) {
    return k.data[item - 1].val != 0;
}

// The packed record's field is read and written by value, never through a reference.
uint32_t FirstNoteFlags(const EXENTRY& e) {
    return e.notes[0].flags;
}
void SetFirstNoteFlags(EXENTRY& e, uint32_t flags) {
    e.notes[0].flags = flags;
}

// Weight of the accidentals of a note on beat 1: 10 for one shown, 10 more for a marked note whose
// stem points down.
int BeatOneWeight(const TEntryStep& s, const EXENTRY& e) {
    // The heaviest note decides, not the sum, so an entry weighs 0, 10 or 20. A stem direction
    // that cannot be found adds nothing.
    int weight = 0;
    for (int n = 0; n < NoteCount(e); ++n) {
        int w = NoteHasAcci(short(s.measure), short(s.staff), int(e.entryNumber), n) ? 10 : 0;
        if (e.notes[n].flags & kStemDownMark) {
            EXENTRY copy;
            bool up = true;
            if (FindEntry(s.staffList, s.slot, s.measure, int(e.entryNumber), copy, nullptr, nullptr, false,
                          &up, s.staff, s.concertKey, nullptr, 0, transposed, s.displayedKey) &&
                !up)
                w += 10;
        }
        weight = std::max(weight, w);
    }
    return weight;
}

// The value with its dots: base, base/2, base/4 ... once per dot.
int Dotted(int base, int dots) {
    // 1024 with two dots gives 1024 + 512 + 256 = 1792.
    int value = base;
    for (int half = base / 2; dots > 0; --dots, half /= 2)
        value += half;
    return value;
}

// The accidental offset of the measure's first complementary note, moved out by the weight of the
// other staves' accidentals on beat 1.
int FirstNoteOffset(const TMiscKernel& k, int weight) {
    int a = k.data[20].val;
    const int step = k.data[21].val;
    if (weight == 0) return a;
    // With step 12 and weight 10, a base offset of 0 gives -24, -10 gives -22 and 10 gives 22: a
    // set offset grows away from zero, and an unset one goes to the negative side.
    if (a == 0) return -(step * (weight + 10)) / 10;
    return a < 0 ? a - step * weight / 10 : a + step * weight / 10;
}

// Gives the last entry's note its accidental offset, through a saved and reloaded frame.
void PlaceFirstAccidental(TEntryStep& s, int offset) {
    // Accidental records are keyed by entry number, so the number is read from the frame after it
    // was saved and loaded again. Pointers and references into the old frame are dead from here
    // on, and s.frame can come back null.
    FX_SaveTGF(s.frame, FX_VERSION);
    const uint16_t list = s.frame->hostStaffList;
    FX_FreeTGF(s.frame, FX_VERSION);
    s.frame = FX_LoadTGF(list, int16_t(s.slot), int16_t(s.measure), int16_t(s.layer), 1, FX_VERSION);
    if (!s.frame || s.frame->count == 0) return;
    EXENTRY& e = s.frame->entries[s.frame->count - 1];
    if (NoteCount(e) == 0) return;
    EDTAccidentalMods2012 rec;
    short inci = 0;
    const bool existed = fx_loadaccidentalmod(int(e.entryNumber), short(e.notes[0].noteID), rec, inci);
    if (!existed) rec = EDTAccidentalMods2012{};
    rec.noteID = e.notes[0].noteID;
    rec.axdisp = int16_t(offset);
    if (existed ? fx_saveaccidentalmod(int(e.entryNumber), rec, inci)
                : fx_addaccidentalmod(int(e.entryNumber), rec))
        e.flags |= EF_NOTEDETAIL;
}

} // namespace

bool NewSpacingEntry(TMiscKernel& k, TEntryStep& s, TSpacingMeasure& measure,
                     const TSpacingRoutines& routines) {
    TNSPchanges& record = s.spacing;
    bool changed = false;
    {
        // This reference ends with the block because the syllables routine may change the frame;
        // the entry is fetched anew afterwards.
        EXENTRY& e = s.Entry();
        if ((e.flags & EF_LYRIC) && routines.syllables) changed = routines.syllables(s, record) || changed;
    }
    EXENTRY& e = s.Entry();
    const bool note = (e.flags & EF_NOTE) && NoteCount(e) > 0;
    // Notes that already start a tie are left out. The undo flips the bit, so it must have been
    // clear before the first pass set it.
    if (On(k, 8) && (e.flags2 & EF2_SMARTMARKS) && note && !(FirstNoteFlags(e) & NF_TIESTART) &&
        SmS.StartGliss(int(e.entryNumber))) {
        SetFirstNoteFlags(e, FirstNoteFlags(e) | NF_TIESTART);
        record.entryNumber = int(e.entryNumber);
        record.glissandoMarked = true;
        changed = true;
    }
    if (On(k, 14) && (e.flags & EF_PLACEHOLDER) && (e.flags & EF_NOTE) && !(e.flags2 & kGraceSpacing)) {
        e.flags &= ~EF_PLACEHOLDER;
        record.entryNumber = int(e.entryNumber);
        record.hiddenRemoved = true;
        changed = true;
    }
    const bool complementaryStaff = On(k, 7) && inscore && PSelRegion && s.slot == PSelRegion->end.slot;
    if (!complementaryStaff) {
        // Placeholders give no onset unless they carry lyrics. An entry revealed just above no
        // longer counts as a placeholder and does give one.
        if (!(e.flags & EF_PLACEHOLDER) || (e.flags & EF_LYRIC)) measure.onsets.push_back((+e.elldur));
        if ((e.flags & EF_NOTE) && e.elldur == 0)
            measure.beatOneWeight = std::max(measure.beatOneWeight, BeatOneWeight(s, e));
        if (On(k, 15) && routines.extraNotes) changed = routines.extraNotes(s, record) || changed;
    }
    EXENTRY& entry = s.Entry(); // the squeeze may have moved the entries
    if (On(k, 10) && entry.actdur == 0) {
        record.entryNumber = int(entry.entryNumber);
        record.measure = s.measure;
        record.slot = s.slot;
        record.layer = s.layer;
        record.index = s.index;
        // Older hosts get the grace note taken out: the record keeps a full copy, made before the
        // flags are cleared, and deleteEntry asks for the removal. From 2002 on a flag on the
        // entry is enough.
        if (HostYear < 2002) {
            record.entryDeleted = true;
            record.entry = entry;
            entry.flags2 &= uint16_t(~EF2_SMARTMARKS);
            entry.flags &= ~EF_ALLDETAILS;
            k.deleteEntry = true;
        } else {
            entry.flags2 |= kGraceSpacing;
            record.graceSpacingSet = true;
            changed = true;
        }
    }
    if (record.entryNumber > 0) {
        if (uint32_t(record.entryNumber) != entry.entryNumber) {
            _AlertMessage(0, AnsiString("Internal error: invalid NSP entnum"),
                          AnsiString("Interner Fehler: falsche NSP Nummer"), 0, 0);
            // The changes were made to this entry: kept under its number, the second pass undoes them.
            record.entryNumber = int(entry.entryNumber);
        }
        k.spacingChanges.push_back(record);
    }
    return changed;
}

bool ComplementaryRhythm(TMiscKernel& k, TEntryStep& s, TSpacingMeasure& measure) {
    if (!On(k, 7) || !inscore || !PSelRegion || s.slot != PSelRegion->end.slot || s.layer != 0 ||
        s.frame->count != 0)
        return false;
    std::vector<int32_t> onsets = measure.onsets;
    // The measure's length serves as a last onset, so the final note reaches up to the barline.
    onsets.push_back(FX_GetMeasureDuration(0, int16_t(s.measure), FX_VERSION));
    std::sort(onsets.begin(), onsets.end(), [](int a, int b) { return IntLessThan(a, b); });
    const int shortest = k.data[17].val, raise = k.data[19].val;
    int pos = 0;
    bool changed = false;
    for (const int t : onsets) {
        // Onsets that coincide leave no gap: a note of no length would be a grace note.
        if (t <= pos || t < pos + shortest) continue;
        const int gap = t - pos;
        // A gap that a dotted value cannot express is passed over without moving pos, so the next
        // onset is measured from the same start and the note grows longer.
        if (On(k, 19) && Dotted(DotsBase(gap), CountDots(gap)) != gap) continue;
        const int16_t at = s.frame->count;
        if (!FX_InsertEXENTRY(s.frame, at, 1, FX_VERSION)) break;
        EXENTRY& e = s.frame->entries[at];
        e.flags = EF_CREATED | EF_NOTE;
        e.numNotes = 1;
        EXNOTE& note = e.notes[0];
        note.harmLev = int16_t(k.rhythmStep);
        note.noteID = 1;
        note.flags = NF_CREATED;
        // -1000 means that no pitch has been chosen yet. Trial level 6 yields n, and 12 - n
        // corrects by the difference: n = 4 gives level 8. The second lookup then reads the
        // alteration at the final level, and the kernel keeps the level for later notes.
        if (k.rhythmStep == -1000 || e.elldur == 0) {
            note.harmLev = 6;
            short alteration = 0;
            const int n =
                GetNormTCD(note, s.concertKey, s.displayedKey, transposed, &s.staffSpec, &alteration);
            note.harmLev = int16_t(12 - n);
            k.rhythmStep = note.harmLev;
            note.harmAlt = 0;
            GetNormTCD(note, s.concertKey, s.displayedKey, transposed, &s.staffSpec, &alteration);
            measure.alteration = alteration;
        }
        if (pos == 0 && raise != 0) {
            // The alteration found at this level is subtracted, so that a raise of 1 over an
            // alteration of -1 stores 2.
            note.harmAlt = int16_t(raise - measure.alteration);
            note.flags |= NF_ACCISHOWN;
        }
        e.elldur = pos;
        e.actdur = gap;
        // The field holds 16 bits, so the written value is capped while actdur keeps the full gap.
        e.duration = int16_t(std::min(gap, 0x7FFF));
        const int offset = FirstNoteOffset(k, measure.beatOneWeight);
        if (pos == 0 && offset != 0 && raise != 0) {
            // Has to come after the last use of e and note, since the call replaces the frame they
            // point into.
            PlaceFirstAccidental(s, offset);
            if (!s.frame) return false;
        }
        pos = t;
        changed = true;
    }
    return changed;
}

bool RestoreDeletedEntries(TMiscKernel& k, TEntryStep& s) {
    bool changed = false;
    // Backwards, because places repeat: of two entries both recorded at index 0, the later goes in
    // first and the earlier then lands before it, which restores their order.
    for (auto it = k.spacingChanges.rbegin(); it != k.spacingChanges.rend(); ++it) {
        const TNSPchanges& r = *it;
        if (!r.entryDeleted || r.measure != s.measure || r.slot != s.slot || r.layer != s.layer) continue;
        // A recorded place past the frame's end puts the entry last.
        const int index = std::clamp(r.index, 0, int(s.frame->count));
        if (!FX_InsertEXENTRY(s.frame, int16_t(index), 1, FX_VERSION)) continue;
        EXENTRY& e = s.frame->entries[index];
        e = r.entry;
        changed = true;
        // Entries with all three of these bits set keep their stored position. For the others
        // option 12 or 13 supplies it, and zero leaves it alone.
        if (!On(k, 11) || (e.flags & 0x420080u) == 0x420080u) continue;
        const bool slashed = (e.flags2 & EF2_0100) != 0;
        const int at = k.data[slashed ? 11 : 12].val;
        if (at != 0) e.posi = int16_t(at);
    }
    return changed;
}

bool PostProcessor(TMiscKernel& k, EXENTRY& e) {
    bool changed = false;
    for (const TNSPchanges& r : k.spacingChanges) {
        // Several records can carry the same entry number, so the loop goes through the whole
        // list.
        if (r.entryNumber <= 0 || uint32_t(r.entryNumber) != e.entryNumber) continue;
        if (r.lyricsRemoved) e.flags |= EF_LYRIC;
        if (r.graceSpacingSet) e.flags2 &= uint16_t(~kGraceSpacing);
        if (r.hiddenRemoved) e.flags |= EF_PLACEHOLDER;
        if (r.glissandoMarked && NoteCount(e) > 0) SetFirstNoteFlags(e, FirstNoteFlags(e) ^ NF_TIESTART);
        if (r.tupletIndex > 0 && On(k, 17)) {
            // tupletIndex counts from 1 and the host's records from 0. An index of 3 deletes
            // record 2 and leaves the flag for the two before it; an index of 1 means none came
            // before, so the flag goes too.
            fx_deleteentrydetail(kTuplet, int(e.entryNumber), r.tupletIndex - 1);
            if (r.tupletIndex == 1) e.flags &= ~EF_TUPLET;
        }
        changed = changed || r.lyricsRemoved || r.graceSpacingSet || r.hiddenRemoved || r.glissandoMarked ||
                  (r.tupletIndex > 0 && On(k, 17));
    }
    return changed;
}
