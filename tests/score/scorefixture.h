// Score structure written straight into the host's store for the staff-list, group and system
// tests: staff lists with positions, named staves, groups, systems, pages and measures.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "eu16string.h"
#include "freshstore.h"
#include "pdk_records_entries.h"
#include "pdk_records_layout.h"
#include "pdk_records_score.h"
#include "pdk_records_specs.h"
#include "rawtext.h"
#include "scriptedalerts.h"
#include "store/tagregistry.h"
#include "textblock.h"

namespace fixture {

// A note made by a tool, at a level and alteration of its measure's key.
inline EXNOTE Note(int level, int alteration) {
    EXNOTE n;
    n.harmLev = int16_t(level);
    n.harmAlt = int16_t(alteration);
    n.flags = NF_CREATED;
    return n;
}

// A staff of a list: its number and vertical position.
struct Slot {
    int staff;
    int position;
    friend bool operator==(const Slot&, const Slot&) = default;
};
inline std::ostream& operator<<(std::ostream& os, const Slot& s) {
    return os << "{" << s.staff << ", " << s.position << "}";
}

template <typename T> host::Bytes Image(const T& rec) {
    host::Bytes b(sizeof rec);
    std::memcpy(b.data(), &rec, sizeof rec);
    return b;
}

inline void PutList(uint16_t list, const std::vector<Slot>& slots) {
    for (size_t i = 0; i < slots.size(); ++i) {
        EDTInstrumentUsed rec;
        rec.inst = int16_t(slots[i].staff);
        rec.separ = slots[i].position;
        host::TheStore().Put(host::TAG_STAFF_LIST_SLOT, {list, 0, int32_t(i)}, Image(rec));
    }
}

// The list as the host holds it, slot by slot.
inline std::vector<Slot> HostList(uint16_t list) {
    std::vector<Slot> out;
    for (int32_t i = 0;; ++i) {
        const host::Bytes* b = host::TheStore().Find(host::TAG_STAFF_LIST_SLOT, {list, 0, i});
        if (!b) return out;
        EDTInstrumentUsed rec;
        std::memcpy(&rec, b->data(), sizeof rec);
        out.push_back({rec.inst, rec.separ});
    }
}

inline short TextBlock(const char16_t* text) {
    EDTTextBlock2004 tb;
    tb.rawText = -1;
    short block = -1;
    EXPECT_TRUE(
        fx_puttextblock2004(block, tb, reinterpret_cast<const unsigned short*>(text), TAG_RAWTEXT_BLOCK));
    return block;
}

// A staff specification with a full name (none for null).
inline void PutStaff(int staff, const char16_t* name = nullptr, uint16_t hideFlags = 0) {
    EDTStaffSpec2014 spec;
    spec.fullName = name ? TextBlock(name) : 0;
    spec.hideFlags = hideFlags;
    host::TheStore().Put(host::TAG_STAFF_SPEC, {uint32_t(staff), 0, 0}, Image(spec));
}

inline EDTStaffSpec2014 StaffSpec(int staff) {
    EDTStaffSpec2014 spec;
    if (const host::Bytes* b = host::TheStore().Find(host::TAG_STAFF_SPEC, {uint32_t(staff), 0, 0}))
        std::memcpy(&spec, b->data(), std::min(sizeof spec, b->size()));
    return spec;
}

// Measures 1..n of the given width.
inline void PutMeasures(int n, int width = 240) {
    EDTMeasureSpec2014 spec;
    spec.width = int16_t(width);
    spec.beats = 4;
    spec.beatDuration = 1024;
    for (int m = 1; m <= n; ++m)
        host::TheStore().Put(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, Image(spec));
}

// Staff systems by measure ranges [first, next); {0, 0} is a system not laid out.
inline void PutSystems(const std::vector<std::pair<int, int>>& ranges) {
    for (size_t k = 0; k < ranges.size(); ++k) {
        EDTStaffSystemSpec2005 s;
        s.firstMeasure = int16_t(ranges[k].first);
        s.nextMeasure = int16_t(ranges[k].second);
        s.percent = 100;
        host::TheStore().Put(host::TAG_SYSTEM_SPEC, {uint32_t(k + 1), 0, 0}, Image(s));
    }
}

inline std::vector<std::pair<int, int>> HostSystems() {
    std::vector<std::pair<int, int>> out;
    for (uint32_t k = 1;; ++k) {
        const host::Bytes* b = host::TheStore().Find(host::TAG_SYSTEM_SPEC, {k, 0, 0});
        if (!b) return out;
        EDTStaffSystemSpec2005 s;
        std::memcpy(&s, b->data(), sizeof s);
        out.push_back({s.firstMeasure, s.nextMeasure});
    }
}

// Pages by their first systems.
inline void PutPages(const std::vector<int>& firstSystems, int width = 2448, int left = 144,
                     int right = -144) {
    for (size_t p = 0; p < firstSystems.size(); ++p) {
        EDTPageSpec page;
        page.height = 3168;
        page.width = width;
        page.firstSystem = int16_t(firstSystems[p]);
        page.topMargin = -144;
        page.leftMargin = int16_t(left);
        page.bottomMargin = 144;
        page.rightMargin = int16_t(right);
        page.percent = 100;
        host::TheStore().Put(TAG_PAGE_SPEC, {uint32_t(p + 1), 0, 0}, Image(page));
    }
}

inline std::vector<int> HostPages() {
    std::vector<int> out;
    for (uint32_t p = 1;; ++p) {
        const host::Bytes* b = host::TheStore().Find(TAG_PAGE_SPEC, {p, 0, 0});
        if (!b) return out;
        EDTPageSpec page;
        std::memcpy(&page, b->data(), sizeof page);
        out.push_back(page.firstSystem);
    }
}

inline void PutLock(int first, int end) {
    EDTMeasureGroupLock lock;
    lock.end = uint16_t(end);
    host::TheStore().Put(TAG_MEASURE_GROUP_LOCK, {uint32_t(first), 0, 0}, Image(lock));
}

// Locks as {first, end}, in measure order.
inline std::vector<std::pair<int, int>> HostLocks() {
    std::vector<std::pair<int, int>> out;
    for (const auto& [key, bytes] : host::TheStore().Records(TAG_MEASURE_GROUP_LOCK)) {
        EDTMeasureGroupLock lock;
        std::memcpy(&lock, bytes.data(), sizeof lock);
        out.push_back({int(key.major), int(lock.end)});
    }
    return out;
}

inline void PutGroup(int id, int first, int last, const char16_t* name = nullptr,
                     const char16_t* abbrev = nullptr) {
    EDTGroupSpec g;
    g.startInst = int16_t(first);
    g.endInst = int16_t(last);
    g.fullNameID = name ? TextBlock(name) : 0;
    g.abbrvNameID = abbrev ? TextBlock(abbrev) : 0;
    host::TheStore().Put(MAKETAG('S', 'D', 'N', 'G'), {0, uint32_t(id), 0}, Image(g));
}

inline std::u16string U16(const eu16string& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.c_str()));
}

} // namespace fixture

// Every test starts from an empty document with scripted alerts.
struct ScoreTest : FreshStore {
    ScriptedAlerts alerts;
};

// A region of the score's staff list from (slot1, measure1, edu1) to (slot2, measure2, edu2).
inline EREGION Region(int slot1, int measure1, int edu1, int slot2, int measure2, int edu2) {
    EREGION r{};
    r.start = {0, int16_t(slot1), int16_t(measure1), edu1};
    r.end = {0, int16_t(slot2), int16_t(measure2), edu2};
    return r;
}
