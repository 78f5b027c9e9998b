// Range statistics of a region.
#include "getinstinfo.h"

#include <algorithm>

#include "fxcalls.h"
#include "pdk_records_frames.h"

namespace {

// Walks a region measure by measure, slot by slot and layer by layer, turning the notes of each
// entry into MIDI numbers. One pass gathers the extremes, the chord sizes, the sum and count, and
// a histogram with one bin per MIDI note. The average can be taken only after that pass, and the
// core range is then grown outward from it over the histogram.
constexpr int kMidiNotes = 128;
constexpr int kNoNotesPitch = 60;

// The core range: the span around the average holding more than 90 per cent of the notes.
void FindCoreRange(const int (&histogram)[kMidiNotes], TRangeInfoRec& info) {
    const int average = info.average;
    // The average of notes in 0..127 is itself in 0..127, so it can index the histogram. Its own
    // bin is counted here once, and the loop starts at distance 1.
    int share = histogram[average];
    int d = 0;
    // Every counted note lies in 0..127, so the span reaches all of them before d passes 127.
    while (100LL * share <= 90LL * info.count && d < kMidiNotes) {
        ++d;
        if (average + d < kMidiNotes) share += histogram[average + d];
        if (average >= d) share += histogram[average - d];
    }
    // Trims the span to notes that occur. With five notes at 60, four at 59 and one at 72 the
    // average is 60; distance 1 holds exactly 90 per cent, which is not enough, so d grows to 12
    // and 48..72 becomes 59..72.
    info.coreLow = std::max(info.lowest, average - d);
    info.coreHigh = std::min(info.highest, average + d);
}

} // namespace

void GetInstInfo(EREGION& region, TRangeInfoRec& info) {
    info = TRangeInfoRec{};
    // Starts at the top so that the first note can lower it; highest starts at 0 for the opposite
    // reason.
    info.lowest = 127;
    int histogram[kMidiNotes] = {};
    long long sum = 0;
    const uint16_t list = region.start.staffList;
    const int firstMeasure = region.start.measure, lastMeasure = region.end.measure;
    const int firstSlot = region.start.slot, lastSlot = region.end.slot;
    const int layers = FX_GetMaxLayers(FX_VERSION);
    for (int measure = firstMeasure; measure <= lastMeasure; ++measure) {
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int16_t staff = FX_SlotToInst(int16_t(slot), list, FX_VERSION);
            const int32_t key = FX_GetKeySig(int16_t(measure), staff, 1, nullptr, FX_VERSION);
            int chordSum = 0;
            for (int layer = 0; layer < layers; ++layer) {
                EXTGF2005a* frame =
                    FX_LoadTGF(list, int16_t(slot), int16_t(measure), int16_t(layer), 1, FX_VERSION);
                if (!frame) continue;
                int layerChord = 0;
                for (int i = 0; frame->entries && i < frame->count; ++i) {
                    const EXENTRY& e = frame->entries[i];
                    const int notes = std::clamp(int(e.numNotes), 0, EXENTRY_MAX_NOTES);
                    if (!(e.flags & EF_NOTE) || notes == 0) continue;
                    layerChord = std::max(layerChord, notes);
                    // The first and last notes serve as the entry's bottom and top, which relies
                    // on notes being stored from low to high.
                    info.lastTop = FX_NoteToMidi(&e.notes[notes - 1], key, FX_VERSION);
                    info.highest = std::max(info.highest, info.lastTop);
                    info.lowest = std::min(info.lowest, int(FX_NoteToMidi(&e.notes[0], key, FX_VERSION)));
                    for (int n = 0; n < notes; ++n) {
                        const int midi = FX_NoteToMidi(&e.notes[n], key, FX_VERSION);
                        if (midi < 0 || midi >= kMidiNotes) continue;
                        ++histogram[midi];
                        sum += midi;
                        ++info.count;
                    }
                }
                FX_FreeTGF(frame, FX_VERSION);
                // Each layer adds its largest chord: layers peaking at 3 and 2 notes make 5 for
                // this staff and measure.
                chordSum += layerChord;
            }
            info.largestChord = std::max(info.largestChord, chordSum);
        }
    }
    info.sum = int(sum);
    if (info.count > 0) {
        info.average = int(sum / info.count);
        FindCoreRange(histogram, info);
    } else {
        info.average = info.coreLow = info.coreHigh = info.lowest = info.highest = kNoNotesPitch;
    }
}
