// Text-expression definitions, categories, shortcuts and assignments written through the kit in
// the current layout, and read back, for the tests of the catalogue, the caches and the sorter.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostyear.h"
#include "freshstore.h"
#include "pdk_records_expressions.h"
#include "pdk_records_specs.h"
#include "pdk_records_text.h"
#include "rawtext.h"
#include "scriptedalerts.h"
#include "store/store.h"
#include "store/tagregistry.h"
#include "textblock.h"

namespace exprfixture {

// PutDefinition, DefinitionText, Description and the other helpers below use these tags for both
// writing and reading, so a changed tag moves both sides together.
constexpr EXTAG kDefinition = MAKETAG('S', 'O', 'D', 'T');
constexpr EXTAG kAssignment = MAKETAG('S', 'O', 'D', 'Y');
constexpr EXTAG kCategory = MAKETAG('O', '\x03', 'M', 'C');
constexpr EXTAG kCategoryName = MAKETAG('o', 't', 'm', 'n');
constexpr EXTAG kShortcut = MAKETAG('o', 't', '&', 'd');
constexpr EXTAG kEnclosure = MAKETAG('o', 't', 'D', 'e');
constexpr EXTAG kDisplayOrder = MAKETAG('o', 't', 'M', 'L');
// The version passed whenever a definition is saved or loaded. The byte offsets 0, 10, 26 and 34
// used below belong to this layout, so the writer and the readers must pass the same version;
// categories and shortcuts go through the default FX_VERSION.
constexpr uint32_t kCurrent = 0x19000000;

// An empty document on a 2014 host, with scripted alerts.
struct ExpressionTest : FreshStore {
    ScriptedAlerts alerts;
    // Read while the fixture is being constructed, before SetUp overwrites HostYear, so TearDown
    // can put back the value the test found.
    int keptYear = HostYear;
    void SetUp() override {
        FreshStore::SetUp();
        HostYear = 2014;
    }
    void TearDown() override {
        HostYear = keptYear;
        FreshStore::TearDown();
    }
};

// Both numbers are narrowed to 16 bits; an inci of -1 survives, as PutAssignment needs.
inline EDataID Other(int cmper, int inci = 0) {
    EDataID id{};
    id.other.cmper = uint16_t(cmper);
    id.other.inci = int16_t(inci);
    return id;
}

struct Def {
    int number;
    std::u16string text; // caret commands kept
    std::u16string description = {};
    uint16_t flags = 0;
    uint16_t category = 0; // the word at +26
};

// Definition n with its text block and raw text.
inline void PutDefinition(const Def& d) {
    // The text block is stored first because the definition refers to it: its number goes into the
    // record's first two bytes, where DefinitionText looks for it. A failed ASSERT_TRUE leaves
    // only this function, so PutDefinitions still goes on to the next definition.
    EDTTextBlock2004 tb;
    tb.rawText = -1;
    tb.textType = 0x7870;
    short block = -1;
    ASSERT_TRUE(fx_puttextblock2004(block, tb, reinterpret_cast<const unsigned short*>(d.text.c_str()),
                                    TAG_RAWTEXT_EXPRESSION));
    // The description starts at byte 34, and the size leaves at least one zero unit after it,
    // where Description stops. "abc" gives 36 + 6 = 42 bytes: text in 34 to 39, zeros in 40 and
    // 41. An empty description gives the minimum of 38.
    std::vector<uint8_t> rec(std::max<size_t>(38, 36 + 2 * d.description.size()), 0);
    std::memcpy(rec.data(), &block, 2);
    std::memcpy(rec.data() + 10, &d.flags, 2);
    std::memcpy(rec.data() + 26, &d.category, 2);
    if (!d.description.empty()) std::memcpy(rec.data() + 34, d.description.data(), 2 * d.description.size());
    ASSERT_TRUE(SaveBytes(kDefinition, Other(d.number), rec, kCurrent));
}

inline void PutDefinitions(const std::vector<Def>& defs) {
    for (const Def& d : defs)
        PutDefinition(d);
}

// The definition's text with its caret commands, and its description, through the current layout.
inline std::u16string DefinitionText(int n) {
    std::vector<uint8_t> rec = LoadBytes(kDefinition, Other(n), 1000, kCurrent);
    // A marker instead of an empty string, so that a missing definition can be told from one whose
    // text is empty.
    if (rec.size() < 2) return u"<none>";
    int16_t block;
    std::memcpy(&block, rec.data(), 2);
    EDTTextBlock2004 tb;
    const unsigned short* t = fx_gettextblock2004_utf16(block, false, &tb);
    return std::u16string(reinterpret_cast<const char16_t*>(t));
}

inline std::u16string Description(int n) {
    std::vector<uint8_t> rec = LoadBytes(kDefinition, Other(n), 1000, kCurrent);
    std::u16string out;
    // Reads whole units only, up to the first zero. A missing record loads as no bytes, so it
    // yields an empty string just as an empty description does.
    for (size_t i = 34; i + 1 < rec.size(); i += 2) {
        char16_t u;
        std::memcpy(&u, rec.data() + i, 2);
        if (u == 0) break;
        out.push_back(u);
    }
    return out;
}

inline int DefinitionCount() {
    // Counts in the store itself, without a kit call.
    return int(host::TheStore().Records(kDefinition).size());
}

// A category with its name records of six units each.
inline void PutCategory(int n, const std::u16string& name, const std::vector<int16_t>& values = {}) {
    std::vector<uint8_t> rec(36, 0);
    // Only the first six values are kept, in bytes 0 to 11; the rest of the record stays zero.
    for (size_t i = 0; i < values.size() && i < 6; ++i)
        std::memcpy(rec.data() + 2 * i, &values[i], 2);
    ASSERT_TRUE(SaveBytes(kCategory, Other(n), rec));
    // A name of eight units makes two records: inci 0 holds six, inci 1 holds two and is padded
    // with zeros. A name of exactly six fills one record with no terminator, and an empty name
    // writes none.
    for (size_t at = 0, inci = 0; at < name.size(); at += 6, ++inci) {
        std::vector<uint8_t> part(12, 0);
        const size_t units = std::min<size_t>(6, name.size() - at);
        std::memcpy(part.data(), name.data() + at, 2 * units);
        ASSERT_TRUE(SaveBytes(kCategoryName, Other(n, int(inci)), part));
    }
}

// The definition number goes at byte 0 and the kind at byte 2. Shortcuts lists kind 1 only, so
// another kind stores a record that it passes over.
inline void PutShortcut(int key, int definition, int16_t kind = 1) {
    std::vector<uint8_t> rec(12, 0);
    const int16_t d = int16_t(definition);
    std::memcpy(rec.data(), &d, 2);
    std::memcpy(rec.data() + 2, &kind, 2);
    ASSERT_TRUE(SaveBytes(kShortcut, Other(key), rec));
}

// Key -> definition of the text-expression shortcuts.
inline std::vector<std::pair<int, int>> Shortcuts() {
    std::vector<std::pair<int, int>> out;
    // Tries each key in turn, so the result is in ascending key order; a shortcut stored under a
    // key above 255 is not listed.
    for (int k = 0; k <= 255; ++k) {
        std::vector<uint8_t> rec = LoadBytes(kShortcut, Other(k), 12);
        if (rec.size() < 4) continue;
        int16_t d, kind;
        std::memcpy(&d, rec.data(), 2);
        std::memcpy(&kind, rec.data() + 2, 2);
        if (kind == 1) out.push_back({k, d});
    }
    return out;
}

inline void PutMeasures(int n, bool withExpressions = true) {
    EDTMeasureSpec2014 spec;
    spec.width = 240;
    spec.beats = 4;
    spec.beatDuration = 1024;
    // The flag is set on all n measures alike, whether or not they have assignments; PutAssignment
    // does not touch it.
    if (withExpressions) spec.flags2 = MS2_HAS_EXPRESSIONS;
    host::Bytes b(sizeof spec);
    std::memcpy(b.data(), &spec, sizeof spec);
    for (int m = 1; m <= n; ++m)
        host::TheStore().Put(host::TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}, b);
}

inline void PutAssignment(int measure, int definition, int staff = 1, uint16_t flag = 0) {
    EDTScoreExpression2009 rec;
    rec.dynumber = int16_t(definition);
    rec.inst = int16_t(staff);
    rec.flag = flag;
    // The inci is left at -1 and the record is made with FX_CreateEData, so the caller gives no
    // position within the measure.
    EDataID key = Other(measure, -1);
    ASSERT_TRUE(FX_CreateEData(kAssignment, &key, &rec, sizeof rec, FX_VERSION));
}

// The definition numbers of a measure's assignments, in order.
inline std::vector<int> Assignments(int measure) {
    std::vector<int> out;
    for (const auto& [key, bytes] : host::TheStore().Records(kAssignment)) {
        // The store hands over the assignments of every measure, so the others are skipped here; a
        // definition assigned twice in the measure appears twice.
        if (key.major != uint32_t(measure)) continue;
        int16_t d;
        std::memcpy(&d, bytes.data(), 2);
        out.push_back(d);
    }
    return out;
}

} // namespace exprfixture
