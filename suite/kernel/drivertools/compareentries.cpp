// Compare Entries: the read pass, the entry-by-entry comparison and its markers.
#include "compareentries.h"

#include <algorithm>

#include "attachcomment.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "notetokey.h"
#include "pdk_records_notation.h"
#include "staffpositions.h"

namespace {

// Compares two regions in two walks. The read walk stores entries and time signatures in the
// kernel; the compare walk moves a cursor through those records in step with the target's entries,
// marking differences if asked. Each walk runs Prepare first, then for each measure Measure, its
// entries and EndOfMeasure, and EndOfRun last. The found flag gathers a measure's differences
// until EndOfMeasure hands it to the result run.
constexpr int kEntryOffset = -260;
constexpr int kTimeSigOffset = -210;
// Entries with more articulations than this are compared by their first four only.
constexpr int kMaxArticulations = 4;

bool On(const TMiscKernel& k, int item) {
    // Items count from 1 and the array from 0: kCompareMark, item 2, reads data[1].
    return k.data[item - 1].val != 0;
}

void Mark(int measure, int staff, int edu, int offset, const wchar_t* text, EDTMeasureSpec2014& spec) {
    AttachComment(measure, staff, edu, offset, text, L"Times", 12, spec, 0);
}

// The first field of each of the entry's first articulation assignments; the count.
int LoadArticulations(uint32_t entryNumber, uint16_t (&out)[kMaxArticulations]) {
    int count = 0;
    EDTArticulation a;
    while (count < kMaxArticulations &&
           fx_loadentrydetail(TAG_ARTICULATION, int(entryNumber), count, &a, sizeof a)) {
        const int16_t definition = a.definition;
        out[count++] = uint16_t(definition);
    }
    return count;
}

bool NotesEqual(const TMiscKernel& k, const EXENTRY& source, const EXENTRY& target, int key) {
    if (source.numNotes != target.numNotes) return false;
    const int n = std::clamp<int>(source.numNotes, 0, EXENTRY_MAX_NOTES);
    for (int i = 0; i < n; ++i) {
        EXNOTE s = source.notes[i], t = target.notes[i];
        // The ignored bits are cleared in copies, so the entries themselves keep them.
        if (On(k, kCompareIgnoreAcciFrozen)) s.flags &= ~0x2u, t.flags &= ~0x2u;
        if (On(k, kCompareIgnoreAcciVisibility)) s.flags &= ~0x1000000u, t.flags &= ~0x1000000u;
        if (s.flags != t.flags) return false;
        if (s.harmLev == t.harmLev && s.harmAlt == t.harmAlt) continue;
        if (!On(k, kCompareIgnoreEnharmonics)) return false;
        // Both notes are in the target's key by now, so respelling one side is enough. Flags were
        // compared before, so equal pitch does not excuse differing flags.
        const EXNOTE swapped = EnharmonicSwap(t, key);
        if (swapped.harmLev != s.harmLev || swapped.harmAlt != s.harmAlt) return false;
    }
    return true;
}

bool ArticulationsEqual(const TEntryRecord& record, const EXENTRY& target) {
    uint16_t numbers[kMaxArticulations] = {};
    // The target's articulations are read now, the source's were kept by the read pass. Their
    // order counts.
    const int count = (target.flags & EF_ARTIC) ? LoadArticulations(target.entryNumber, numbers) : 0;
    if (count != record.articulationCount) return false;
    for (int i = 0; i < count; ++i)
        if (numbers[i] != record.articulations[i]) return false;
    return true;
}

} // namespace

int32_t CompareTimeSig(const EDTMeasureSpec2014& spec) {
    // Four beats of 1024 give 4 x 65536 + 1024 = 263168.
    const int16_t beats = spec.beats, beatDuration = spec.beatDuration;
    // Wraps instead of overflowing for negative fields.
    return int32_t(uint32_t(int64_t(beats) * 65536 + beatDuration));
}

bool TCompareEntries::Prepare(TMiscKernel& k, const EREGION& region, bool readPass) {
    *this = TCompareEntries{};
    read = readPass;
    regionStart = region.start.measure;
    // Refusing before anything is cleared leaves the previous source and result list intact.
    if (region.start.slot != region.end.slot) {
        _AlertMessage(0, AnsiString("Please select exactly one staff."),
                      AnsiString("Bitte genau ein System markieren."), 0, 0);
        return false;
    }
    // The compare pass leaves the records alone, so one read can serve several comparisons.
    if (read) {
        k.entryRecords.clear();
        k.timeSigs.clear();
        k.textExpressions.mustLoad = true;
    }
    k.ClearList();
    return true;
}

void TCompareEntries::Measure(TMiscKernel& k, int measure, int measureIndex) {
    found = false;
    fewerEntries = 0;
    const int32_t value = CompareTimeSig(k.measureSpec);
    if (read) {
        k.timeSigs.push_back(value);
        return;
    }
    // A measure beyond the source region is compared with 0, so a normal time signature there
    // counts as different.
    const int32_t source =
        measureIndex >= 0 && size_t(measureIndex) < k.timeSigs.size() ? k.timeSigs[size_t(measureIndex)] : 0;
    if (source == value) return;
    if (On(k, kCompareMark)) Mark(measure, 0, 0, kTimeSigOffset, L"!!TIMESIG!!", k.measureSpec);
    found = true;
}

void TCompareEntries::Entry(TMiscKernel& k, const TEntryStep& step) {
    const EXENTRY& entry = step.Entry();
    if (read) {
        TEntryRecord record(step.measureIndex, step.layer);
        if (entry.flags & EF_ARTIC)
            record.articulationCount = int8_t(LoadArticulations(entry.entryNumber, record.articulations));
        // Kept as C major stores it: the compare pass reads it in the key of the target's measure,
        // so that two regions in different keys compare by pitch.
        record.entry = entry;
        EntryToKey(record.entry, step.concertKey, 0);
        k.entryRecords.push_back(record);
        return;
    }
    const bool mark = On(k, kCompareMark);
    const int p = entry.elldur, i = step.measureIndex;
    const int edu = p > 0 ? p : 0;
    int offset = kEntryOffset;
    // The offset moves even when marking is off, because its change is also the sign that this
    // entry differs. With marks on it keeps them apart: EF goes at -260 and a following NOTE at
    // -320.
    auto add = [&](const wchar_t* text, int step_) {
        if (mark) Mark(step.measure, step.staff, edu, offset, text, k.measureSpec);
        offset -= step_;
    };
    const auto& records = k.entryRecords;
    const int size = int(records.size());
    auto before = [&](const TEntryRecord& r) {
        return r.measureIndex < i || (r.measureIndex == i && r.entry.elldur < p);
    };
    bool skipped = false, earlier = false;
    // Records before the target's position have no counterpart in the target, so the cursor passes
    // them here.
    for (; sourceIndex < size && before(records[size_t(sourceIndex)]); ++sourceIndex) {
        const TEntryRecord& r = records[size_t(sourceIndex)];
        skipped = true;
        if (r.measureIndex >= i) continue;
        earlier = true;
        // Index 2 in a region starting at measure 10 is measure 12.
        const int f = r.measureIndex + regionStart;
        fewerEntries = f;
        // Once a run is open, only a record at the start of its measure draws a marker, which
        // avoids one for every missing entry.
        if ((run.first == 0 || r.entry.elldur == 0) && mark) {
            EDTMeasureSpec2014 spec;
            // The missing entry lies in an earlier measure, while the kernel's measureSpec holds
            // the current one, so that measure's own specification is loaded.
            fx_loadmeasurespec(short(f), spec);
            Mark(f, step.staff, 0, offset, L"FEWER", spec);
        }
        if (run.first == 0) run.first = f;
    }
    // Only when all passed records belong to the current measure; earlier measures got their own
    // marker above.
    if (skipped && !earlier) add(L"<-FEWER", 50);
    if (sourceIndex < size) {
        EXENTRY source = records[size_t(sourceIndex)].entry, target = entry;
        // The stored entry is in C major, so it is brought into the target measure's key before
        // notes are compared.
        EntryToKey(source, 0, step.concertKey);
        uint32_t cleared = 0;
        if (On(k, kCompareIgnoreStems)) cleared |= 0x1u;
        if (On(k, kCompareIgnoreAdjustments)) cleared |= 0x400000u;
        source.flags &= ~cleared;
        target.flags &= ~cleared;
        const TEntryRecord& r = records[size_t(sourceIndex)];
        if (r.measureIndex == i && source.elldur == p) {
            if (source.flags != target.flags) add(L"EF", 60);
            if (source.actdur != target.actdur || source.duration != target.duration) add(L"DUR", 60);
            // Articulations are looked at only when the notes agree, so an entry never gets both
            // marks.
            if (!NotesEqual(k, source, target, step.concertKey))
                add(L"NOTE", 60);
            else if (!ArticulationsEqual(r, target))
                add(L"ARTIC", 60);
        } else {
            // The record lies later than this entry. Stepping back cancels the increment at the
            // end: 5 goes to 4 and returns to 5.
            add(L"DIFF", 60);
            --sourceIndex; // the record meets the next entry
        }
    } else {
        // The source is used up. The cursor still grows past the end, which the size checks allow.
        add(L"MORE", 60);
    }
    if (offset != kEntryOffset) found = true;
    ++sourceIndex;
}

void TCompareEntries::EndOfMeasure(TMiscKernel& k, int measure, int regionEnd) {
    run.EndOfMeasure(k, measure, found, regionEnd, fewerEntries);
}

void TCompareEntries::EndOfRun(TMiscKernel& k) {
    if (read) {
        k.ListAdd("Data has been read.");
        return;
    }
    // Records not reached mean the target ended first; this line also keeps the "no changes"
    // message away.
    if (sourceIndex < int(k.entryRecords.size())) k.ListAdd("Source is larger!");
    if (k.listCount == 0) k.ListAdd("No changes detected.");
}
