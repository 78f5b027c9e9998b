// One staff's measure reduced to a single voice line, one note kept per step.
#include "processparts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "cleantgf.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "layeroptimization.h"
#include "mainloop.h"
#include "mvmsgs.h"
#include "partservices.h"
#include "tmisckernel.h"
#include "combinerests.h"
#include "notemodifications.h"
#include "pdk_records_notation.h"
#include "smartshapes.h"
#include "staffpositions.h"
#include "tiefreeze.h"
#include "tscoreexpressions.h"
#include "unhidetuplets.h"
#include "verifyentries.h"

namespace {

// Entries starting this close together count as simultaneous.
constexpr int kTolerance = 8;
// Direction bits a kept tie loses, since they were set for its old place in the chord;
// LeaveOnlyNote strips them from the note it returns.
constexpr uint32_t kTieDirections = NF_TIEDIR1 | NF_TIEDIR2 | NF_02000000;

// Item numbers count from 1 and the array from 0, so item 4 is options[3]. Code below that indexes
// the array directly is therefore one lower than the item number.
int Item(const TData (&options)[kOptionValues], int k) {
    return options[k - 1].val;
}

// Gives the 1-based row to keep of a step with c rows, 0 for none. Two to eight rows read items 5
// to 11, so a triad reads item 6. Above eight, page 1 counts from the first row or, with item 2
// set, back from the last: ten rows with item 1 = 2 keep row 9. Other pages reuse item 11, where 8
// stands for the last row.
int KeepForRows(int c, const TData (&options)[kOptionValues], int page) {
    if (c <= 0) return 0;
    if (c == 1) return Item(options, 4) != 0 ? 1 : 0;
    int keep = 0;
    if (c <= 8)
        keep = Item(options, c + 3);
    else if (page == 1)
        keep = Item(options, 2) != 0 ? std::max(c - Item(options, 1) + 1, 1) : Item(options, 1);
    else
        keep = Item(options, 11) == 8 ? c : Item(options, 11);
    // A table value larger than the chord falls back to its last row, while 0 passes through as
    // "keep nothing".
    return keep > 0 ? std::min(keep, c) : keep;
}

// Entry indexes start anew in each layer, so the layer has to match as well.
bool SameEntry(const TStepRow& a, const TStepRow& b) {
    return a.layer == b.layer && a.entry == b.entry;
}

// The placeholder mark lets ProcessParts find these rests again: when a single layer with entries
// remains, it clears the mark there.
void MakePlaceholderRest(EXENTRY& e) {
    ClearAllNotes(e);
    e.flags = (e.flags & ~EF_NOTE) | EF_PLACEHOLDER;
}

} // namespace

// Works in two passes: each step first chooses by its own row count, then the choices are adjusted
// to the step that follows until nothing moves any more.
std::vector<int> KeptRows(const TNInfo& grid, const TData (&options)[kOptionValues], int page,
                          const std::vector<bool>& graceSteps) {
    // ProcessParts sizes its graceSteps with the same clamp, so both vectors cover the same steps.
    const int steps = std::clamp(grid.steps, 0, NINFO_MAX_STEPS - 1);
    // Steps beyond the end of graceSteps count as ordinary ones, which is what makes the empty
    // default argument work.
    auto grace = [&](int i) { return static_cast<size_t>(i) < graceSteps.size() && graceSteps[i]; };
    std::vector<int> keep(static_cast<size_t>(steps));
    for (int i = 0; i < steps; i++)
        keep[i] = grace(i) ? 0 : KeepForRows(std::min<int>(grid.step[i].rows, NINFO_MAX_ROWS), options, page);
    // Valid only for a step that keeps a row, as keep 0 would index row -1. The loop below checks
    // both steps before calling it.
    auto keptRow = [&](int i) -> const TStepRow& { return grid.step[i].row[keep[i] - 1]; };
    // Lowering one step changes what the step before it is compared with, so the pass repeats. It
    // ends because a choice only ever goes down and stops at row 1.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i + 1 < steps; i++) {
            int next = i + 1;
            while (next < steps && grace(next))
                next++;
            // A step that is followed by no other, or by one that keeps nothing, has no line to
            // join and holds its first choice.
            if (grace(i) || next >= steps || keep[next] <= 0) continue;
            // A step with exactly grid.rows rows starts at d = 0 and is not moved.
            for (int d = grid.rows - grid.step[i].rows;
                 d != 0 && keep[i] > 1 &&
                 (keptRow(i).layer != keptRow(next).layer || keptRow(i).voice != keptRow(next).voice);
                 d--) {
                keep[i]--;
                changed = true;
            }
        }
    }
    return keep;
}

// E and N follow the kept entry and note through the loop and can change on the way, together with
// keep, when the pitch moves to an earlier row or a chord is cut down to its first slot. The
// frames are edited in place, so the returned pointers stay tied to the loaded layers.
EXNOTE* LeaveOnlyNote(EXTGF2005a** layers, TStepDesc step, int keep, TData (&options)[kOptionValues],
                      EXENTRY*& keptEntry, bool inherit) {
    const int rows = std::min<int>(step.rows, NINFO_MAX_ROWS);
    keptEntry = nullptr;
    if (rows < 1) return nullptr;
    auto entryOf = [&](int k) -> EXENTRY& {
        return layers[step.row[k - 1].layer]->entries[step.row[k - 1].entry];
    };
    auto noteOf = [&](int k) -> EXNOTE& {
        return entryOf(k).notes[step.row[k - 1].note % EXENTRY_MAX_NOTES];
    };
    keep = std::clamp(keep, 0, rows);
    // With nothing to keep, row 1's entry stands in, so that the caller still has an entry to
    // tidy.
    EXENTRY* E = &entryOf(keep > 0 ? keep : 1);
    EXNOTE* N = keep > 0 ? &noteOf(keep) : &E->notes[0];
    EXNOTE* keptNote = nullptr;
    int handled = 0; // the row whose chord was reduced last
    for (int k = 1; k <= rows; k++) {
        EXENTRY& e = entryOf(k);
        EXNOTE& x = noteOf(k);
        // Another row may carry the visible accidental for the same pitch. The kept note takes it
        // over before that row is cleared, or the accidental would vanish with it.
        if (k != keep && &x != N && x.harmLev == N->harmLev && x.harmAlt == N->harmAlt &&
            (x.flags & NF_ACCISHOWN) != 0)
            N->flags |= NF_ACCISHOWN;
        if (k == keep) {
            // The chosen row can belong to a rest. It becomes a rest in default position, which
            // LowestPosition counts, unlike other rests.
            if ((e.flags & EF_NOTE) == 0) {
                ClearAllNotes(e);
                e.flags |= EF_RESTDEFAULT;
                N = &e.notes[0];
            }
            keptEntry = &e;
            keptNote = N;
            continue;
        }
        // Once a chord is cut down, its remaining rows point at slots that no longer hold their
        // notes. With rows 1 to 3 in one chord and row 2 kept, row 1 triggers the cut, row 2
        // reports the note and row 3 is skipped here.
        if (handled > 0 && SameEntry(step.row[k - 1], step.row[handled - 1])) continue;
        // Compares only the neighbouring rows, so it relies on the rows of one entry standing next
        // to each other.
        const bool single = (k == 1 || !SameEntry(step.row[k - 2], step.row[k - 1])) &&
                            (k == rows || !SameEntry(step.row[k], step.row[k - 1]));
        const bool keepsEntry = keep > 0 && &e == E;
        if (keep == 0 || single || !keepsEntry) {
            // Both entries must start at this step, within the tolerance, and last equally long,
            // or the moved pitch would change its timing. Say row 3 is kept and rows 1 and 2 are a
            // chord in another layer: row 1 takes the pitch and becomes the kept row, then row 2
            // finds itself in the kept entry and cuts that chord to one note.
            if (k < keep && options[11].val != 0 && inherit && E->actdur == e.actdur &&
                std::abs(E->elldur - step.edu) <= kTolerance &&
                std::abs(e.elldur - E->elldur) <= kTolerance) {
                // The kept pitch moves into the entry that comes first.
                if ((E->flags & EF_NOTE) != 0) {
                    // Pitch and flags move, but the target note keeps its own noteID.
                    x.harmLev = N->harmLev;
                    x.harmAlt = N->harmAlt;
                    x.flags = N->flags;
                    e.flags |= EF_NOTE;
                } else if ((e.flags & EF_NOTE) != 0) {
                    // When the kept entry is a rest, the earlier entry has to become a rest too.
                    ClearAllNotes(e);
                    e.flags &= ~EF_NOTE;
                }
                // Comes after the copying, because N still points into this entry until then.
                MakePlaceholderRest(*E);
                // Later rows now lie below the kept one, so the pitch can move only once per step.
                keep = k;
                E = &e;
                N = &x;
                keptEntry = &e;
                keptNote = &x;
            } else if (std::abs(e.elldur - step.edu) <= kTolerance) {
                MakePlaceholderRest(e);
            }
        } else {
            // The kept note alone stays of the kept chord.
            const EXNOTE kept = *N;
            // The value was copied out first because N may point at any slot of this same chord.
            // It then goes to the first slot, the one that survives the clearing.
            e.notes[0] = kept;
            ClearAllNotesExceptOne(e);
            N = &e.notes[0];
            handled = k;
            keptEntry = &e;
            keptNote = N;
        }
    }
    if (!keptNote) {
        keptEntry = E;
        return &E->notes[0];
    }
    keptNote->flags &= ~kTieDirections;
    return keptNote;
}

// Holds entry numbers and not pointers, because ProcessParts frees each frame right after saving
// it.
std::vector<TEntryLink> EntryLinks;

// Lines count from 0. Of two parts on a staff, the second (w = 1) gets row 1 * 3 / 2 + 1 = 2 of a
// triad, in whole numbers. An invalid part index is treated like a part without a source staff.
void PartChordTable(const TRegionInfo& r, int part, const TData (&job)[kOptionValues], bool clearOnly,
                    TData (&table)[kOptionValues]) {
    for (TData& t : table)
        t = TData{};
    const bool valid = part >= 0 && part < kRegionParts;
    const int s = valid ? r.sourceStaff[part] : 0, w = valid ? r.sourceRow[part] : 0;
    const bool active = !clearOnly && s != 0;
    int n = 0;
    // Counts the parts up to lastPart that read the same source staff; they share its chords.
    for (int p = 0; p <= std::min(r.lastPart, kRegionParts - 1); p++)
        n += r.sourceStaff[p] == s;
    // A single note goes to the first line of the staff, to a part in unison, and to a part that
    // may keep it if the job allows that.
    table[3].val = active && (w == 0 || r.inUnison[part] || (r.mayKeepSingle[part] && job[1].val != 0));
    for (int c = 2; c <= 7; c++)
        table[c + 2].val = active ? std::min((n == 0 ? 0 : w * c / n) + 1, c) : 0;
    // Set even in a table that keeps nothing: ProcessParts reads the layers to leave alone from
    // table[12], and clearing must spare them as well.
    table[11].val = job[2].val;
    table[12].str = job[3].str;
    if (active && job[15].val != 0)
        for (int c = 2; c <= 4; c++) {
            // Moves a line one row further, but not past its own number. Four parts on a triad get
            // rows 1, 1, 2, 3 from the division and 1, 2, 3, 3 after this, so the last row is
            // doubled and not the first.
            int& entry = table[c + 2].val;
            if (entry < c && entry < n && n % c != 0 && entry < w + 1) entry++;
        }
}

// Measures before firstMeasure are dropped. Later ones may come in any order: with firstMeasure 5,
// measure 8 grows the vector to four codes and leaves the gaps at 0.
void TPartMeasInfo::SetCode(int measure, int code) {
    const int index = measure - firstMeasure;
    if (index < 0) return;
    if (static_cast<size_t>(index) >= codes.size()) codes.resize(static_cast<size_t>(index) + 1, 0);
    codes[static_cast<size_t>(index)] = code;
}

// Returns 0 for a measure without a record, but 0 is also the code of a measure with entries and
// no long rest shared at either end. The two cannot be told apart here.
int TPartMeasInfo::Code(int measure) const {
    const int index = measure - firstMeasure;
    return index >= 0 && static_cast<size_t>(index) < codes.size() ? codes[static_cast<size_t>(index)] : 0;
}

// Any page but 1 leaves the table as the caller filled it.
int PrepareProcessPartSettings(TData (&options)[kOptionValues], int page) {
    if (page != 1) return 1;
    for (int c = 2; c <= 8; c++) {
        const int n = options[1].val == 0 ? options[0].val : c - options[0].val + 1;
        options[c + 2].val = std::clamp(n, 1, c);
    }
    // Item 4 decides about single notes in both KeepForRows and ProcessParts.
    options[3].val = options[2].val;
    return 1;
}

// Characters that are neither letters nor digits pass as separators, and an empty list passes too.
// The first bad character raises the message and ends the check.
bool IgnoredLayersAccepted(const AnsiString& layers) {
    for (int i = 1; i <= layers.Length(); i++) {
        const char c = layers[i];
        // A letter or another digit would leave every layer processed, cue notes included.
        if (std::isalnum(static_cast<unsigned char>(c)) && (c < '1' || c > '4')) {
            const AnsiString quoted = AnsiString("\"") + layers + AnsiString("\"");
            _AlertMessage(0,
                          quoted + AnsiString(eu16string(L" names no layers to ignore. Give layers 1 to 4, "
                                                         L"such as 3,4")),
                          quoted +
                              AnsiString(eu16string(L" nennt keine zu ignorierenden Ebenen. Ebenen 1 bis 4 "
                                                    L"angeben, etwa 3,4")),
                          0, 0);
            return false;
        }
    }
    return true;
}

bool SynonymsAccepted(const AnsiString& synonyms) {
    // Upper case makes "s" and "S" the same letter. In "SATS" the last S is first found at
    // position 1 and not 4, which reveals the repeat.
    const AnsiString upper = synonyms.UpperCase();
    for (int i = 1; i <= upper.Length(); i++) {
        const char c = upper[i];
        // A digit never stands for a part, and a repeated letter could only name its first part.
        if (c < 'A' || c > 'Z' || upper.Pos(AnsiString(c)) != i) {
            const AnsiString quoted = AnsiString("\"") + synonyms + AnsiString("\"");
            _AlertMessage(0,
                          quoted + AnsiString(eu16string(L" are no synonyms for 12(34). Give one letter per "
                                                         L"part, each once, such as SATB")),
                          quoted +
                              AnsiString(eu16string(L" sind keine Synonyme für 12(34). Einen Buchstaben je "
                                                    L"Stimme, jeden nur einmal, angeben, etwa SATB")),
                          0, 0);
            return false;
        }
    }
    return true;
}

namespace {

constexpr uint32_t kKeptEntryClears = 0x02 | 0x04 | 0x08 | 0x10 | 0x40;
constexpr uint32_t kKeptEntryClearsUnlessGrace = EF_STEMUP | EF_STEMDETAIL | EF_FREEZESTEM;
// In EDU, with 1024 to a quarter note, so a half rest or longer.
constexpr int kLongRest = 2048;
const EXTAG kTieStart = MAKETAG('E', '\x03', 'T', 's');
const EXTAG kTieEnd = MAKETAG('E', '\x03', 'T', 'e');

// Layers count from 0 in the code and from 1 in the list: layer 2 is looked up as "3".
bool Listed(const AnsiString& layers, int layer) {
    const char digit[2] = {char('1' + layer), 0};
    return layers.Pos(AnsiString(digit)) > 0;
}

bool HoldsEntries(const EXTGF2005a* frame) {
    return frame && frame->count > 0;
}

// The flag alone is not enough; an articulation record must also load for the entry.
bool HasArticulation(const EXENTRY& e) {
    EDTArticulation a;
    return (e.flags & EF_ARTIC) != 0 &&
           fx_loadentrydetail(TAG_ARTICULATION, int(e.entryNumber), 0, &a, sizeof a);
}

// The lowest note position of the loaded layers, 12 per staff step.
int LowestPosition(EXTGF2005a* (&frames)[FRAME_LAYERS], int staff, int measure, int key, int key2,
                   const EDTStaffSpec2014& spec, bool beforeReduction) {
    // Stays at this maximum when nothing is counted, so the std::min in ProcessParts then leaves
    // the caller's value unchanged.
    int lowest = 0x7FFFFFFF;
    for (EXTGF2005a* f : frames) {
        if (!f) continue;
        for (int i = 0; i < f->count; i++) {
            const EXENTRY& e = f->entries[i];
            const bool notes = (e.flags & EF_NOTE) != 0 && e.numNotes > 0;
            if (!notes && (e.flags & EF_RESTDEFAULT) == 0) continue;
            int y = 12 * (GetCoffset(staff, measure, e.elldur, false, spec) +
                          GetNormTCD(e, 0, key, key2, false, &spec, nullptr));
            // A low note with its stem down reaches further with its stem.
            if (beforeReduction && notes && (e.flags & EF_STEMUP) == 0 && e.duration < 4096) y -= 24;
            lowest = std::min(lowest, y);
        }
    }
    return lowest;
}

// The cleanup of a kept note and its entry.
void TidyKept(EXENTRY& e, EXNOTE& note, int staff, int measure, TData (&more)[kOptionValues]) {
    // A frozen accidental that is not shown gives up the freeze and becomes visible.
    if ((note.flags & NF_ACCIFROZEN) != 0 && (note.flags & NF_ACCISHOWN) == 0)
        note.flags = (note.flags & ~NF_ACCIFROZEN) | NF_ACCISHOWN;
    // Grace notes keep their stem settings and their manual position; other entries lose the stem
    // settings here, and the position if more[3] is set.
    const bool grace = (e.flags & EF_GRACE) != 0;
    e.flags &= ~kKeptEntryClears;
    if (!grace) e.flags &= ~kKeptEntryClearsUnlessGrace;
    e.flags2 |= EF2_EXTRACTED;
    note.flags &= ~(NF_TIEDIR1 | NF_TIEDIR2 | NF_02000000);
    if (more[3].val != 0 && !grace) e.posi = 0;
    if (more[4].val != 0) {
        e.flags &= ~EF_DETAIL2000;
        if ((e.flags & EF_TIEALTER) != 0) {
            UnfreezeTies(kTieStart, int(e.entryNumber), short(note.noteID));
            UnfreezeTies(kTieEnd, int(e.entryNumber), short(note.noteID));
        }
    }
    if ((e.flags & EF_NOTE) != 0 && e.numNotes > 0) {
        EDTAccidentalMods2012 mod;
        short inci = 0;
        // The record is overwritten in its own place with a default one that carries only the
        // noteID, which resets the accidental's adjustments.
        if (fx_loadaccidentalmod(int(e.entryNumber), short(e.notes[0].noteID), mod, inci)) {
            EDTAccidentalMods2012 cleared;
            cleared.noteID = mod.noteID;
            fx_saveaccidentalmod(int(e.entryNumber), cleared, inci);
        }
    }
    (void)staff;
    (void)measure;
}

bool HoldsGraceNotes(const EXTGF2005a& f) {
    return std::any_of(f.entries, f.entries + f.count,
                       [](const EXENTRY& e) { return (e.flags & EF_GRACE) != 0; });
}

bool HoldsNotes(const EXENTRY& e) {
    return (e.flags & EF_NOTE) != 0 && e.numNotes > 0;
}

// Each grace note of the frame follows the note it leads to, whose entry `before` holds as it was
// before the reduction: it goes when that note went to another part, and of a grace chord as wide
// as that note's chord it keeps the note in the place of the one kept. True when any changed.
bool FollowMainNotes(EXTGF2005a& f, const std::vector<EXENTRY>& before, int staff, int measure,
                     TData (&more)[kOptionValues]) {
    // Frame and snapshot are matched by index, so this has to run before anything inserts or
    // deletes entries in the frame.
    if (static_cast<size_t>(f.count) != before.size()) return false;
    std::vector<int> gone;
    bool changed = false;
    for (int i = 0; i < f.count; i++) {
        EXENTRY& grace = f.entries[i];
        const int main = (grace.flags & EF_GRACE) != 0 ? GraceMainEntry(f, i) : -1;
        // A grace note with no main entry, or one leading to what was already a rest, stays
        // untouched.
        if (main < 0 || !HoldsNotes(before[static_cast<size_t>(main)])) continue;
        const EXENTRY& was = before[static_cast<size_t>(main)];
        const EXENTRY& now = f.entries[main];
        if (!HoldsNotes(now)) {
            // Only noted for now, because deleting at once would shift the indexes the loop still
            // uses.
            gone.push_back(i);
            continue;
        }
        // The kept note now sits in slot 0, so its old slot is found through its noteID. If it was
        // the second of three notes, a three-note grace chord keeps its second note; a grace chord
        // of another width stays whole.
        if (now.numNotes < was.numNotes && grace.numNotes == was.numNotes)
            for (int k = 0; k < std::min<int>(was.numNotes, EXENTRY_MAX_NOTES); k++)
                if (was.notes[k].noteID == now.notes[0].noteID) {
                    grace.notes[0] = grace.notes[k];
                    ClearAllNotesExceptOne(grace);
                    break;
                }
        TidyKept(grace, grace.notes[0], staff, measure, more);
        changed = true;
    }
    // Deletes from the back, so the indexes still waiting remain right: with 1 and 4 collected,
    // removing 4 first leaves 1 in place.
    for (auto i = gone.rbegin(); i != gone.rend(); ++i) {
        const EXENTRY& grace = f.entries[*i];
        // The slurs go first, while the entry and its number can still be read from the frame.
        if ((grace.flags2 & EF2_SMARTMARKS) != 0) SmS.DeleteNoteAttachedSlurs(int(grace.entryNumber));
        FX_DeleteEXENTRY(&f, int16_t(*i), 1, FX_VERSION);
        changed = true;
    }
    return changed;
}

// Whether the frame begins (first) or ends (!first) with a long rest.
bool LongRestAt(const EXTGF2005a& f, bool first) {
    // Needs a frame with at least one entry; ProcessParts checks the count before calling.
    const EXENTRY& e = f.entries[first ? 0 : f.count - 1];
    return (e.flags & EF_NOTE) == 0 && e.actdur >= kLongRest;
}

// Entries that start after the end of the previous entry of their voice move back to that end.
void CloseVoiceGaps(EXTGF2005a& f) {
    // One running end per voice. If a voice's first entry ends at 1024 and its next starts at
    // 2048, the next moves to 1024. Entries that start earlier than the end are left alone.
    int end[2] = {0, 0};
    for (int i = 0; i < f.count; i++) {
        EXENTRY& e = f.entries[i];
        if ((e.flags & EF_GRACE) != 0) continue;
        const int v = (e.flags & EF_VOICE2) != 0 ? 1 : 0;
        if (e.elldur > end[v]) e.elldur = end[v];
        end[v] = e.elldur + e.actdur;
        // Voice 2 begins where its launching entry starts, not where the previous voice 2 passage
        // ended.
        if ((e.flags & EF_V2LAUNCH) != 0) end[1] = e.elldur;
    }
}

} // namespace

void ProcessParts(int staffList, int measure, int slot, int from, int to, TData (&options)[kOptionValues],
                  TData (&more)[kOptionValues], bool updateShapes, TPartMeasInfo* info, int staff,
                  TStaffSystems*, int page) {
    const AnsiString ignored = options[12].str;
    EXTGF2005a* frames[FRAME_LAYERS] = {};
    // Nothing loaded means an empty staff: code 7 combines "no entries" with a long rest at both
    // ends.
    if (LoadLayers(staffList, measure, slot, frames, ignored) == 0) {
        if (info) info->SetCode(measure, 7);
        FreeLayers(frames);
        return;
    }
    if (staff == 0) staff = FX_SlotToInst(int16_t(slot), uint16_t(staffList), FX_VERSION);
    // The lowest positions that need the staff spec are kept only for a distribution.
    EDTStaffSpec2014 spec;
    if (info) fx_loadcurrstaffspec(staff, measure, 0, spec);
    if (updateShapes) SmS.Update(measure, measure);
    TNInfo grid;
    // On failure the frames are released unsaved and no code is set, so info keeps what it had for
    // this measure.
    if (!FillNInfo(grid, measure, slot, from, to, frames, ignored, more[0].val != 0, more[1].val != 0,
                   more[2].val != 0, more[8].val != 0)) {
        FreeLayers(frames);
        return;
    }
    if (frames[0]) VerifyEntries(*frames[0], 0);
    int key = 0, key2 = 0;
    if (info) {
        key = FX_GetKeySig(int16_t(measure), int16_t(staff), 0, nullptr, FX_VERSION);
        key2 = FX_GetKeySig(int16_t(measure), int16_t(staff), 1, nullptr, FX_VERSION);
        // Takes the minimum with the value already there, so one info can gather several measures.
        // It must happen before the reduction changes the frames.
        info->lowestBefore =
            std::min(info->lowestBefore, LowestPosition(frames, staff, measure, key, key2, spec, true));
    }

    // Grace notes take no choice of their own: each goes where the note it leads to goes.
    std::vector<bool> graceSteps(static_cast<size_t>(std::clamp(grid.steps, 0, NINFO_MAX_STEPS - 1)));
    for (size_t i = 0; i < graceSteps.size(); i++)
        graceSteps[i] = GraceStep(grid.step[i], frames);
    // Copies taken before any note is cleared, since FollowMainNotes needs the old chords. A layer
    // without grace notes, or one to be ignored, keeps an empty copy and is passed over later.
    std::vector<EXENTRY> before[FRAME_LAYERS];
    for (int layer = 0; layer < FRAME_LAYERS; layer++)
        if (HoldsEntries(frames[layer]) && !Listed(ignored, layer) && HoldsGraceNotes(*frames[layer]))
            before[layer].assign(frames[layer]->entries, frames[layer]->entries + frames[layer]->count);

    std::vector<int> keep = KeptRows(grid, options, page, graceSteps);
    const int steps = static_cast<int>(keep.size());
    // One articulation on any entry about to be kept turns pitch moving off for the whole measure.
    // Articulations are found by entry number, so they would stay behind on the entry that becomes
    // a placeholder.
    bool inherit = true;
    for (int i = 0; i < steps && inherit; i++) {
        const TStepDesc& step = grid.step[i];
        if (keep[i] <= 0 || keep[i] > step.rows) continue;
        const TStepRow& row = step.row[keep[i] - 1];
        if (frames[row.layer] && row.entry >= 0 && row.entry < frames[row.layer]->count &&
            HasArticulation(frames[row.layer]->entries[row.entry]))
            inherit = false;
    }

    bool changed = false;
    for (int i = 0; i < steps; i++) {
        TStepDesc& step = grid.step[i];
        if (step.rows == 0 || !HoldsEntries(frames[step.row[0].layer]) || graceSteps[i]) continue;
        // Bit 1 is set again below only if this reduction left the step without a note although it
        // was not all rests before. OptimizeRests receives the grid with these marks.
        step.mark &= ~1;
        EXENTRY* kept = nullptr;
        EXNOTE* note = nullptr;
        // With a single row there is nothing to choose between: item 4 alone decides whether the
        // note stays or the entry becomes an ordinary rest, without the placeholder mark.
        if (step.rows < 2) {
            kept = &frames[step.row[0].layer]->entries[step.row[0].entry];
            if (options[3].val == 0) {
                ClearAllNotes(*kept);
                kept->flags &= ~EF_NOTE;
            }
            note = &kept->notes[0];
        } else {
            note = LeaveOnlyNote(frames, step, keep[i], options, kept, inherit);
        }
        if (!kept || !note) continue;
        changed = true;
        if (more[9].val != 0 && (kept->flags2 & EF2_SMARTMARKS) != 0)
            SmS.UnfreezeNoteAttachedSlurs(staff, measure, int(kept->entryNumber));
        if (more[10].val != 0 && (kept->flags & EF_TUPLET) != 0) UnhideTuplets(int(kept->entryNumber));
        TidyKept(*kept, *note, staff, measure, more);
        if ((kept->flags & EF_NOTE) == 0 && !step.allRests) step.mark |= 1;
    }

    // Runs after all main notes are settled and before the layer cleanup below, which may change
    // the entry indexes.
    for (int layer = 0; layer < FRAME_LAYERS; layer++)
        if (!before[layer].empty() && FollowMainNotes(*frames[layer], before[layer], staff, measure, more))
            changed = true;

    if (changed) {
        // Repeats until no pair of neighbouring layers reports a change, clearing emptied layers
        // and voices before each round.
        for (bool optimised = true; optimised;) {
            ClearEmptyLayersAndVoices(frames, from, to, false, ignored);
            optimised = false;
            for (int layer = 0; layer < 3; layer++)
                if (!Listed(ignored, layer) && frames[layer] && frames[layer + 1] &&
                    LayerOptimization(*frames[layer], *frames[layer + 1]))
                    optimised = true;
        }
    }
    for (int layer = 0; layer < FRAME_LAYERS; layer++) {
        EXTGF2005a* f = frames[layer];
        if (!f || Listed(ignored, layer)) continue;
        if (more[6].val != 0) OptimizeRests(measure, *f, grid);
        if (more[7].val != 0 && std::none_of(f->entries, f->entries + f->count,
                                             [](const EXENTRY& e) { return (e.flags & EF_NOTE) != 0; }))
            FX_DeleteEXENTRY(f, 0, f->count, FX_VERSION);
    }
    // Counted after the deletions above and over all loaded layers, the ignored ones included.
    const int holding = static_cast<int>(std::count_if(std::begin(frames), std::end(frames), HoldsEntries));
    // With one layer left, its placeholders are the staff's only content at their beats, so they
    // become ordinary rests and lose the articulation flag and attached slurs of their former
    // notes.
    if (holding == 1) {
        for (EXTGF2005a* f : frames) {
            if (!HoldsEntries(f)) continue;
            for (int i = 0; i < f->count; i++) {
                EXENTRY& e = f->entries[i];
                if ((e.flags & EF_PLACEHOLDER) == 0) continue;
                e.flags &= ~(EF_PLACEHOLDER | EF_ARTIC);
                if ((e.flags2 & EF2_SMARTMARKS) != 0) {
                    e.flags2 &= ~EF2_SMARTMARKS;
                    SmS.DeleteNoteAttachedSlurs(int(e.entryNumber));
                }
            }
        }
    }

    // Save, the first layer with entries as the lowest loaded layer, the others following it.
    std::vector<int> loaded;
    for (int layer = 0; layer < FRAME_LAYERS; layer++)
        if (frames[layer]) loaded.push_back(layer);
    size_t start = 0;
    for (size_t k = 0; k < loaded.size(); k++)
        if (HoldsEntries(frames[loaded[k]])) {
            start = k;
            break;
        }
    // Bits 2 and 4 hold while every saved layer with entries begins and ends with a long rest.
    int code = (holding == 0 ? 1 : 0) | 2 | 4;
    for (size_t k = 0; k < loaded.size(); k++) {
        // Rotates the frames over the loaded layer numbers. With layers 0, 2 and 3 loaded and the
        // first entries in 2, start is 1: frame 2 is saved as layer 0, frame 3 as 2 and frame 0 as
        // 3.
        EXTGF2005a* f = frames[loaded[(start + k) % loaded.size()]];
        f->hostLayer = int16_t(loaded[k]);
        if (f->count > 0) {
            if (!LongRestAt(*f, true)) code &= ~2;
            if (!LongRestAt(*f, false)) code &= ~4;
            CloseVoiceGaps(*f);
        }
    }
    if (info)
        info->lowestAfter =
            std::min(info->lowestAfter, LowestPosition(frames, staff, measure, key, key2, spec, false));
    // Taken by reference so that the freed pointer is replaced in the array. Entry numbers are
    // read between saving and freeing.
    for (EXTGF2005a*& f : frames) {
        if (!f) continue;
        FX_SaveTGF(f, FX_VERSION);
        if (f->count >= 2)
            EntryLinks.push_back(
                {int(f->entries[f->count - 2].entryNumber), int(f->entries[f->count - 1].entryNumber)});
        VerifyEntries(*f, 0);
        f = FX_FreeTGF(f, FX_VERSION);
    }
    if (info) info->SetCode(measure, code);
    if (holding == 0) {
        // Markings of an emptied measure would be left with no music to belong to.
        SmS.DeleteHairpins(staff, measure);
        const EREGION region{{uint16_t(staffList), int16_t(slot), int16_t(measure), from},
                             {uint16_t(staffList), int16_t(slot), int16_t(measure), to}};
        ClearScoreExpressions(measure, measure, region, staff, false, false);
    }
}

// Runs the reduction for one step of the tool's main loop. Without an info, no codes or lowest
// positions are gathered, and staff 0 makes ProcessParts look the staff up from the slot.
void ProcessPartsStaff(TMiscKernel& kernel, TEntryStep& step) {
    ProcessParts(step.staffList, step.measure, step.slot, step.start, step.end, kernel.data,
                 kernel.subData[0], true, nullptr, 0, nullptr, kernel.page);
}
