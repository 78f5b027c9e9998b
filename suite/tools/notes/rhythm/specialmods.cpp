// Special Modifications: search and modify, smart-shape changes and durations under tuplets.
#include "specialmods.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cleantgf.h"
#include "commandglobals.h"
#include "customstem.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "glisstrill.h"
#include "issmufl.h"
#include "mainloop.h"
#include "mvmsgs.h"
#include "notealerts.h"
#include "notemodifications.h"
#include "noteservices.h"
#include "pdk_records_entries.h"
#include "pdk_records_smartshapes.h"
#include "staffpositions.h"
#include "tmisckernel.h"

namespace {

// Carries out kernel options on entries and on smart shapes. For an entry, page 1 marks the notes
// that meet the criteria and then alters the whole entry or just those notes, while page 3 writes
// one-to-one tuplets that separate the notated duration from the sounding one. Entry changes stay
// in the frame for the caller to save, but detail records such as tuplets and sizes are written at
// once. Smart shapes take a separate path over the selected region: changed copies are gathered
// first and saved together at the end.
constexpr unsigned int kEntrySize = MAKETAG('e', 'd', 'A', 'S');
constexpr unsigned int kTuplet = MAKETAG('E', 3, 'T', 'P');
// Tuplet records are looked for at incis 0 to 9 only, both when a free inci is sought and when an
// existing tuplet is updated.
constexpr int kTupletIncis = 10;
constexpr int kQuarter = 1024;

// Options count from 1 and the data array from 0, so Option(k, 1) reads data[0]. Code that indexes
// k.data directly uses the lower number: data[5] is option 6.
int Option(const TMiscKernel& k, int option) {
    return k.data[option - 1].val;
}

// Needs an index below the note count. The notes above slide down one place and the vacated last
// slot is cleared, so a caller walking the chord must look at the same index again.
void RemoveNote(EXENTRY& e, int i) {
    const int count = NoteCount(e);
    for (int n = i; n + 1 < count; ++n)
        e.notes[n] = e.notes[n + 1];
    e.notes[count - 1] = EXNOTE{};
    e.numNotes = int16_t(count - 1);
}

// A character of -1 is passed when option 11 is zero or the standard music font layout is in use.
// Otherwise the option is offset into the 0xFF00 range: 65 gives 0xFF41.
void Notehead(const TMiscKernel& k, EXENTRY& e, const EXNOTE& note) {
    const bool character = Option(k, 11) != 0 && !GUsingStandardMusicFontLayout;
    SetNoteheadMod(e, note, Option(k, 9), character ? 0xFF00 + Option(k, 11) : -1);
}

// Works in two levels. Options 1, 2 and 6 mark single notes; options 3, 4 and 5, or a chord whose
// notes are all marked, make the entry match as a whole. A matching entry is changed entirely,
// otherwise only its marked notes are. The result is true even if nothing matched, so the frame
// gets saved either way.
bool SpecialAlter(TMiscKernel& k, TEntryStep& step) {
    EXENTRY& e = step.Entry();
    const bool note = (e.flags & EF_NOTE) && NoteCount(e) > 0;
    const int count = note ? NoteCount(e) : 0;
    std::vector<bool> marked(size_t(count), false);
    const std::string alterations = k.data[5].str.std_str();
    for (int i = 0; i < count; ++i) {
        const EXNOTE& n = e.notes[i];
        bool m = Option(k, 1) != 0 && FX_NoteToMidi(&n, step.concertKey, FX_VERSION) == Option(k, 1);
        // Counted from the end of the note array: in a three-note chord, 1 marks index 2 and 3
        // marks index 0. Zero switches the criterion off.
        m = m || (Option(k, 2) != 0 && Option(k, 2) == count - i);
        if (!alterations.empty()) {
            short alteration = 0;
            GetNormTCD(n, step.concertKey, step.displayedKey, false, nullptr, &alteration);
            // The sign is dropped and the number searched for as text, so "1" finds sharps and
            // flats alike and "12" finds single and double alterations.
            m = m || alterations.find(std::to_string(alteration < 0 ? -alteration : alteration)) !=
                         std::string::npos;
        }
        marked[size_t(i)] = m;
    }
    // Starts false for an entry without notes, since an empty list would otherwise count as fully
    // marked.
    bool all = count > 0;
    for (bool m : marked)
        all = all && m;
    const bool matches = note ? (Option(k, 4) != 0 && count == 1) || (Option(k, 5) != 0 && count > 1) || all
                              : Option(k, 3) != 0;
    bool notesChanged = false;
    if (matches) {
        // Option 7 wins when both are set.
        if (Option(k, 7) != 0)
            e.flags |= EF_PLACEHOLDER;
        else if (Option(k, 8) != 0)
            e.flags &= ~EF_PLACEHOLDER;
        if (Option(k, 10) != 0) {
            uint16_t size[5] = {};
            // The existing record is loaded first so that its other four words survive; without
            // one they stay zero. Saving is tried before creating, which adds the record only
            // where the save failed.
            fx_loadentrydetail(kEntrySize, int(e.entryNumber), 0, size, sizeof size);
            size[1] = uint16_t(Option(k, 10));
            if (!fx_saveentrydetail(kEntrySize, int(e.entryNumber), 0, size, sizeof size)) {
                int inci = 0;
                fx_createentrydetail(kEntrySize, e.entryNumber, inci, size, sizeof size, FX_VERSION);
            }
            e.flags |= EF_NOTEDETAIL;
        }
        if (Option(k, 12) != 0 && note) {
            MakeEntryRest(e);
            notesChanged = true;
        }
    }
    if (note && (Option(k, 9) || Option(k, 11) || Option(k, 12) || Option(k, 13))) {
        // The index is not advanced in the loop header, because a removal moves the next note into
        // the current place. With marks 1, 1, 0 and option 12, index 0 is removed twice and the
        // third note remains. The marks are erased in step with the notes to keep both lists
        // aligned.
        for (int i = 0; i < NoteCount(e) && (e.flags & EF_NOTE);) {
            if (!marked[size_t(i)] && !matches) {
                ++i;
                continue;
            }
            if (Option(k, 12) != 0) {
                notesChanged = true;
                if (NoteCount(e) == 1) {
                    MakeEntryRest(e);
                    break;
                }
                RemoveNote(e, i);
                marked.erase(marked.begin() + i);
                continue;
            }
            // Keeps the first marked note and drops the rest, including later marked ones: with
            // indexes 1 and 2 marked in a four-note chord, index 1 survives. It is copied to slot
            // 0 before the other slots are cleared, and the marks shrink to one so that they fit
            // the new count.
            if (Option(k, 13) != 0 && !matches && NoteCount(e) > 1) {
                e.notes[0] = e.notes[i];
                for (int n = 1; n < EXENTRY_MAX_NOTES; ++n)
                    e.notes[n] = EXNOTE{};
                e.numNotes = 1;
                marked.assign(1, true);
                notesChanged = true;
                i = 0;
            }
            Notehead(k, e, e.notes[i]);
            ++i;
        }
    }
    // With option 13, a chord in which no note was marked has nothing to keep and becomes a rest.
    // If one was marked, the loop above has left it at index 0 with its mark set. Entries that are
    // already rests are not touched.
    if (Option(k, 13) != 0 && !matches && (!note || marked.empty() || !marked[0]) && (e.flags & EF_NOTE)) {
        MakeEntryRest(e);
        notesChanged = true;
    }
    if (notesChanged)
        for (int i = step.index; i < step.frame->count; ++i)
            step.frame->entries[i].flags2 |= EF2_EXTRACTED;
    return true;
}

// Gives one past the highest inci in use rather than the first gap, so the scan does not stop
// early: incis 0 and 2 give 3, and no tuplet gives 0.
int NextTupletInci(const EXENTRY& e) {
    int next = 0;
    for (int inci = 0; inci < kTupletIncis; ++inci) {
        EDTTuplet2005 t{};
        if (fx_loadtuplet(int(e.entryNumber), short(inci), t)) next = inci + 1;
    }
    return next;
}

// The tuplet flag is set only once the record has been written, so a failure leaves the entry as
// it was.
bool AddTuplet(EXENTRY& e, const uint8_t (&bytes)[30]) {
    int inci = NextTupletInci(e);
    if (!fx_saveentrydetail(kTuplet, int(e.entryNumber), inci, bytes, sizeof bytes) &&
        !fx_createentrydetail(kTuplet, e.entryNumber, inci, bytes, sizeof bytes, FX_VERSION))
        return false;
    e.flags |= EF_TUPLET;
    return true;
}

// Low byte first: 1024 is stored as 0x00, 0x04.
void Put16(uint8_t* b, int at, int v) {
    b[at] = uint8_t(v & 0xFF);
    b[at + 1] = uint8_t((v >> 8) & 0xFF);
}

// A beam group ends at a rest, at a notated quarter or longer, at an entry that starts a new beam,
// or at the end of the frame, for which callers may pass null.
bool BeamedOn(const EXENTRY* next) {
    return next && (next->flags & EF_NOTE) && next->duration < kQuarter && !(next->flags & EF_BEAMSTART);
}

// Two independent steps: a bracket tuplet over a beam group, then a new notated duration for this
// entry. The early exits of the second step return `changed`, so that a bracket already written
// still gets the frame saved.
bool ForgeDurations(TMiscKernel& k, TEntryStep& step) {
    EXENTRY& e = step.Entry();
    bool changed = false;
    if (Option(k, 23) != 0 && (e.flags & EF_BEAMSTART)) {
        int64_t sum = e.actdur;
        int taken = 1;
        for (int i = step.index + 1; i < step.frame->count && BeamedOn(&step.frame->entries[i]); ++i, ++taken)
            sum += step.frame->entries[i].actdur;
        // A tuplet's unit is 16 bits: a longer group gets no bracket rather than a wrong one.
        if (taken >= 2 && sum <= 32767) {
            uint8_t t[30] = {};
            // One unit of the sum in the time of the same unit: four entries of 512 give 1 x 2048
            // to 1 x 2048, which brackets the group without altering its time.
            Put16(t, 0, 1), Put16(t, 2, int(sum)), Put16(t, 4, 1), Put16(t, 6, int(sum));
            Put16(t, 10, Option(k, 24)), Put16(t, 12, Option(k, 25)), Put16(t, 18, 0x24B0);
            Put16(t, 20, Option(k, 26)), Put16(t, 22, Option(k, 26));
            changed = AddTuplet(e, t) || changed;
        }
    }
    const int target = Option(k, 19);
    if (target == 0 || target == e.duration) return changed;
    const EXENTRY* next = step.index + 1 < step.frame->count ? &step.frame->entries[step.index + 1] : nullptr;
    const bool note = (e.flags & EF_NOTE) != 0;
    // Notes need option 20, and with option 21 also a next entry that continues the beam, which
    // leaves out the last note of a group. Rests need option 22.
    if (note ? !(Option(k, 20) != 0 && (Option(k, 21) == 0 || BeamedOn(next))) : Option(k, 22) == 0)
        return changed;
    // Only a tuplet the entry shows (its tuplet flag) is its own: updating a record left without the
    // flag would change the notated duration under no tuplet.
    if (e.flags & EF_TUPLET)
        for (short inci = 0; inci < kTupletIncis; ++inci) {
            EDTTuplet2005 t{};
            if (!fx_loadtuplet(int(e.entryNumber), inci, t)) continue;
            if (t.symbolicNum != 1 || t.refNum != 1 || t.refDur != e.duration) continue;
            if (t.symbolicDur == target) return changed;
            t.symbolicDur = int16_t(target);
            fx_savetuplet(int(e.entryNumber), inci, t);
            e.duration = int16_t(target);
            return true;
        }
    uint8_t t[30] = {};
    // One target value in the time of one present value: an entry of 1024 with target 512 is
    // written as an eighth and still fills a quarter. The duration changes only after the tuplet
    // is stored, as without it the measure would come up short.
    Put16(t, 0, 1), Put16(t, 2, target), Put16(t, 4, 1), Put16(t, 6, e.duration);
    if (!AddTuplet(e, t)) return changed;
    e.duration = int16_t(target);
    return true;
}

} // namespace

bool SpecialModificationsEntry(TMiscKernel& k, TEntryStep& step) {
    if (k.page == 3) return ForgeDurations(k, step);
    if (k.page == 1) return SpecialAlter(k, step);
    return false;
}

// Blank text passes, because a zero option 1 merely switches the pitch criterion off.
bool SearchAndModify(TMiscKernel& k, int param) {
    // The kit reads a text that is no pitch name as 0, which would silently search for nothing.
    if (!k.data[0].str.Trim().IsEmpty() && Option(k, 1) <= 0) {
        NoteAlert(k.data[0].str,
                  L"is not a pitch name. Write a letter C, D, E, F, G, A or B, then # or b for each sharp "
                  L"or flat, then the octave (example: C#4).",
                  L"ist kein Tonname. Bitte einen Buchstaben C, D, E, F, G, A oder B schreiben, dann # "
                  L"oder b für jedes Kreuz oder B, dann die Oktave (Beispiel: C#4).");
        return false;
    }
    return k.MainLoop(param);
}

namespace {

// A scaled position beyond what a shape's end can hold (a signed 32-bit EDU count) is refused, naming
// the factor: converting it would wrap the shape to a position it never had.
bool PositionOutOfRange(const AnsiString& factor, int measure, double scaled) {
    // Room for 31 characters; snprintf cuts a longer number short instead of overrunning the
    // buffer.
    char edu[32];
    std::snprintf(edu, sizeof edu, "%.0f", scaled);
    const AnsiString m(measure), max(INT32_MAX);
    _AlertMessage(0,
                  AnsiString("The factor ") + factor +
                      AnsiString(" for the EDU positions would move a smart shape in measure ") + m +
                      AnsiString(" to EDU ") + AnsiString(edu) + AnsiString(", past the largest position ") +
                      max + AnsiString(". Nothing was changed."),
                  AnsiString("Der Faktor ") + factor +
                      AnsiString(eu16string(L" für die EDU-Positionen würde ein Zeichen in Takt ")) + m +
                      AnsiString(" auf EDU ") + AnsiString(edu) +
                      AnsiString(eu16string(L" verschieben, über die größte Position ")) + max +
                      AnsiString(eu16string(L" hinaus. Es wurde nichts verändert.")),
                  0, 0);
    return false;
}

} // namespace

// Returns false with no shape saved when there is no selection, the factor is refused, the
// progress call stops the run or a position grows too large. A run that finds nothing to change
// returns true.
bool ModifySmartShapes(TMiscKernel& k) {
    if (!PSelRegion) return false;
    const EREGION region = *PSelRegion;
    const AnsiString factorText = k.data[17].str.Trim();
    double factor = 1;
    if (!factorText.IsEmpty()) {
        bool error = false, unused = false;
        const double read = k.Evaluate(factorText, 0, 0, 0, 0, error, unused);
        // A factor that is no number is a typing error, and one not above 0 would put shapes at the
        // measure's start or before it: both refused before anything changes.
        factor = read;
        // Written as a negation so that a NaN, which fails every comparison, is refused as well.
        if (error || !(factor > 0)) {
            _AlertMessage(
                0, AnsiString("The factor for the EDU positions must be a number above 0."),
                AnsiString(eu16string(L"Der Faktor für die EDU-Positionen muss eine Zahl über 0 sein.")), 0,
                0);
            return false;
        }
    }
    // Every change is worked out before the first is saved, so a position the record cannot hold
    // refuses the run with the document as it was.
    std::vector<std::pair<int, EDTSmartShapeNative>> changes;
    std::set<int> taken;
    for (int m = region.start.measure; m <= region.end.measure; ++m) {
        if (k.massEdit && !FX_MassEditProgress(k.massEdit, 1, 0, m, -1, FX_VERSION)) return false;
        for (int inci = 0; inci < 10000; ++inci) {
            EDTSmartShapeMeasMarkNative mark;
            // The first missing inci ends the measure's list; 10000 is only an upper bound.
            if (!fx_loadother(ot_smartshapemeasmark, m, inci, &mark, sizeof mark)) break;
            EDTSmartShapeNative shape;
            // A shape marked twice in its first measure is changed once, not scaled twice.
            if (taken.count(mark.shapeNum) || !fx_loadsmartshape(mark.shapeNum, shape)) continue;
            const SSENDPT& start = shape.termSeg1.endPt;
            // A shape belongs to the measure and staff where it starts. Marks in later measures
            // are passed over, and the staff of its end is not considered.
            if (start.meas != m) continue;
            const int slot = FX_InstToSlot(start.inst, region.start.staffList, FX_VERSION);
            if (slot < region.start.slot || slot > region.end.slot) continue;
            bool changed = false;
            // The second pair is tried only if the first did not apply, which allows an exchange:
            // with 5 to 7 and 7 to 5, a shape of type 5 ends as 7 and is not turned back.
            if (shape.shapeType == k.data[13].val) {
                shape.shapeType = uint16_t(k.data[14].val);
                changed = true;
            } else if (shape.shapeType == k.data[15].val) {
                shape.shapeType = uint16_t(k.data[16].val);
                changed = true;
            }
            if (!factorText.IsEmpty() && !shape.IsEntryBasedSmartShape()) {
                for (SSENDPT* end : {&shape.termSeg1.endPt, &shape.termSeg2.endPt}) {
                    const int32_t position = int32_t(end->position);
                    if (position <= 0) continue;
                    // Fractions are cut off: 1023 with factor 0.5 gives 511. The product is
                    // compared as a double before conversion, so 2048 with factor 2000000 is
                    // caught at 4096000000.
                    const double scaled = std::trunc(double(position) * factor);
                    if (!(scaled <= double(INT32_MAX)))
                        return PositionOutOfRange(factorText, end->meas, scaled);
                    end->position = uint32_t(int32_t(scaled));
                }
                changed = true;
            }
            if (changed) {
                taken.insert(mark.shapeNum);
                changes.emplace_back(mark.shapeNum, shape);
            }
        }
    }
    for (const auto& [number, shape] : changes)
        fx_savesmartshape(number, shape);
    return true;
}
