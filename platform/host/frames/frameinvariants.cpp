// The entry-record invariants.
#include "frames/frameinvariants.h"

#include <map>

#include "frames/framecell.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::frames {

namespace {
std::string Where(const CellKey& c) {
    return "staff " + std::to_string(c.staff) + " measure " + std::to_string(c.measure) + " layer " +
           std::to_string(c.layer);
}
} // namespace

std::vector<std::string> CheckFrameInvariants(bool details) {
    std::vector<std::string> problems;
    const Store& store = TheStore();
    std::map<uint32_t, CellKey> holder;
    for (const auto& [key, bytes] : store.Records(TAG_FRAME_CELL)) {
        CellKey cell{int(key.major), int(key.minor), key.inci};
        if (cell.layer < 0 || cell.layer >= kMaxLayers) problems.push_back("cell with layer out of range");
        std::vector<EXENTRY> entries = DecodeEntries(bytes);
        if (EncodeEntries(entries.data(), int(entries.size())) != bytes)
            problems.push_back(Where(cell) + ": cell record not whole or not canonical");
        if (entries.empty()) problems.push_back(Where(cell) + ": empty cell record kept");
        for (size_t i = 0; i < entries.size(); ++i) {
            uint32_t n = entries[i].entryNumber;
            if (n == 0) problems.push_back(Where(cell) + ": entry without a number");
            if (entries[i].numNotes < 0 || entries[i].numNotes > EXENTRY_MAX_NOTES)
                problems.push_back(Where(cell) + ": note count out of range");
            auto [it, fresh] = holder.emplace(n, cell);
            if (!fresh) problems.push_back("entry " + std::to_string(n) + " held by two cells");
            auto links = ReadEntryRecord(n);
            if (!links) {
                problems.push_back("entry " + std::to_string(n) + " has no entry record");
                continue;
            }
            if (!links->owner || !(*links->owner == cell))
                problems.push_back("entry " + std::to_string(n) + " record names another cell");
            uint32_t prev = i > 0 ? entries[i - 1].entryNumber : 0;
            uint32_t next = i + 1 < entries.size() ? entries[i + 1].entryNumber : 0;
            if (links->prev != prev || links->next != next)
                problems.push_back("entry " + std::to_string(n) + " chained out of order");
        }
    }
    for (const auto& [key, bytes] : store.Records(TAG_ENTRY_RECORD))
        if (!holder.count(key.major))
            problems.push_back("entry record " + std::to_string(key.major) + " in no cell");
    if (details) {
        for (EXTAG tag : store.Tags()) {
            if (tag == TAG_ENTRY_RECORD || TagInfoOf(tag).form != KeyForm::EntryDetail) continue;
            for (const auto& [key, bytes] : store.Records(tag))
                if (!holder.count(key.major))
                    problems.push_back(TagText(tag) + " detail of entry " + std::to_string(key.major) +
                                       " that no cell holds");
        }
    }
    return problems;
}

} // namespace host::frames
