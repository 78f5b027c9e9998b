// Entry lookup over the four layer frames of a staff and measure, with stem and beam rules.
#include "entryframes.h"

#include "cleantgf.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "staffpositions.h"

#include <cstdlib>

// Finds an entry across the four layer frames of a staff and measure and works out its stem
// direction and beaming. FindEntry and CalcEntryInfo pack their arguments into a Query and share
// FindInLayers; the first loads and frees frames as it goes, the second borrows the caller's.
// MatchIn picks the index, WorkOutStem reads the beam group, and LayerPrefs may then override the
// stem, so LoadLayerPrefs has to run before the layer settings can count. The remaining helpers
// handle sets of four frames, look up what sounds at a position and clear notes.
EDTLayerPrefs LayerPrefs[FRAME_LAYERS];

void LoadLayerPrefs() {
    for (int layer = 0; layer < FRAME_LAYERS; ++layer)
        fx_loadglobal(TAG_LAYERPREFS, layer, &LayerPrefs[layer], sizeof(EDTLayerPrefs));
}

namespace {

bool HoldsEntries(const EXTGF2005a* frame) {
    return frame && frame->entries && frame->count > 0;
}

// Index of the entry that matches in this frame, or -1.
int MatchIn(const EXTGF2005a& frame, int target, int mode) {
    if (!HoldsEntries(&frame)) return -1;
    const EXENTRY* e = frame.entries;
    int n = frame.count;
    for (int i = 0; i < n; ++i) {
        if (mode == 0) {
            if (e[i].entryNumber == uint32_t(target)) return i;
        } else if (mode == 1) {
            // The nearest entry wins; of two equally near, the later one. Grace notes take no time.
            if (i == n - 1) return i;
            // Relies on ascending positions. With entries at 0, 1024 and 2048, target 1500 stops
            // at 1024 (distance 548 against 476), while target 512 ties at 0 and moves on to 1024.
            // The last entry is taken untested, so mode 1 matches in any frame with entries, and
            // the first such layer wins without comparing the others.
            if (e[i].actdur > 0 && std::abs(e[i + 1].elldur - target) > std::abs(e[i].elldur - target))
                return i;
        } else {
            return -1;
        }
    }
    return -1;
}

bool ShortNote(const EXENTRY& e) {
    return (e.flags & EF_NOTE) && e.duration < 1024;
}

struct StemAndBeam {
    bool up = false;
    bool decidedByFlags = false;
    bool beamedFromPrevious = false;
    bool beamedToNext = false;
    bool beamed = false;
};

// The stem of entry i from the notes of its beam group, unless flags fix it; and its beaming.
StemAndBeam WorkOutStem(const EXTGF2005a& frame, int i, int staff, int measure, int key, bool transposed,
                        int displayKey) {
    const EXENTRY* e = frame.entries;
    int n = frame.count;
    StemAndBeam r;
    if (e[i].duration < 1024) {
        // EF_BEAMSTART marks a break before its entry, so a join is read from its absence: on this
        // entry for the left side, on the next one for the right.
        r.beamedFromPrevious = !(e[i].flags & EF_BEAMSTART);
        r.beamedToNext = i + 1 < n && !(e[i + 1].flags & EF_BEAMSTART);
        r.beamed = r.beamedFromPrevious || r.beamedToNext;
    }
    // The beaming is filled in above because callers get it even when the stem is already fixed.
    if (e[i].flags & EF_STEMDECIDED) {
        r.decidedByFlags = true;
        r.up = e[i].flags & EF_STEMUP;
        return r;
    }
    // Steps back to the start of the beam group, stopping at a beam start or where the entry
    // before is not a short note.
    int j = i;
    while (j > 0 && e[j].duration < 1024 && e[j - 1].duration < 1024 && (e[j - 1].flags & EF_NOTE) &&
           !(e[j].flags & EF_BEAMSTART))
        --j;
    // The limits start crossed over so that the first entry measured replaces both.
    int top = -1000, bottom = 1000;
    // The group may run on past the entry, but never past the end of the frame.
    for (; j < n && (j <= i || (ShortNote(e[j]) && !(e[j].flags & EF_BEAMSTART))); ++j) {
        // One decided stem speaks for the whole group; the leftmost one found wins.
        if (e[j].flags & EF_STEMDECIDED) {
            r.decidedByFlags = true;
            r.up = e[j].flags & EF_STEMUP;
            return r;
        }
        int yTop = GetEntryY(staff, measure, e[j], key, transposed, nullptr, true, displayKey);
        int yBottom = GetEntryY(staff, measure, e[j], key, transposed, nullptr, false, displayKey);
        if (yTop > top) top = yTop;
        if (yBottom < bottom) bottom = yBottom;
    }
    // The extreme farther from -48 decides, and a tie gives down. Top -20 and bottom -100 lie 28
    // and 52 away, so the stem goes up; top 0 and bottom -60 lie 48 and 12 away, so it goes down.
    if (top != bottom)
        r.up = std::abs(bottom + 48) > std::abs(top + 48) && bottom < -48;
    else
        r.up = bottom < -48;
    return r;
}

struct Query {
    int measure, target, staff, key, mode, displayKey;
    bool save, transposed;
    EXENTRY& entry;
    int* layerOut;
    bool* otherLayersOut;
    bool* stemUpOut;
    bool* beamedOut;
    bool* beamedToNextOut;
    bool* beamedFromPreviousOut;
};

// The search shared by both lookups: `take(layer)` hands out a frame (or null), `done(frame)` is
// called on every frame taken once the search has finished with it.
template <class Take, class Done> bool FindInLayers(const Query& q, Take take, Done done) {
    bool earlierHadEntries = false;
    for (int layer = 0; layer < FRAME_LAYERS; ++layer) {
        EXTGF2005a* frame = take(layer);
        if (!frame) continue;
        int i = MatchIn(*frame, q.target, q.mode);
        if (i < 0) {
            if (HoldsEntries(frame)) earlierHadEntries = true;
            done(frame);
            continue;
        }

        bool decidedByFlags = false;
        if (q.save) {
            // For CalcEntryInfo this overwrites the entry in the caller's own loaded frame as well
            // as saving it.
            frame->entries[i] = q.entry;
            FX_SaveTGF(frame, FX_VERSION);
        } else {
            q.entry = frame->entries[i];
            if (q.stemUpOut) {
                StemAndBeam s = WorkOutStem(*frame, i, q.staff, q.measure, q.key, q.transposed, q.displayKey);
                decidedByFlags = s.decidedByFlags;
                *q.stemUpOut = s.up;
                // Beaming is delivered only along with a stem request, and the two side flags are
                // written only for a beamed entry, so callers must preset them.
                if (q.beamedOut) *q.beamedOut = s.beamed;
                if (s.beamed) {
                    if (q.beamedToNextOut) *q.beamedToNextOut = s.beamedToNext;
                    if (q.beamedFromPreviousOut) *q.beamedFromPreviousOut = s.beamedFromPrevious;
                }
            }
        }
        // FindEntry frees the frame here, so everything needed from it has to be copied out by
        // now.
        done(frame);

        if (q.layerOut) *q.layerOut = layer;
        // A caller that wants the layer preferences applied must pass otherLayersOut, because
        // without it the search ends before they are read.
        if (!q.otherLayersOut) return true;
        bool others = earlierHadEntries;
        // Earlier layers were judged while searching; later ones are fetched only until one is
        // found to hold entries.
        for (int later = layer + 1; later < FRAME_LAYERS && !others; ++later) {
            EXTGF2005a* f = take(later);
            if (!f) continue;
            others = HoldsEntries(f);
            done(f);
        }
        *q.otherLayersOut = others;
        uint16_t prefs = LayerPrefs[layer].flags;
        // Stems fixed by entry flags outrank the layer setting. With LP_ONLYOTHERS the freeze
        // takes hold only if another layer holds entries; otherwise the calculated direction
        // stands.
        if (!decidedByFlags && q.stemUpOut && (prefs & LP_FREEZE) && (!(prefs & LP_ONLYOTHERS) || others))
            *q.stemUpOut = (prefs & LP_FREEZEUP) != 0;
        return true;
    }
    return false;
}

} // namespace

bool FindEntry(int staffList, int slot, int measure, int target, EXENTRY& entry, int* layerOut,
               bool* otherLayersOut, bool save, bool* stemUpOut, int staff, int key, bool* beamedOut,
               int mode, bool transposed, int displayKey) {
    Query q{measure, target,   staff,          key,       mode,      displayKey, save,   transposed,
            entry,   layerOut, otherLayersOut, stemUpOut, beamedOut, nullptr,    nullptr};
    return FindInLayers(
        q,
        [&](int layer) {
            return FX_LoadTGF(uint16_t(staffList), int16_t(slot), int16_t(measure), int16_t(layer), 1,
                              FX_VERSION);
        },
        [](EXTGF2005a* frame) { FX_FreeTGF(frame, FX_VERSION); });
}

bool CalcEntryInfo(int, int, int measure, int target, EXENTRY& entry, EXTGF2005a* (&frames)[FRAME_LAYERS],
                   int* layerOut, bool* otherLayersOut, bool save, bool* stemUpOut, int staff, int key,
                   bool* beamedOut, int mode, bool transposed, int displayKey, bool* beamedToNextOut,
                   bool* beamedFromPreviousOut) {
    Query q{measure,
            target,
            staff,
            key,
            mode,
            displayKey,
            save,
            transposed,
            entry,
            layerOut,
            otherLayersOut,
            stemUpOut,
            beamedOut,
            beamedToNextOut,
            beamedFromPreviousOut};
    return FindInLayers(
        q, [&](int layer) { return frames[layer]; }, [](EXTGF2005a*) {});
}

int GetEntryEDU(int staff, int measure, int entryNumber) {
    int slot = FX_InstToSlot(int16_t(staff), 0, FX_VERSION);
    int layers = FX_GetMaxLayers(FX_VERSION);
    for (int layer = 0; layer < layers; ++layer) {
        EXTGF2005a* frame = FX_LoadTGF(0, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
        if (!frame) continue;
        int i = MatchIn(*frame, entryNumber, 0);
        // The position is read before the frame is freed.
        int edu = i >= 0 ? frame->entries[i].elldur : -1;
        FX_FreeTGF(frame, FX_VERSION);
        if (i >= 0) return edu;
    }
    return -1;
}

int LoadFourPTGFs(int staffList, int measure, int slot, EXTGF2005a* (&frames)[FRAME_LAYERS]) {
    int holding = 0;
    for (int layer = 0; layer < FRAME_LAYERS; ++layer) {
        frames[layer] =
            FX_LoadTGF(uint16_t(staffList), int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
        // Frames without entries are kept in the array too, so FreeFourPTGFs is needed even when
        // the result is 0.
        if (HoldsEntries(frames[layer])) ++holding;
    }
    return holding;
}

void SaveFourPTGFs(EXTGF2005a* (&frames)[FRAME_LAYERS]) {
    for (EXTGF2005a* frame : frames)
        if (frame) FX_SaveTGF(frame, FX_VERSION);
}

void FreeFourPTGFs(EXTGF2005a* (&frames)[FRAME_LAYERS]) {
    // Iterating by reference lets the null reach the caller's array, so a second call frees
    // nothing twice.
    for (EXTGF2005a*& frame : frames) {
        if (frame) FX_FreeTGF(frame, FX_VERSION);
        frame = nullptr;
    }
}

int HasOrIgnoreEntry(EXTGF2005a& frame, int edu, int* indexOut) {
    if (!HoldsEntries(&frame)) return 0;
    for (int i = 0; i < frame.count; ++i) {
        const EXENTRY& e = frame.entries[i];
        if (e.elldur > edu) return 0;
        // An entry covers its start but not its end: one at 0 lasting 1024 answers for 1023 but
        // not for 1024. Entries without length never match, and a gap gives 0 with indexOut
        // untouched. Callers that want an ordinary entry must compare with 1, since a
        // placeholder's result is nonzero too.
        if (edu < e.elldur + e.actdur) {
            if (indexOut) *indexOut = i;
            return (e.flags & EF_PLACEHOLDER) ? 0x8001 : 1;
        }
    }
    return 0;
}

void ClearAllNotes(EXENTRY& entry) {
    // Clears the whole array rather than the first numNotes, so no old note data stays behind;
    // position, durations and flags are kept.
    for (EXNOTE& note : entry.notes)
        ClearOneNote(note);
    entry.numNotes = 0;
}

void ClearAllNotesExceptOne(EXENTRY& entry) {
    for (int k = 1; k < EXENTRY_MAX_NOTES; ++k)
        ClearOneNote(entry.notes[k]);
    entry.numNotes = 1;
}

void ClearOneNote(EXNOTE& note) {
    note = EXNOTE{};
}
