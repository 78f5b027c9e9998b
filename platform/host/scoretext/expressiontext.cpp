// The text-expression section of the score text: definitions with their texts, categories,
// assignments, the palette order and the default expression font, built and printed back.
#include <algorithm>
#include <cstring>
#include <map>

#include "texts/rawtextlayouts.h"
#include "pdk_records_expressions.h"
#include "pdk_records_fonts.h"
#include "pdk_records_specs.h"
#include "scoretext/scoretext.h"
#include "scoretext/scorewords.h"
#include "store/recordlayout.h"
#include "store/store.h"
#include "store/tagregistry.h"
#include "texts/macroman.h"

namespace host::scoretext {
namespace {

// Stores the parsed expression section as tagged records and prints such records back as score
// text. BuildExpressions writes through the Put16, UnitsOf and PutBlock helpers; DumpExpressions
// reads the same byte offsets through Get16 and BlockUnits, so an offset changed on one side must
// change on the other. The store is the only state the two share. Measure specs have to be in the
// store before BuildExpressions runs, because an assignment also sets a flag in the spec of its
// measure.
constexpr EXTAG TAG_DEFINITION = MAKETAG('S', 'O', 'D', 'T');
constexpr EXTAG TAG_EXPRESSION_TEXT = MAKETAG('t', 'x', 'x', 'p');
constexpr EXTAG TAG_ASSIGNMENT = MAKETAG('S', 'O', 'D', 'Y');
constexpr EXTAG TAG_CATEGORY = MAKETAG('O', '\x03', 'M', 'C');
constexpr EXTAG TAG_CATEGORY_NAME = MAKETAG('o', 't', 'm', 'n');
constexpr EXTAG TAG_ENCLOSURE = MAKETAG('o', 't', 'D', 'e');
constexpr EXTAG TAG_SHORTCUT = MAKETAG('o', 't', '&', 'd');
constexpr EXTAG TAG_PALETTE = MAKETAG('o', 't', 'M', 'L');
constexpr EXTAG TAG_BLOCK_TEXT = MAKETAG('t', 'x', 'b', 'l');
constexpr EXTAG TAG_MEASURE_TEXT = MAKETAG('d', 't', 'm', 't');
constexpr EXTAG TAG_BASELINE[2] = {MAKETAG('d', 't', 'X', 'A'), MAKETAG('d', 't', 'X', 'B')};
constexpr uint32_t kExpressionFont = 15;

// Grows a short record with zeros before writing, so an offset past the end is allowed. Only the
// low 16 bits of the value are kept: 65535 is stored as the same bytes as -1, and it depends on
// the reader's signedness which of the two comes back.
void Put16(Bytes& b, size_t offset, int value) {
    if (b.size() < offset + 2) b.resize(offset + 2, 0);
    const int16_t v = int16_t(value);
    std::memcpy(b.data() + offset, &v, 2);
}

// A word that does not lie wholly inside the record reads as 0, so short records behave as if
// padded with zeros. Pass isUnsigned for record numbers and flag words, which would otherwise turn
// negative from 0x8000 up.
int Get16(const Bytes& b, size_t offset, bool isUnsigned = false) {
    if (b.size() < offset + 2) return 0;
    int16_t v;
    std::memcpy(&v, b.data() + offset, 2);
    return isUnsigned ? int(uint16_t(v)) : int(v);
}

// Allocates one unit more than the text has, which leaves a zero terminator: "ab" becomes 6 bytes,
// and an empty text becomes 2 zero bytes rather than an empty record.
Bytes UnitsOf(const std::u16string& text) {
    Bytes b(2 * (text.size() + 1), 0);
    if (!text.empty()) std::memcpy(b.data(), text.data(), 2 * text.size());
    return b;
}

RecordKey Key(uint32_t major, int32_t inci = 0) {
    return RecordKey{major, 0, inci};
}

// A new raw text under `rawTag` and a text block ('SOTX') naming it; the block's number.
uint32_t PutBlock(Store& store, EXTAG rawTag, const std::string& text, int word2 = 0) {
    // The raw text and the block are numbered independently, each from the free numbers of its own
    // tag, so the two may differ. The block's word 0 is the only link between them.
    const uint32_t raw = store.FreeMajor(rawTag);
    store.Put(rawTag, Key(raw), UnitsOf(Utf16FromUtf8(text)));
    const uint32_t block = store.FreeMajor(TAG_TEXT_BLOCK);
    Bytes tb(50, 0);
    Put16(tb, 0, int(raw));
    Put16(tb, 2, word2);
    Put16(tb, 24, int(rawTag & 0xFFFF)); // the raw tag's last two characters
    store.Put(TAG_TEXT_BLOCK, Key(block), std::move(tb));
    return block;
}

// The raw text a text block names (under the tag its type word gives), and the block's record.
std::u16string BlockUnits(const Store& store, int block, const Bytes** record = nullptr) {
    // The cast through uint16_t undoes the sign that Get16 gives to numbers above 32767, so block
    // 40000, read as -25536, is still looked up as 40000.
    const Bytes* tb = store.Find(TAG_TEXT_BLOCK, Key(uint32_t(uint16_t(block))));
    // Set even when the block is missing, so the caller gets a null pointer then and has to test
    // it before reading the block's other words.
    if (record) *record = tb;
    if (!tb) return {};
    const int type = Get16(*tb, 24, true);
    // Rebuilds the four-character tag from the two characters PutBlock kept. The leading 't', 'x'
    // is fixed, so only raw texts whose tag starts that way can be found through a block.
    const EXTAG tag = MAKETAG('t', 'x', char(type >> 8), char(type & 0xFF));
    const Bytes* raw = store.Find(tag, Key(uint32_t(uint16_t(Get16(*tb, 0)))));
    return raw ? UnitsAt(*raw, 0) : std::u16string();
}

} // namespace

void BuildExpressions(const Expressions& x) {
    Store& store = TheStore();
    for (const BaselineDef& b : x.baselines) {
        Bytes rec(10, 0);
        std::memcpy(rec.data(), &b.offset, 4);
        // The system is the major key and the staff the minor one, and b.below (0 or 1) picks the
        // tag. DumpExpressions leaves out a key part that is 0.
        store.Put(TAG_BASELINE[b.below], {uint32_t(b.system), uint32_t(b.staff), 0}, std::move(rec));
    }
    for (const MeasureTextDef& t : x.measureTexts) {
        // The block's second word carries the bounded setting, so it belongs to the text block and
        // not to the measure-text record. DumpExpressions reads it back from there.
        const uint32_t block = PutBlock(store, TAG_BLOCK_TEXT, t.text, t.bounded ? 1 : 0);
        Bytes rec(10, 0);
        Put16(rec, 0, int(block));
        Put16(rec, 2, t.x);
        Put16(rec, 4, t.y);
        const uint32_t staff = uint32_t(t.staff), measure = uint32_t(t.measure);
        // Several texts may stand on the same staff and measure; NextInci gives each its own place
        // under that pair of keys.
        store.Put(TAG_MEASURE_TEXT, {staff, measure, store.NextInci(TAG_MEASURE_TEXT, staff, measure)},
                  std::move(rec));
    }
    for (const CategoryDef& c : x.categories) {
        Bytes rec(36, 0);
        for (int i = 0; i < 6; ++i)
            Put16(rec, size_t(2 * i), c.values[i]);
        store.Put(TAG_CATEGORY, Key(uint32_t(c.number)), std::move(rec));
        const std::u16string name = Utf16FromUtf8(c.name);
        // A name is cut into records of six UTF-16 units, numbered from 0 without gaps. An 8-unit
        // name gives record 0 with 6 units and record 1 with 2 units and zeros after them; an
        // empty name gives no record.
        for (size_t at = 0, inci = 0; at < name.size(); at += 6, ++inci) {
            Bytes part(12, 0);
            std::memcpy(part.data(), name.data() + at, 2 * std::min<size_t>(6, name.size() - at));
            store.Put(TAG_CATEGORY_NAME, Key(uint32_t(c.number), int32_t(inci)), std::move(part));
        }
    }
    for (const ExpressionDef& d : x.definitions) {
        const uint32_t block = PutBlock(store, TAG_EXPRESSION_TEXT, d.text);
        const std::u16string description = Utf16FromUtf8(d.description);
        // The description starts at byte 34, so 36 + 2n bytes leave room for its n units and a
        // zero terminator. With 5 units the record has 46 bytes: text in 34 to 43, terminator in
        // 44 and 45. The minimum of 38 applies to descriptions of up to one unit.
        Bytes def(std::max<size_t>(38, 36 + 2 * description.size()), 0);
        Put16(def, 0, int(block));
        Put16(def, 4, d.word2);
        Put16(def, 6, d.word3);
        Put16(def, 10, d.flags);
        Put16(def, 26, d.category);
        if (!description.empty()) std::memcpy(def.data() + 34, description.data(), 2 * description.size());
        store.Put(TAG_DEFINITION, Key(uint32_t(d.number)), std::move(def));
        if (d.enclosure) store.Put(TAG_ENCLOSURE, Key(uint32_t(d.number)), *d.enclosure);
        // The shortcut record is keyed by the shortcut and names the definition inside, the
        // reverse of the other definition records. Its second word must be 1, since
        // DumpExpressions passes over records with another value there.
        if (d.shortcut) {
            Bytes key(12, 0);
            Put16(key, 0, d.number);
            Put16(key, 2, 1);
            store.Put(TAG_SHORTCUT, Key(uint32_t(d.shortcut)), std::move(key));
        }
    }
    // Assignments are counted per measure from 0 in the order the score lists them, so that order
    // survives in the keys. Measures may come interleaved: for measures 4, 7, 4 the numbers are 0,
    // 0, 1.
    std::map<int, int> nextInci;
    for (const AssignmentDef& a : x.assignments) {
        Bytes rec(24, 0);
        Put16(rec, 0, a.definition);
        Put16(rec, 2, a.at);
        Put16(rec, 4, a.shift);
        Put16(rec, 6, a.offset);
        Put16(rec, 8, a.staff);
        // A staff given by its number is the one staff the expression is shown on.
        Put16(rec, 10, a.staff > 0 && !a.staffList ? a.flags | SEF_ONEINSTONLY : a.flags);
        store.Put(TAG_ASSIGNMENT, Key(uint32_t(a.measure), nextInci[a.measure]++), std::move(rec));
        // The spec is copied, changed and put back under its own key, as Find gives only a const
        // view. OR-ing the flag makes repeated assignments in one measure harmless, and an
        // assignment to a measure without a spec is stored with no flag set anywhere.
        if (const Bytes* spec = store.Find(TAG_MEASURE_SPEC, Key(uint32_t(a.measure)))) {
            Bytes marked = *spec;
            Put16(marked, 14, Get16(marked, 14, true) | MS2_HAS_EXPRESSIONS);
            store.Put(TAG_MEASURE_SPEC, Key(uint32_t(a.measure)), std::move(marked));
        }
    }
    if (!x.palette.empty()) {
        // The number of palette entries goes into a record of its own, because the runs are padded
        // with zeros and could not tell by themselves where the list ends.
        Bytes head(12, 0);
        Put16(head, 0, int(x.palette.size()));
        store.Put(TAG_PALETTE, Key(1), std::move(head));
        // Each run holds up to three pairs of words, 4 bytes a pair. Four entries give run 0 with
        // three pairs and run 1 with one pair followed by zeros.
        for (size_t i = 0; i < x.palette.size(); i += 3) {
            Bytes run(12, 0);
            for (size_t k = 0; k < 3 && i + k < x.palette.size(); ++k) {
                Put16(run, 4 * k, x.palette[i + k].first);
                Put16(run, 4 * k + 2, x.palette[i + k].second);
            }
            store.Put(TAG_PALETTE, Key(2, int32_t(i / 3)), std::move(run));
        }
    }
    if (x.font) {
        Bytes f(6, 0);
        for (int i = 0; i < 3; ++i)
            Put16(f, size_t(2 * i), (*x.font)[size_t(i)]);
        EDataID id{};
        id.global.id = kExpressionFont;
        store.Put(TAG_DEFAULT_FONT, KeyFromID(KeyForm::Global, id), std::move(f));
    }
}

std::string DumpExpressions() {
    const Store& store = TheStore();
    std::string out;
    EDataID fontId{};
    fontId.global.id = kExpressionFont;
    if (const Bytes* f = store.Find(TAG_DEFAULT_FONT, KeyFromID(KeyForm::Global, fontId)))
        out += "expressionfont " + std::to_string(Get16(*f, 0, true)) + " " +
               std::to_string(Get16(*f, 2, true)) + " " + std::to_string(Get16(*f, 4, true)) + "\n";
    for (int below = 0; below < 2; ++below)
        for (const auto& [key, rec] : store.Records(TAG_BASELINE[below])) {
            int32_t offset = 0;
            // The copy is limited to the record's size, so a record shorter than 4 bytes leaves
            // the remaining bytes of the offset zero.
            std::memcpy(&offset, rec.data(), std::min<size_t>(4, rec.size()));
            out += std::string("exprbaseline ") + (below ? "below " : "above ") + std::to_string(offset);
            if (key.minor) out += " staff=" + std::to_string(key.minor);
            if (key.major) out += " system=" + std::to_string(key.major);
            out += "\n";
        }
    for (const auto& [key, rec] : store.Records(TAG_MEASURE_TEXT)) {
        const Bytes* block = nullptr;
        const std::u16string text = BlockUnits(store, Get16(rec, 0), &block);
        out += "measuretext " + std::to_string(key.major) + " " + std::to_string(key.minor);
        // One quoted text a line: carriage returns and line feeds both break one.
        size_t from = 0;
        // The loop body runs before its test, so an empty text still writes one pair of quotes.
        // "a\r\nb" gives three quoted texts, "a", "" and "b", since each of the two characters
        // ends a line of its own.
        do {
            const size_t end = text.find_first_of(u"\r\n", from);
            out +=
                " " + Quote(Utf8FromUtf16(text.substr(from, end == std::u16string::npos ? end : end - from)));
            from = end == std::u16string::npos ? end : end + 1;
        } while (from != std::u16string::npos);
        if (Get16(rec, 2)) out += " x " + std::to_string(Get16(rec, 2));
        if (Get16(rec, 4)) out += " y " + std::to_string(Get16(rec, 4));
        if (block && Get16(*block, 2)) out += " bounded";
        out += "\n";
    }
    for (const auto& [key, rec] : store.Records(TAG_CATEGORY)) {
        std::u16string name;
        // Collects the name parts until the first missing number, so a gap in the numbering ends
        // the name. Each part adds at most six units, the amount BuildExpressions puts into one.
        for (int inci = 0; const Bytes* part = store.Find(TAG_CATEGORY_NAME, Key(key.major, inci)); ++inci)
            name += UnitsAt(*part, 0).substr(0, 6);
        out += "category " + std::to_string(key.major) + " " + Quote(Utf8FromUtf16(name)) + " values";
        for (int i = 0; i < 6; ++i)
            out += " " + std::to_string(Get16(rec, size_t(2 * i)));
        out += "\n";
    }
    // Turns the shortcut records round, from definition number to shortcut, before the definitions
    // are written. If several records name one definition, the one visited last is printed.
    std::map<int, int> shortcuts;
    for (const auto& [key, rec] : store.Records(TAG_SHORTCUT))
        if (Get16(rec, 2) == 1) shortcuts[Get16(rec, 0)] = int(key.major);
    for (const auto& [key, def] : store.Records(TAG_DEFINITION)) {
        const std::u16string text = BlockUnits(store, Get16(def, 0));
        const int n = int(key.major);
        out += "expression " + std::to_string(n) + " " + Quote(Utf8FromUtf16(text));
        const std::u16string description = UnitsAt(def, 34);
        if (!description.empty()) out += " description " + Quote(Utf8FromUtf16(description));
        if (Get16(def, 26)) out += " marking " + std::to_string(Get16(def, 26, true));
        if (Get16(def, 10)) out += " flags " + WriteHex(Get16(def, 10, true));
        if (Get16(def, 4)) out += " word2 " + std::to_string(Get16(def, 4));
        if (Get16(def, 6)) out += " word3 " + std::to_string(Get16(def, 6));
        if (const Bytes* e = store.Find(TAG_ENCLOSURE, Key(uint32_t(n)))) out += " enclosure " + HexText(*e);
        if (auto s = shortcuts.find(n); s != shortcuts.end()) out += " shortcut " + std::to_string(s->second);
        out += "\n";
    }
    for (const auto& [key, rec] : store.Records(TAG_ASSIGNMENT)) {
        // The one-staff flag goes with a staff number; a staff field without it is a staff list, and
        // every other field keeps its flag word whole.
        const int staff = Get16(rec, 8);
        int flags = Get16(rec, 10, true);
        std::string where = std::to_string(staff);
        // With staff 3 and the flag set this writes "3" and drops the flag from the printed word,
        // because BuildExpressions adds it again for a plain staff number. Without the flag it
        // writes "list=3". A staff of 0 or below is written as it stands.
        if (staff > 0 && (flags & SEF_ONEINSTONLY))
            flags &= ~SEF_ONEINSTONLY;
        else if (staff > 0)
            where = "list=" + where;
        out += "assign " + std::to_string(key.major) + " " + where + " " + std::to_string(Get16(rec, 0));
        if (Get16(rec, 2)) out += " at " + std::to_string(Get16(rec, 2));
        if (Get16(rec, 4)) out += " shift " + std::to_string(Get16(rec, 4));
        if (Get16(rec, 6)) out += " offset " + std::to_string(Get16(rec, 6));
        if (flags) out += " flags " + WriteHex(flags);
        out += "\n";
    }
    if (const Bytes* head = store.Find(TAG_PALETTE, Key(1))) {
        const int m = Get16(*head, 0);
        out += "palette";
        // Entry i sits in run i / 3 at byte 4 * (i % 3), so entry 4 is the second pair of run 1.
        // The count comes from the head record, and a missing run ends the list early.
        for (int i = 0; i < m; ++i) {
            const Bytes* run = store.Find(TAG_PALETTE, Key(2, i / 3));
            if (!run) break;
            out += " " + std::to_string(Get16(*run, size_t(4 * (i % 3)), true)) + ":" +
                   std::to_string(Get16(*run, size_t(4 * (i % 3) + 2), true));
        }
        out += "\n";
    }
    return out;
}

} // namespace host::scoretext
