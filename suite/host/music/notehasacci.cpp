// Accidental queries over the host's entry metrics.
#include "notehasacci.h"

#include <algorithm>

#include "fxcalls.h"

namespace {

// Fetches an entry's metrics from the host and tests bit 0 of its per-note accidental bytes; a
// failed fetch counts as no accidental.
bool Metrics(short measure, short staff, int entryNumber, EEntryMetrics2014& m) {
    return FX_GetEntryMetrics2014(measure, staff, uint32_t(entryNumber), &m, nullptr, FX_VERSION) != 0;
}

} // namespace

bool NoteHasAcci(short measure, short staff, int entryNumber, int noteIndex) {
    if (noteIndex < 0 || noteIndex >= 12) return false;
    EEntryMetrics2014 m;
    return Metrics(measure, staff, entryNumber, m) && (m.acciFlags[noteIndex] & 1) != 0;
}

bool AnyNoteHasAcci(short measure, short staff, int entryNumber, int count) {
    EEntryMetrics2014 m;
    if (!Metrics(measure, staff, entryNumber, m)) return false;
    // Limits the scan to the 12 notes that NoteHasAcci also accepts; a negative count scans none
    // and gives false.
    const int n = std::clamp(count, 0, 12);
    return std::any_of(m.acciFlags, m.acciFlags + n, [](uint8_t b) { return (b & 1) != 0; });
}
