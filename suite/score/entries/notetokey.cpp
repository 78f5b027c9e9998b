// Notes re-expressed from one measure's key in another's by the pitch they sound.
#include "notetokey.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "cleantgf.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "fxutilpitch.h"

namespace {

// The key word as the pitch functions take it: a non-standard key is C major, a mode other than
// minor is major, and a plain negative count (sign-extended) is that many flats.
short PitchKey(int key) {
    const uint16_t word = uint16_t(key);
    const unsigned mode = word >> 8;
    if ((word & 0xC000) && mode != 0xFF) return 0;
    return short((mode == 1 ? 0x100 : 0) | (word & 0xFF));
}

// Far past any staff: a note out there (a damaged record) is left as it is, as its value in another
// key could not be held in 16 bits.
constexpr int kFarthest = 32000;

} // namespace

int StoredKey(int staff, int measure) {
    return FX_GetKeySig(int16_t(measure), int16_t(staff), 0, nullptr, FX_VERSION);
}

void NoteToKey(EXNOTE& note, int from, int to) {
    const short a = PitchKey(from), b = PitchKey(to);
    if (a == b || std::abs(note.harmLev) > kFarthest || std::abs(note.harmAlt) > kFarthest) return;
    tDiaPitch p{note.harmLev, note.harmAlt};
    FXUtilRelToAbsTCD(&p, a);
    FXUtilAbsToRelTCD(&p, b);
    note.harmLev = p.step;
    note.harmAlt = p.alteration;
}

void EntryToKey(EXENTRY& entry, int from, int to) {
    if (PitchKey(from) == PitchKey(to)) return;
    for (int n = 0; n < NoteCount(entry); ++n)
        NoteToKey(entry.notes[n], from, to);
}

void EntryToMeasure(EXENTRY& entry, int fromStaff, int fromMeasure, int toStaff, int toMeasure) {
    if (fromStaff == toStaff && fromMeasure == toMeasure) return;
    EntryToKey(entry, StoredKey(fromStaff, fromMeasure), StoredKey(toStaff, toMeasure));
}

bool SameNote(const EXNOTE& a, int keyA, const EXNOTE& b, int keyB) {
    EXNOTE moved = b;
    NoteToKey(moved, keyB, keyA);
    return moved.harmLev == a.harmLev && moved.harmAlt == a.harmAlt;
}

TMeasureKeys MeasureKeys(int measure) {
    TMeasureKeys keys;
    keys.measure = measure;
    for (int slot = 1; slot < 0x7FFF; ++slot) {
        const int staff = FX_SlotToInst(int16_t(slot), 0, FX_VERSION);
        if (staff <= 0) break;
        keys.staves.push_back({slot, StoredKey(staff, measure)});
    }
    return keys;
}

bool KeepPitches(const TMeasureKeys& before, const std::function<bool(int staff, int layer)>& written) {
    bool saved = true;
    const int layers = std::clamp<int>(FX_GetMaxLayers(FX_VERSION), 0, 4);
    for (const auto& [slot, from] : before.staves) {
        const int staff = FX_SlotToInst(int16_t(slot), 0, FX_VERSION);
        const int to = StoredKey(staff, before.measure);
        if (PitchKey(from) == PitchKey(to)) continue;
        for (int layer = 0; layer < layers; ++layer) {
            if (written && written(staff, layer)) continue;
            EXTGF2005a* frame =
                FX_LoadTGF(0, int16_t(slot), int16_t(before.measure), int16_t(layer), 1, FX_VERSION);
            if (!frame) continue;
            bool notes = false;
            for (int i = 0; i < frame->count; ++i) {
                notes = notes || NoteCount(frame->entries[i]) > 0;
                EntryToKey(frame->entries[i], from, to);
            }
            if (notes) saved = FX_SaveTGF(frame, FX_VERSION) != 0 && saved;
            FX_FreeTGF(frame, FX_VERSION);
        }
    }
    return saved;
}

bool SaveMeasureSpecKeepingPitches(int measure, EDTMeasureSpec2014& spec) {
    const TMeasureKeys keys = MeasureKeys(measure);
    if (!fx_savemeasurespec(short(measure), spec)) return false;
    KeepPitches(keys, nullptr);
    return true;
}
