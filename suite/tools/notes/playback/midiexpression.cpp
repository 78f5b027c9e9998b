// The MIDI events of a staff's measures: loaded, added, cleaned and kept in time order.
#include "midiexpression.h"

#include <algorithm>

#include "fxgeneric.h"

namespace {

// Keeps the event records of one staff and measure usable as a list in time order. Records are
// addressed by increment, and reading counts up from 0 until a load fails. Adding does not look at
// the position, so SortBends has to run after events were added out of order. FindCurrentValue
// depends on that order, because it takes the last match in increment order.
bool Load(int staff, int measure, int inci, EDTMidiExpression& rec) {
    return fx_loaddetail(TAG_MIDIEXPRESSION, staff, measure, &rec, sizeof rec, inci);
}

// Controllers 101 and 100 select a parameter and 6 sets its value, so the three belong together
// and are cleaned together.
bool IsBendRangeSetup(const EDTMidiExpression& r) {
    return r.status == kMidiControl && (r.data1 == 101 || r.data1 == 100 || r.data1 == 6);
}

// The values are not compared: two bends at the same position count as a repeat even when they
// bend differently, and the first one stays.
bool Repeats(const EDTMidiExpression& r, const EDTMidiExpression& before) {
    return r.edu == before.edu && r.status == before.status &&
           (r.status != kMidiControl || r.data1 == before.data1);
}

} // namespace

std::vector<EDTMidiExpression> LoadMidiExpressions(int staff, int measure) {
    std::vector<EDTMidiExpression> out;
    EDTMidiExpression rec;
    for (int inci = 0; Load(staff, measure, inci, rec); ++inci)
        out.push_back(rec);
    return out;
}

bool AddMidiExpression(int staff, int measure, int edu, int status, int data1, int data2) {
    const EDTMidiExpression rec{
        .edu = edu, .status = int16_t(status), .data1 = int16_t(data1), .data2 = int16_t(data2)};
    int inci = -1;
    return fx_createdetailconstcmper(TAG_MIDIEXPRESSION, staff, unsigned(measure), &rec, sizeof rec, inci);
}

bool AddPitchBend(int staff, int measure, int edu, int value) {
    // Example: 8192 becomes the halves 0 and 64; 20000 is cut to 16383 and becomes 127 and 127.
    value = std::clamp(value, 0, 16383);
    return AddMidiExpression(staff, measure, edu, kMidiPitchBend, value % 128, value / 128);
}

bool CleanBends(int measure, int staff, int fromEDU, int toEDU, int status, int controller) {
    bool deleted = false;
    EDTMidiExpression rec;
    for (int inci = 0; Load(staff, measure, inci, rec);) {
        const bool inWindow = rec.edu >= fromEDU && rec.edu <= toEDU;
        const bool matches = rec.status == status && (status != kMidiControl || rec.data1 == controller);
        const bool setup = status == kMidiPitchBend && IsBendRangeSetup(rec);
        // A failed delete falls into the else branch and moves on, so the loop cannot hang on one
        // record.
        if (inWindow && (matches || setup) && fx_deletedetail(TAG_MIDIEXPRESSION, staff, measure, inci))
            deleted = true; // the records behind move down: look at this increment again
        else
            ++inci;
    }
    return deleted;
}

void SortBends(int measure, int staff) {
    std::vector<EDTMidiExpression> records = LoadMidiExpressions(staff, measure);
    std::erase_if(records, [](const EDTMidiExpression& r) { return r.edu < 0; });
    std::stable_sort(records.begin(), records.end(),
                     [](const EDTMidiExpression& a, const EDTMidiExpression& b) { return a.edu < b.edu; });
    int written = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        if (written > 0 && Repeats(records[k], records[size_t(written) - 1])) continue;
        // Kept records are packed to the front of the same vector; written never passes k, so no
        // unread record is overwritten.
        records[size_t(written)] = records[k];
        fx_savedetail(TAG_MIDIEXPRESSION, staff, measure, &records[k], sizeof records[k], written);
        ++written;
    }
    // Cuts off the old tail: with five records and three kept, increment 3 is deleted twice, then
    // the delete fails and ends the loop.
    while (fx_deletedetail(TAG_MIDIEXPRESSION, staff, measure, written)) {
    }
}

int FindCurrentValue(int staff, int measure, int edu, int status, int controller, int defaultValue) {
    // Earlier measures are searched to their end, so the position limit is lifted after the first
    // one.
    for (; measure >= 1; --measure, edu = 0x7FFFFFFF) {
        bool found = false;
        int value = 0;
        for (const EDTMidiExpression& r : LoadMidiExpressions(staff, measure))
            if (r.status == status && r.edu <= edu && (controller == 0 || r.data1 == controller)) {
                found = true;
                // Later matches overwrite earlier ones. For a pitch bend this is the upper half,
                // 64 at the centre.
                value = r.data2;
            }
        if (found) return value;
    }
    return defaultValue;
}
