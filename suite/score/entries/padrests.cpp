// Splitting a gap into rest values and inserting them, optionally placed on the staff.
#include "padrests.h"

#include "cleantgf.h"
#include "edumath.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "pdk_records_specs.h"
#include "staffpositions.h"
#include "transposedview.h"

#include <cstdint>
#include <vector>

namespace {

constexpr unsigned int kStaffSpecTag = MAKETAG('S', 'O', 'I', 'S');
// A frame holds fewer entries than this, so more values could never be inserted; the bound keeps
// a long gap of tiny values from building a list as long as the gap.
constexpr size_t kMaxValues = size_t(INT16_MAX) + 1;
constexpr int kMaxRestValue = 0x7fff; // a notated duration is a 16-bit word

// Gives the rest its vertical place through note 0, as the host would show a rest of its value.
void PlaceRest(EXENTRY& rest, int staff, int measure, int key, int displayKey, const EDTStaffSpec2014& spec) {
    rest.flags &= ~EF_RESTDEFAULT;
    EXNOTE note;
    note.flags = NF_CREATED;
    for (int k = 0; k < EXENTRY_MAX_NOTES; ++k)
        rest.notes[k] = k == 0 ? note : EXNOTE{};
    rest.numNotes = 1;
    int c = GetCoffset(staff, measure, rest.elldur, transposed, spec);
    int t = GetNormTCD(note, key, displayKey, transposed, &spec, nullptr);
    int base = rest.duration < 4096 ? -8 - c : -10 - c;
    rest.notes[0].harmLev = int16_t(base - t);
}

} // namespace

int PadRests(EXTGF2005a* frame, int length, short index, short placeholder, short wholeMeasure, int maxValue,
             bool dotted, int, bool setPosition, int staff) {
    if (!frame) return index + 1;
    EDTStaffSpec2014 spec;
    int key = 0, displayKey = 0;
    if (setPosition) {
        fx_loadother(kStaffSpecTag, staff, 0, &spec, int(sizeof spec));
        key = FX_GetKeySig(frame->measure, int16_t(staff), 0, nullptr, FX_VERSION);
        displayKey = FX_GetKeySig(frame->measure, int16_t(staff), transposed ? 1 : 0, nullptr, FX_VERSION);
    }

    // A maximum below 1 would never shrink the remainder; above a 16-bit word no rest can hold it.
    if (maxValue < 1) maxValue = 1;
    if (maxValue > kMaxRestValue) maxValue = kMaxRestValue;

    std::vector<int16_t> values;
    for (int remaining = length; remaining >= 1 && values.size() < kMaxValues;) {
        int value;
        if (wholeMeasure) {
            value = 4096;
            remaining = 4096;
        } else {
            value = maxValue;
            while (value > remaining) {
                int base = DotsBase(value);
                value = base < value ? base : value / 2;
            }
        }
        values.push_back(int16_t(value));
        remaining -= value;
    }

    for (int k = int(values.size()) - 1; k >= 0; --k) {
        if (FX_InsertEXENTRY(frame, index, 1, FX_VERSION) == 0) break;
        int sum = values[k];
        int current = values[k];
        while (dotted && k >= 1 && values[k - 1] == 2 * current && sum + values[k - 1] <= maxValue) {
            --k;
            current = values[k];
            sum += current;
        }
        EXENTRY& rest = frame->entries[index];
        rest.duration = int16_t(sum);
        rest.actdur = sum;
        if (index > 0) {
            const EXENTRY& before = frame->entries[index - 1];
            rest.elldur = before.elldur + before.actdur;
        }
        rest.flags = placeholder ? 0x81008000u : 0x81000000u;
        if (setPosition) PlaceRest(rest, staff, frame->measure, key, displayKey, spec);
        ++index;
    }
    return index + 1;
}
