// Loading and saving the per-note detail lists.
#include "tperfdata.h"

#include "fxgeneric.h"

#include <algorithm>

namespace {
// A count from a damaged entry never reaches past its note array.
int NoteCount(const EXENTRY& e) {
    return std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES);
}
} // namespace

template <typename Record, EXTAG Tag, uint32_t Version>
void TEntryDetailList<Record, Tag, Version>::Load(EXENTRY e) {
    // Elements from an earlier Load stay in the list; the matching below starts at this index and
    // so never overwrites them.
    const size_t first = data.size();
    const int notes = NoteCount(e);
    for (int k = 0; k < notes; ++k) {
        Record r{};
        r.noteID = e.notes[k].noteID;
        data.push_back(r);
    }
    // The bound ends the loop even if the host keeps answering: an entry with 3 notes tries incis
    // 0 to 5 at most.
    for (int inci = 0; inci < 2 * notes; ++inci) {
        Record r{};
        if (!fx_loadentrydetailwithversion(Tag, static_cast<int>(e.entryNumber), inci, &r, sizeof r,
                                           static_cast<int>(Version)))
            break;
        const uint16_t id = r.noteID;
        for (size_t k = first; k < data.size(); ++k) {
            // Only the first element with the ID is replaced. The ID itself stays the same, so if
            // two records carry one note ID, the later one wins.
            if (data[k].noteID == id) {
                data[k] = r;
                break;
            }
        }
    }
}

template <typename Record, EXTAG Tag, uint32_t Version>
bool TEntryDetailList<Record, Tag, Version>::Save(EXENTRY e) {
    // Both bounds matter: 3 notes with 2 elements saves incis 0 and 1. The inci is the element's
    // place in the list, not the inci its record was loaded from.
    const int n = std::min<int>(NoteCount(e), static_cast<int>(data.size()));
    bool result = false;
    for (int k = 0; k < n; ++k)
        result = fx_saveentrydetailwithversion(Tag, static_cast<int>(e.entryNumber), k,
                                               &data[static_cast<size_t>(k)], sizeof(Record),
                                               static_cast<int>(Version));
    return result;
}

// The bodies live here and the header declares these instantiations extern, so a new list kind
// needs a line in both places or it will not link.
template class TEntryDetailList<EDTPerformanceData, TAG_PERFORMANCE_DATA, FX_VERSION>;
template class TEntryDetailList<EDTAccidentalMods2012, MAKETAG('E', '\x02', 'A', 'h'), FX_VERSION>;
template class TEntryDetailList<EDTNoteheadMods2012, MAKETAG('E', '\x02', 'c', 'n'), FX_VERSION>;
template class TEntryDetailList<EDTNoteheadMods2002, MAKETAG('E', '\x02', 'c', 'n'), 0x7000000>;
