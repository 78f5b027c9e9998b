// The score's structure as text.
#include "layout/layoutdump.h"

#include <cstring>
#include <optional>

#include "pdk_records_layout.h"
#include "pdk_records_score.h"
#include "pdk_records_specs.h"
#include "score/stafflists.h"
#include "scoretext/scoretext.h"
#include "store/store.h"
#include "store/tagregistry.h"
#include "texts/quotedtext.h"

namespace host::layout {
namespace {

// Copies no more than the record type holds into a zeroed record: a shorter stored image leaves
// zeros in the tail, a longer one is cut. Only an absent record gives nullopt.
template <typename T> std::optional<T> Load(EXTAG tag, RecordKey key) {
    const Bytes* image = TheStore().Find(tag, key);
    if (!image) return std::nullopt;
    T rec{};
    std::memcpy(&rec, image->data(), std::min(sizeof rec, image->size()));
    return rec;
}

// A name as messages quote a text: no byte of it acts on the terminal, and a long one is cut short.
std::string Named(const std::string& name) {
    // The leading space belongs to the name, so an unnamed staff or group leaves no gap in its
    // line.
    return name.empty() ? "" : " \"" + QuotedText(name) + "\"";
}

// A system's staves as the score text writes them, with the positions where they are the system's own.
std::string Staves(uint16_t list) {
    const std::string staves = scoretext::SystemStaves(list);
    return score::SlotCount(list) ? staves : " none";
}

} // namespace

std::string DumpLayout() {
    std::string out;
    int n = score::SlotCount(0);
    // Slots count from 1 but their records' incis from 0: slot 1 is read from inci 0.
    for (int slot = 1; slot <= n; ++slot) {
        auto rec = Load<EDTInstrumentUsed>(TAG_STAFF_LIST_SLOT, {0, 0, slot - 1});
        auto spec = Load<EDTStaffSpec2014>(TAG_STAFF_SPEC, {uint32_t(rec->inst), 0, 0});
        out += "staff " + std::to_string(rec->inst) +
               Named(spec ? scoretext::BlockText(spec->fullName) : "") + " at " + std::to_string(rec->separ) +
               "\n";
    }
    for (const auto& [key, bytes] : TheStore().Records(score::TAG_GROUP_SPEC)) {
        // A group gives one line, from its inci 0; further incis of the same group are passed
        // over.
        if (key.major != 0 || key.inci != 0) continue;
        EDTGroupSpec g{};
        std::memcpy(&g, bytes.data(), std::min(sizeof g, bytes.size()));
        std::string name = scoretext::BlockText(g.fullNameID);
        // The abbreviated name stands in only when the full name's text is empty.
        if (name.empty()) name = scoretext::BlockText(g.abbrvNameID);
        out += "group " + std::to_string(key.minor) + " staves " + std::to_string(g.startInst) + "-" +
               std::to_string(g.endInst) + Named(name) + "\n";
    }
    for (const auto& [key, bytes] : TheStore().Records(TAG_SYSTEM_SPEC)) {
        EDTStaffSystemSpec2005 s{};
        std::memcpy(&s, bytes.data(), std::min(sizeof s, bytes.size()));
        out += "system " + std::to_string(key.major) + " measures ";
        // The next measure is exclusive: first 1 and next 5 print "1-4". A first measure below 1,
        // or a next one not past it, prints "none".
        if (s.firstMeasure > 0 && s.nextMeasure > s.firstMeasure)
            out += std::to_string(s.firstMeasure) + "-" + std::to_string(s.nextMeasure - 1);
        else
            out += "none";
        // A system's own list bears the system's number. When that list has no slots, list 0, the
        // score's, is shown instead.
        uint16_t list = uint16_t(key.major);
        out += " staves" + Staves(score::SlotCount(list) ? list : 0);
        out += " margins " + std::to_string(s.leftMargin) + " " + std::to_string(s.rightMargin);
        // The lock is looked up by the system's first measure, and its end is exclusive too.
        // Measures 1-4 are marked only by a lock at 1 with end 5; a lock that ends earlier or
        // later leaves the system unmarked.
        auto lock = Load<EDTMeasureGroupLock>(TAG_MEASURE_GROUP_LOCK, {uint32_t(s.firstMeasure), 0, 0});
        if (s.firstMeasure > 0 && lock && lock->end == uint16_t(s.nextMeasure)) out += " locked";
        out += "\n";
    }
    const auto& pages = TheStore().Records(TAG_PAGE_SPEC);
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        EDTPageSpec p{};
        std::memcpy(&p, it->second.data(), std::min(sizeof p, it->second.size()));
        out += "page " + std::to_string(it->first.major);
        if (p.firstSystem == -1) {
            out += " blank";
        } else if (p.firstSystem < 1) {
            out += " systems none";
        } else {
            // Up to the next page that has systems, else to the last system.
            int last = int(TheStore().Records(TAG_SYSTEM_SPEC).size());
            // A page stores just its first system, so its last one comes from the next page that
            // has any. Blank pages between are skipped: first systems 1, -1, 4 give the first page
            // "1-3".
            for (auto next = std::next(it); next != pages.end(); ++next) {
                auto q = Load<EDTPageSpec>(TAG_PAGE_SPEC, next->first);
                if (q && q->firstSystem > 0) {
                    last = q->firstSystem - 1;
                    break;
                }
            }
            out += " systems " + std::to_string(p.firstSystem) + "-" + std::to_string(last);
        }
        out += " size " + std::to_string(p.width) + "x" + std::to_string(p.height) + "\n";
    }
    return out;
}

} // namespace host::layout
