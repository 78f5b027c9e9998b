// The registry's table. Adding a layout: one Layout row (its size, version and shared byte runs, or a
// render/absorb pair) in the tag's list below.
#include "tagregistry.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <map>
#include <mutex>

#include "pdk_records_notation.h"
#include "pdk_records_specs.h"
#include "pdk_records_text.h"

namespace host {
namespace {

using FT = FieldType;

// Measure specification: canonical = the 30-byte layout. The 26- and 24-byte layouts lack +4..+7.
constexpr Segment kMeasure26[] = {{0, 0, 4}, {4, 8, 22}};
// Each run is {offset in the layout, offset in the canonical image, length}. Bytes 4 to 23 here
// land on canonical +8 to +27, so this layout has no place for +28 and +29 either.
constexpr Segment kMeasure24[] = {{0, 0, 4}, {4, 8, 20}};
constexpr Segment kWhole30[] = {{0, 0, 30}};
constexpr Layout kMeasureLayouts[] = {
    {"EDTMeasureSpec", 24, 0, kMeasure24, nullptr, nullptr},
    {"EDTMeasureSpec2005", 26, 0x0A000000, kMeasure26, nullptr, nullptr},
    {"EDTMeasureSpec2014", 30, 0x0E000000, kWhole30, nullptr, nullptr},
};
// The offsets are those of the canonical image, not of a layout: beats at +8 sits at +4 in the 24-
// and 26-byte layouts, because their second run is shifted by four.
constexpr Field kMeasureFields[] = {
    {"width", 0, FT::I16},  {"key", 2, FT::U16},     {"beats", 8, FT::I16},   {"beatDuration", 10, FT::I16},
    {"flags", 12, FT::U16}, {"flags2", 14, FT::U16}, {"word20", 20, FT::U16},
};

// Staff specification: canonical = the 136-byte layout; the older ones are its first bytes.
constexpr Segment kStaff66[] = {{0, 0, 66}};
constexpr Segment kStaff102[] = {{0, 0, 102}};
constexpr Segment kStaff136[] = {{0, 0, 136}};
constexpr Layout kStaffLayouts[] = {
    {"EDTStaffSpec", 66, 0, kStaff66, nullptr, nullptr},
    {"EDTStaffSpec2003", 102, 0x0E010000, kStaff102, nullptr, nullptr},
    {"EDTStaffSpec2014", 136, 0x0E020000, kStaff136, nullptr, nullptr},
};
// The last named field ends at +46, inside the 66-byte layout, so each of the three layouts
// carries them all.
constexpr Field kStaffFields[] = {
    {"flags", 10, FT::U16},         {"lineFlags", 14, FT::U16}, {"lineMask", 16, FT::U32},
    {"transposition", 20, FT::U16}, {"flags22", 22, FT::U16},   {"fullName", 30, FT::I16},
    {"abbrevName", 32, FT::I16},    {"hideFlags", 44, FT::U16},
};

// Text block: canonical = the 26-byte layout followed by the old layout's own 24-byte tail.
constexpr Segment kText26[] = {{0, 0, 26}};
// Canonical +24 and +25, the text type, fall between the two runs: byte 24 of the old layout goes
// to +26, and the type has to come from OldBlockDefaults.
constexpr Segment kText48[] = {{0, 0, 24}, {24, 26, 24}};
// An old block's raw text is always under 'txbl'.
void OldBlockDefaults(Bytes& canonical) {
    WriteField(canonical, 24, FT::U16, TEXTTYPE_BLOCK);
}
// The canonical image is 50 bytes, larger than either layout: the 26-byte one does not reach the
// tail at +26 to +49, and the 48-byte one does not reach the type at +24.
constexpr Layout kTextLayouts[] = {
    {"EDTTextBlock", 48, 0, kText48, nullptr, nullptr, OldBlockDefaults},
    {"EDTTextBlock2004", 26, 0x04000000, kText26, nullptr, nullptr},
};
constexpr Field kTextFields[] = {
    {"rawText", 0, FT::I16}, {"byte14", 14, FT::U8}, {"byte15", 15, FT::U8}, {"textType", 24, FT::U16}};

// Staff-system specification: canonical = the 28-byte layout; the old one is its first 24 bytes.
constexpr Segment kSystem24[] = {{0, 0, 24}};
constexpr Segment kSystem28[] = {{0, 0, 28}};
constexpr Layout kSystemLayouts[] = {
    {"EDTStaffSystemSpec", 24, 0, kSystem24, nullptr, nullptr},
    {"EDTStaffSystemSpec2005", 28, 0x07000000, kSystem28, nullptr, nullptr},
};
// The last named field ends at +20, so both layouts hold them all. The 32-bit horzFactor starts at
// +14, which is not a multiple of four.
constexpr Field kSystemFields[] = {
    {"leftMargin", 2, FT::I16}, {"rightMargin", 4, FT::I16},  {"firstMeasure", 8, FT::I16},
    {"flags", 10, FT::U16},     {"nextMeasure", 12, FT::I16}, {"horzFactor", 14, FT::I32},
    {"percent", 18, FT::I16},
};

// Staff-list slot: one 24-byte layout.
constexpr Segment kWhole24[] = {{0, 0, 24}};
constexpr Layout kSlotLayouts[] = {{"EDTInstrumentUsed", 24, 0, kWhole24, nullptr, nullptr}};
constexpr Field kSlotFields[] = {{"staff", 0, FT::I16}, {"position", 8, FT::I32}};

// Articulation definition: canonical = the 60-byte layout. The older 48-byte view narrows the main
// and the alternate symbol to 16 bits and holds the font word at +2 (the newer one's +4); from +16
// on both share their bytes.
constexpr Segment kArticOld[] = {{2, 4, 2}, {4, 6, 4}, {10, 10, 2}, {16, 16, 32}};
constexpr Segment kArticWhole[] = {{0, 0, 60}};
// The runs leave out +0 and +12, where the two symbols differ in width, so these are written after
// the runs. Only the low 16 bits fit: a symbol 0x1F600 is rendered as 0xF600.
bool RenderOldArticulation(const Layout& layout, const Bytes& canonical, Bytes& out) {
    if (!RenderSegments(layout, canonical, out)) return false;
    WriteField(out, 0, FT::U16, ReadField(canonical, 0, FT::U32) & 0xFFFF);
    WriteField(out, 12, FT::U16, ReadField(canonical, 12, FT::U32) & 0xFFFF);
    return true;
}
// The reverse of RenderOldArticulation: the runs first, then both symbols widened to 32 bits. The
// whole 32-bit field is written, so its upper half becomes zero whatever the image held before:
// 0x00E1 is stored as 0x000000E1.
bool AbsorbOldArticulation(const Layout& layout, const uint8_t* in, int32_t size, Bytes& canonical,
                           bool fresh) {
    if (!AbsorbSegments(layout, in, size, canonical, fresh)) return false;
    Bytes old(in, in + size);
    WriteField(canonical, 0, FT::U32, ReadField(old, 0, FT::U16));
    WriteField(canonical, 12, FT::U32, ReadField(old, 12, FT::U16));
    return true;
}
constexpr Layout kArticLayouts[] = {
    {"EDTArticulationDefinition", 48, ARTICULATIONDEF_OLD_VERSION, kArticOld, RenderOldArticulation,
     AbsorbOldArticulation},
    {"EDTArticulationDefinition2012", 60, 0x10000000, kArticWhole, nullptr, nullptr},
};
// Lyrics: assignments {entry, inci} (20 bytes), per-syllable settings 'edLE' {entry, inci} and
// per-entry settings 'dtLE' {0, entry} (10 bytes each), baselines {system, staff, n - 1} (10 bytes).
constexpr Segment kWhole20[] = {{0, 0, 20}};
constexpr Segment kWhole10[] = {{0, 0, 10}};
constexpr Layout kLyricLayouts[] = {{"EDTLyric2011", 20, 0, kWhole20, nullptr, nullptr}};
// These five fields fill the first ten of the record's twenty bytes.
constexpr Field kLyricFields[] = {{"textNumber", 0, FT::I16},
                                  {"syllable", 2, FT::I16},
                                  {"hOffset", 4, FT::I16},
                                  {"vOffset", 6, FT::I16},
                                  {"extension", 8, FT::I16}};
// One row serves five tags, the two kinds of settings and the three baselines, since all are ten
// bytes copied whole. What differs is the field list each is paired with in BuildTable.
constexpr Layout kLyricSettingsLayouts[] = {{"lyric settings", 10, 0, kWhole10, nullptr, nullptr}};
constexpr Field kSyllableSettingsFields[] = {{"justificationAlignment", 8, FT::U16}};
// The same two bytes, +8 and +9, that the syllable settings name as one 16-bit field.
constexpr Field kEntryLyricSettingsFields[] = {{"justification", 8, FT::U8}, {"alignment", 9, FT::U8}};
constexpr Field kBaselineFields[] = {{"offset", 0, FT::I32}, {"number", 4, FT::I16}};

// BuildTable gives the canonical sizes as plain numbers. These checks stop the build if a
// structure in the headers no longer has the size its table row states.
static_assert(sizeof(EDTMeasureSpec2014) == 30 && sizeof(EDTStaffSpec2014) == 136);
static_assert(sizeof(EDTTextBlock2004) + 24 == 50 && sizeof(EDTStaffSystemSpec2005) == 28);

// An entry without layouts: canonicalSize stays -1, so records of the tag keep the size they were
// written with.
TagInfo Known(EXTAG tag, KeyForm form, bool list, const char* what) {
    TagInfo t;
    t.tag = tag;
    t.form = form;
    t.listKind = list;
    t.what = what;
    return t;
}

// Adds the layouts to an entry made by Known. The spans only point at the arrays, so these must
// live as long as the program, as the constants above do.
TagInfo WithLayouts(TagInfo t, int32_t canonical, std::span<const Layout> layouts,
                    std::span<const Field> fields) {
    t.canonicalSize = canonical;
    t.layouts = layouts;
    t.fields = fields;
    return t;
}

// Builds each entry from Known, with WithLayouts around it where the record's bytes are described,
// and sorts them at the end. Rows may therefore be added here in any order.
std::vector<TagInfo> BuildTable() {
    using K = KeyForm;
    std::vector<TagInfo> table;
    TagInfo measure = WithLayouts(Known(TAG_MEASURE_SPEC, K::Other, false, "measure specification"), 30,
                                  kMeasureLayouts, kMeasureFields);
    measure.numberedFromOne = true;
    table.push_back(measure);
    table.push_back(WithLayouts(Known(TAG_STAFF_SPEC, K::Other, false, "staff specification"), 136,
                                kStaffLayouts, kStaffFields));
    // The view uses the layouts and fields of the staff specification itself, so a change to those
    // arrays changes both tags.
    TagInfo at = WithLayouts(Known(TAG_STAFF_SPEC_AT, K::StaffAt, false, "staff specification in effect"),
                             136, kStaffLayouts, kStaffFields);
    at.viewOf = TAG_STAFF_SPEC;
    table.push_back(at);
    table.push_back(
        WithLayouts(Known(TAG_TEXT_BLOCK, K::Other, false, "text block"), 50, kTextLayouts, kTextFields));
    table.push_back(WithLayouts(Known(TAG_SYSTEM_SPEC, K::Other, false, "staff-system specification"), 28,
                                kSystemLayouts, kSystemFields));
    table.push_back(WithLayouts(Known(TAG_STAFF_LIST_SLOT, K::Other, true, "staff-list slot"), 24,
                                kSlotLayouts, kSlotFields));
    // No fields are named, so CanonicalFields passes CoveringFields an empty list and the 60 bytes
    // are covered by generated fields.
    table.push_back(WithLayouts(Known(TAG_ARTICULATIONDEF, K::Other, false, "articulation definition"), 60,
                                kArticLayouts, {}));
    table.push_back(Known(MAKETAG('S', 'O', 'D', 'Y'), K::Other, true, "expression assignment"));
    // Measure expressions in the current layout are the expression assignments themselves.
    TagInfo measureExpression = Known(MAKETAG('o', 't', 'D', 'Y'), K::Other, true, "measure expression");
    // From version word 0x0E000000 on, 'otDY' stands for the 'SODY' records; below it the tag has
    // records of its own.
    measureExpression.sameAs = MAKETAG('S', 'O', 'D', 'Y');
    measureExpression.sameFrom = 0x0E000000;
    table.push_back(measureExpression);
    table.push_back(Known(MAKETAG('o', 't', 'D', 'I'), K::Other, true, "separate placement"));
    table.push_back(Known(MAKETAG('o', 't', 'M', 'x'), K::Other, true, "smart-shape measure mark"));
    table.push_back(Known(MAKETAG('o', 't', 'B', 'C'), K::Other, true, "beat chart"));
    table.push_back(Known(MAKETAG('O', '\x02', 'p', 'T'), K::Other, true, "page text"));
    // This row is needed for the key form: FromFamily knows 'ed' and 'E' with a digit, and would
    // take 'eteE' for Other.
    table.push_back(Known(TAG_ENTRY, K::EntryDetail, false, "entry"));
    // Runs of other records at incis 0, 1, ... that the family alone would not make lists.
    table.push_back(Known(MAKETAG('S', 'O', 'I', 'V'), K::Other, true, "chord-suffix element"));
    table.push_back(Known(MAKETAG('o', 't', 'D', 'C'), K::Other, true, "staff list of the score"));
    table.push_back(Known(MAKETAG('o', 't', 'd', 'c'), K::Other, true, "staff list of the parts"));
    table.push_back(Known(MAKETAG('o', 't', 'I', 'O'), K::Other, true, "second staff list of the score"));
    table.push_back(Known(MAKETAG('o', 't', 'i', 'o'), K::Other, true, "second staff list of the parts"));
    table.push_back(Known(MAKETAG('o', 't', 'C', 'E'), K::Other, true, "clef change"));
    table.push_back(Known(MAKETAG('o', 't', 'F', 'p'), K::Other, true, "file path piece"));
    table.push_back(Known(MAKETAG('O', '\x03', 'p', 'g'), K::Other, true, "page graphic"));
    table.push_back(Known(MAKETAG('O', '\x02', 'B', 'R'), K::Other, true, "repeat end"));
    // Unlike the rows before it, this one is no list: deleting a region leaves the later incis
    // where they are.
    table.push_back(Known(MAKETAG('S', 'O', 'M', 'N'), K::Other, false, "measure-number region"));
    // Lyric assignments are entry details although their tags do not say so.
    for (auto [tag, what] : {std::pair{MAKETAG('S', 'd', 'v', 'E'), "verse assignment"},
                             std::pair{MAKETAG('S', 'd', 's', 'E'), "section assignment"},
                             std::pair{MAKETAG('S', 'd', 'c', 'H'), "chorus assignment"}})
        table.push_back(WithLayouts(Known(tag, K::EntryDetail, true, what), 20, kLyricLayouts, kLyricFields));
    // The family 'ed' would make this a list. The inci is the syllable's number here, so closing
    // the gap after a delete would hand the later settings to the wrong syllables.
    table.push_back(
        WithLayouts(Known(MAKETAG('e', 'd', 'L', 'E'), K::EntryDetail, false, "syllable lyric settings"), 10,
                    kLyricSettingsLayouts, kSyllableSettingsFields));
    table.push_back(WithLayouts(Known(MAKETAG('d', 't', 'L', 'E'), K::Detail, false, "entry lyric settings"),
                                10, kLyricSettingsLayouts, kEntryLyricSettingsFields));
    // Not lists either, although 'dt' would make them so: the inci is the baseline's number less
    // one, and moving it down would renumber the baselines that follow.
    for (auto [tag, what] : {std::pair{MAKETAG('d', 't', 'b', 'v'), "verse baseline"},
                             std::pair{MAKETAG('d', 't', 'b', 'c'), "chorus baseline"},
                             std::pair{MAKETAG('d', 't', 'b', 's'), "section baseline"}})
        table.push_back(
            WithLayouts(Known(tag, K::Detail, false, what), 10, kLyricSettingsLayouts, kBaselineFields));
    // LookUp searches by halves and KnownTags promises tag order; both depend on this sort.
    std::sort(table.begin(), table.end(), [](const TagInfo& a, const TagInfo& b) { return a.tag < b.tag; });
    return table;
}

const std::vector<TagInfo>& Table() {
    // Built at the first call, once even when several threads arrive together, and unchanged
    // afterwards.
    static const std::vector<TagInfo> table = BuildTable();
    return table;
}

std::vector<TagSource>& Sources() {
    // A static inside the function exists as soon as it is asked for, so registrars in other files
    // can add to it during static initialization, whatever order the files are initialized in.
    static std::vector<TagSource> sources;
    return sources;
}

// A digit in a tag is the byte value itself, 0 to 15, not a printed figure: '\x03' is one, '3'
// (0x33) is not.
bool Digit(char c) {
    return c >= '\x00' && c <= '\x0F';
}

// The fallback for tags nobody describes, judged by the first two characters, which are the top
// two bytes of the tag. 'SD' gives a detail list, 'pf' a global that is no list, and 'SO' matches
// no branch and stays Other.
TagInfo FromFamily(EXTAG tag) {
    char a = char(tag >> 24), b = char(tag >> 16);
    TagInfo t = Known(tag, KeyForm::Other, false, "");
    if ((a == 'S' && b == 'D') || (a == 'd' && b == 't') || (a == 'D' && Digit(b))) {
        t.form = KeyForm::Detail;
        t.listKind = true;
    } else if ((a == 'e' && b == 'd') || (a == 'E' && Digit(b))) {
        t.form = KeyForm::EntryDetail;
        t.listKind = true;
    } else if ((a == 'p' && b == 'f') || (a == 'P' && Digit(b))) {
        t.form = KeyForm::Global;
    }
    return t;
}

} // namespace

namespace {

// The table is asked first, so a source cannot replace one of its rows. Among the sources the
// first to answer wins, in order of registration; the family always has an answer.
TagInfo LookUp(EXTAG tag) {
    const auto& table = Table();
    auto it = std::lower_bound(table.begin(), table.end(), tag,
                               [](const TagInfo& t, EXTAG x) { return t.tag < x; });
    if (it != table.end() && it->tag == tag) return *it;
    for (TagSource source : Sources())
        if (std::optional<TagInfo> info = source(tag)) return *info;
    return FromFamily(tag);
}

} // namespace

TagInfo TagInfoOf(EXTAG tag) {
    // Asked at every access of a record: the answers are kept, per thread so without a lock, and
    // forgotten when a source registers. A caller naming ever new tags finds the room full.
    struct Answers {
        // How many sources there were when the answers were collected. Sources are only ever
        // added, so a different count is enough to show that the answers are out of date.
        size_t sources = 0;
        std::unordered_map<EXTAG, TagInfo> byTag;
    };
    constexpr size_t kRoom = 4096;
    thread_local Answers answers;
    if (answers.sources != Sources().size()) {
        // A tag answered from its family may now belong to the new source, so the kept answers
        // cannot stay.
        answers.byTag.clear();
        answers.sources = Sources().size();
    }
    if (auto it = answers.byTag.find(tag); it != answers.byTag.end()) return it->second;
    const TagInfo info = LookUp(tag);
    // Once 4096 tags are kept, further ones are looked up afresh at each call: slower, with the
    // same result.
    if (answers.byTag.size() < kRoom) answers.byTag.emplace(tag, info);
    return info;
}

void AddTagSource(TagSource source) {
    if (source) Sources().push_back(source);
}

namespace {
std::vector<CreateHook>& CreateHooks() {
    static std::vector<CreateHook> hooks;
    return hooks;
}
} // namespace

void AddCreateHook(CreateHook hook) {
    if (hook) CreateHooks().push_back(hook);
}

void RunCreateHooks(EXTAG tag, const RecordKey& key, bool hostChosen) {
    // Hooks run in order of registration. A hook must not register another one, since growing the
    // vector would invalidate this loop.
    for (CreateHook hook : CreateHooks())
        hook(tag, key, hostChosen);
}

namespace {
std::map<EXTAG, CreateDefaults>& DefaultsTable() {
    static std::map<EXTAG, CreateDefaults> defaults;
    return defaults;
}
} // namespace

void SetCreateDefaults(EXTAG tag, CreateDefaults defaults) {
    // A second registration for the same tag replaces the first; a null function is ignored, so
    // DefaultImage can call what it finds without a check.
    if (defaults) DefaultsTable()[tag] = defaults;
}

Bytes DefaultImage(EXTAG tag, int32_t size) {
    TagInfo info = TagInfoOf(tag);
    // The canonical size wins over the caller's: a measure specification gets 30 bytes even when
    // size is 5. Without a canonical size, 12 gives 12 bytes and -3 gives an empty image, which
    // the registered defaults then receive as it is.
    Bytes image(size_t(std::max(info.canonicalSize > 0 ? info.canonicalSize : size, 0)), 0);
    auto it = DefaultsTable().find(tag);
    if (it != DefaultsTable().end()) it->second(image);
    return image;
}

// For use by a tag source. The text is kept as a pointer, so it should be a literal or live
// equally long.
TagInfo GeneratedTag(EXTAG tag, bool (*generate)(const RecordKey& key, Bytes& image), const char* what) {
    TagInfo t = Known(tag, KeyForm::Other, false, what);
    t.generate = generate;
    return t;
}

std::span<const TagInfo> KnownTags() {
    return Table();
}

bool IsNamedField(const TagInfo& info, const Field& field) {
    // The name is not compared. For the measure specification, a signed 16-bit field at +0 matches
    // width, while an unsigned one at +0 does not.
    return std::any_of(info.fields.begin(), info.fields.end(),
                       [&](const Field& f) { return f.offset == field.offset && f.type == field.type; });
}

// Works out a tag's fields at the first request and keeps them for all threads. The lock is held
// while the tag is looked up, so a tag source must not call this function: it would wait for
// itself.
const std::vector<Field>& CanonicalFields(EXTAG tag) {
    static std::mutex lock;
    static std::map<EXTAG, std::vector<Field>> cache;
    std::lock_guard<std::mutex> hold(lock);
    auto it = cache.find(tag);
    if (it == cache.end()) {
        TagInfo info = TagInfoOf(tag);
        std::vector<Field> fields;
        if (info.canonicalSize > 0) fields = CoveringFields(info.fields, info.canonicalSize);
        it = cache.emplace(tag, std::move(fields)).first;
    }
    // The reference outlives the lock: a map does not move its elements when others are added, and
    // entries here are neither changed nor removed.
    return it->second;
}

} // namespace host
