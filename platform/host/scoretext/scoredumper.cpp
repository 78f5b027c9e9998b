// The canonical score text of the open document.
#include <algorithm>
#include <cstring>
#include <map>

#include "doc/newdocument.h"
#include "frames/framecell.h"
#include "music/keysignature.h"
#include "music/meter.h"
#include "pdk_records_score.h"
#include "pdk_records_specs.h"
#include "pdk_records_text.h"
#include "score/stafflists.h"
#include "scoretext/scoretext.h"
#include "scoretext/scorewords.h"
#include "store/store.h"
#include "texts/macroman.h"
#include "store/tagregistry.h"

namespace host::scoretext {

namespace {

// Reads the records of the open document and writes them as canonical score text. Dump goes
// through staves, groups, lyrics, measures and music in that order, and the later parts depend on
// the earlier ones: the staff list decides which meters and cells are shown, and the measure lines
// collect the keys the notes are written in. Writer turns entries into words and keeps the highest
// entry number from one measure to the next. Values a reader can derive are left out, and flags
// are written as their difference from what the words already say.
constexpr EXTAG TAG_RAW_BLOCK_TEXT = MAKETAG('t', 'x', 'b', 'l');

// Starts from a default-initialised record and copies only the bytes both sides have. A null image
// therefore gives the defaults, a short one leaves the tail at its defaults, and a long one is
// cut.
template <typename T> T Read(const Bytes* image) {
    T record{};
    if (image) std::memcpy(&record, image->data(), std::min(image->size(), sizeof record));
    return record;
}

// One Writer serves the whole dump, as entry numbers are compared across measures. Dump appends to
// its text through a reference and sets the saved note ID afresh before each measure.
struct Writer {
    std::string out;
    // The highest entry number written so far. The next entry is expected to be one above it and
    // gets an id only if it is not.
    uint32_t highest = 0;
    std::optional<int> saved; // the note ID of the rests the measure's "saved" or "resaved" gives

    // The note's concert step and alteration, as the text writes them.
    static std::pair<int, int> Concert(const EXNOTE& n, const music::KeySig& key) {
        // Adds back the tonic step and the key's accidental that BuildWords subtracted. The
        // accidental is looked up by the concert step, so the step has to be worked out first.
        int step = n.harmLev + music::tonicStep(key);
        return {step, n.harmAlt + music::keyAccidental(key, music::floorMod(step, 7))};
    }

    std::string Note(const EXNOTE& n, int index, const music::KeySig& key) {
        auto [step, alteration] = Concert(n, key);
        std::string text;
        // The tie marks show direction: '~' before the pitch is a tie that ends here, '~' after it
        // one that starts here, and a note may have both.
        uint32_t ties = n.flags & (NF_TIESTART | NF_TIEEND);
        if (ties & NF_TIEEND) text += '~';
        text += WritePitch({step, alteration});
        if (ties & NF_TIESTART) text += '~';
        // These are the flags a reader can work out alone: the note ID's low bits moved into the
        // upper half, as far as NF_IDCOPY covers them, and the ties just written.
        uint32_t standard = ((uint32_t(n.noteID) << 16) & NF_IDCOPY) | ties;
        std::string settings;
        // Notes count from 1 within their entry, so the first note with ID 1 needs no setting.
        if (n.noteID != index + 1) settings += "id=" + std::to_string(n.noteID);
        if (n.flags != standard)
            settings += (settings.empty() ? "" : ",") + ("f=" + WriteHex(n.flags ^ standard));
        if (!settings.empty()) text += "{" + settings + "}";
        return text;
    }

    // Writes one entry; `standard` gets the flags the text itself gives it.
    std::string Entry(const EXENTRY& e, const EXENTRY& derived, uint32_t structural, bool bracketed,
                      const std::vector<frames::TupletRatio>& tuplets, const music::KeySig& key) {
        std::string text;
        // Collects the flags the text expresses in some other way, and grows as more words are
        // written. What still differs at the end goes into the f= setting, so a flag given a word
        // of its own must also be added here.
        uint32_t standard = structural | (e.flags & (EF_GRACE | EF_STEMUP | EF_FREEZESTEM | EF_BEAMSTART));
        if (!(e.flags & EF_BEAMSTART)) text += '=';
        // The stored count is limited to the size of the note array before it is used as a loop
        // bound.
        int notes = std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES);
        if (e.flags & EF_NOTE && notes > 0) {
            standard |= EF_NOTE;
        } else {
            text += 'r';
            // When the measure's own word already supplies this rest's note, the note is left out
            // and the rest is written like one without a note.
            if (saved && SavedRestID(e) == saved) notes = 0; // the measure's word gives it its note
            // '@' announces a pitch stored in a rest. A rest written without one is expected to
            // carry EF_RESTDEFAULT, so f= appears if that flag is missing.
            if (notes > 0)
                text += '@';
            else
                standard |= EF_RESTDEFAULT;
        }
        // Compares neighbours as pairs of step and alteration. Equal pairs count as unordered too,
        // so a chord that holds the same pitch twice gets the word.
        bool ordered = true;
        for (int k = 0; k < notes; ++k) {
            text += (k ? "+" : "") + Note(e.notes[k], k, key);
            // The text writes a chord lowest first, each note once; any other chord as it stands.
            if (k && !(Concert(e.notes[k - 1], key) < Concert(e.notes[k], key))) ordered = false;
        }
        text += ":" + WriteDuration(e.duration);
        if (e.flags & EF_GRACE) text += ",grace";
        if (e.flags & EF_STEMUP) text += ",up";
        if (e.flags & EF_FREEZESTEM) text += ",frozen";
        if (!ordered) text += ",unordered";
        if (!tuplets.empty()) standard |= EF_TUPLET;
        // A bracketed tuplet has its ratio written at the opening bracket, so repeating it here
        // would give it twice.
        if (!bracketed)
            for (const auto& t : tuplets)
                text += ",tuplet=" + WriteTuplet(t.count, t.unit, t.refCount, t.refUnit);
        // After entries 1 and 2, an entry 5 gets ",id=5" and a following 6 gets nothing. A lower
        // number never pulls the mark back: after 5, entry 3 gets an id and the next expected
        // number is still 6.
        if (e.entryNumber != highest + 1) text += ",id=" + std::to_string(e.entryNumber);
        highest = std::max(highest, uint32_t(e.entryNumber));
        // Has to run before the flags are compared, because it adds EF_LYRIC to the standard flags
        // when it finds an assignment.
        text += Lyrics(e.entryNumber, standard);
        // Only times that differ from the derived ones are written; BuildWords puts them over its
        // own derived times in the same way.
        if (e.elldur != derived.elldur) text += ",at=" + std::to_string(e.elldur);
        if (e.actdur != derived.actdur) text += ",play=" + std::to_string(e.actdur);
        if (e.posi) text += ",x=" + std::to_string(e.posi);
        // The XOR records bits that are missing as well as bits that are extra. With flags 6 and
        // standard 2 it gives 4, and XOR with the standard turns that back into 6.
        if (e.flags != standard) text += ",f=" + WriteHex(e.flags ^ standard);
        if (e.flags2) text += ",f2=" + WriteHex(e.flags2);
        if (e.hostReserved) text += ",hr=" + std::to_string(e.hostReserved);
        return text;
    }

    // The entry's lyric assignments as ly= settings; with any, the lyrics flag is standard.
    static std::string Lyrics(uint32_t entry, uint32_t& standard) {
        // The letters follow the index order of kLyricAssignmentTags, the same order as the words
        // verse, chorus and section in Dump.
        static constexpr char kKinds[] = "vcs";
        std::string text;
        const Store& store = TheStore();
        for (int kind = 0; kind < 3; ++kind) {
            for (int32_t inci = 0;; ++inci) {
                const Bytes* image = store.Find(kLyricAssignmentTags[kind], {entry, 0, inci});
                if (!image) break;
                int16_t w[5] = {};
                std::memcpy(w, image->data(), std::min(image->size(), sizeof w));
                text +=
                    ",ly=" + std::string(1, kKinds[kind]) + std::to_string(w[0]) + "." + std::to_string(w[1]);
                // The last three numbers are written together or not at all, so each keeps its
                // position: number 1, syllable 3 gives "v1.3", and with a first offset of 5 it
                // gives "v1.3/5/0/0".
                if (w[2] || w[3] || w[4])
                    text +=
                        "/" + std::to_string(w[2]) + "/" + std::to_string(w[3]) + "/" + std::to_string(w[4]);
                standard |= EF_LYRIC;
            }
        }
        return text;
    }

    // The entries of one measure on one line.
    std::string Measure(const std::vector<EXENTRY>& entries, const music::KeySig& key) {
        int count = int(entries.size());
        // Timing is derived on a copy, so the stored times stay untouched and Entry can compare
        // the two.
        std::vector<EXENTRY> derived = entries;
        frames::DeriveTiming(derived.data(), count,
                             [](const EXENTRY& e, int) { return frames::ReadTuplets(e.entryNumber); });
        // Entry 0 stays false whatever its flags, which lets later code look at the entry before a
        // voice-2 one without a bounds check. If entry 0 does carry EF_VOICE2, the flag shows up
        // in its f= setting.
        std::vector<bool> inTwo(static_cast<size_t>(count), false);
        for (int i = 1; i < count; ++i)
            inTwo[size_t(i)] = entries[size_t(i)].flags & EF_VOICE2;
        // Bracketed tuplets: those that start on one entry and end exactly where their notated time is
        // used up within their voice (others are written as tuplet= settings).
        std::vector<int> closeTwo(static_cast<size_t>(count), 0), closeOne(static_cast<size_t>(count), 0);
        std::vector<bool> bracketed(static_cast<size_t>(count), false);
        std::vector<std::vector<frames::TupletRatio>> tuplets(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            if (entries[size_t(i)].flags & EF_TUPLET)
                tuplets[size_t(i)] = frames::ReadTuplets(entries[size_t(i)].entryNumber);
        for (int i = 0; i < count; ++i) {
            const auto& t = tuplets[size_t(i)];
            // Brackets are for a single valid ratio on an entry that is not a grace note. An entry
            // that starts two tuplets keeps them both as settings.
            if (t.size() != 1 || !t[0].Valid() || entries[size_t(i)].flags & EF_GRACE) continue;
            const bool two = inTwo[size_t(i)];
            // The notated time is count times unit: 3 of 512 gives 1536, which three entries of
            // 512 fill exactly. Two entries of 1024 reach 2048, so the sum misses the target and
            // no bracket is written.
            long long target = (long long)t[0].count * t[0].unit, sum = 0;
            int last = i;
            for (int j = i; j < count && sum < target; ++j) {
                if (inTwo[size_t(j)] != two) {
                    if (two) break; // a voice-2 tuplet ends with its run
                    continue;       // voice 1 passes over a run
                }
                // A second tuplet starting before the time is used up ends the search, so brackets
                // within one voice do not nest. The sum then falls short of the target and the
                // outer tuplet is written as a setting.
                if (j > i && (!tuplets[size_t(j)].empty() || (two && !inTwo[size_t(j - 1)]))) break;
                // Grace notes take no notated time but still move the end along, so one standing
                // inside the tuplet stays inside its brackets.
                if (!(entries[size_t(j)].flags & EF_GRACE)) sum += entries[size_t(j)].duration;
                last = j;
            }
            if (sum != target) continue;
            bracketed[size_t(i)] = true;
            // Closings are counted separately for the two voices because they go on different
            // sides of the ")" that ends a voice-2 run.
            if (two) {
                ++closeTwo[size_t(last)];
            } else {
                // A run belongs to the voice-1 entry before it. If the tuplet's last entry is 2
                // and entries 3 and 4 are voice 2, the bracket closes after entry 4, outside the
                // run's parenthesis.
                while (last + 1 < count && inTwo[size_t(last + 1)])
                    ++last; // closes after the launcher's run
                ++closeOne[size_t(last)];
            }
        }
        std::string line;
        bool glue = false; // "(" and "[..." hold on to the next word, ")" and "]" to the one before
        auto add = [&](const std::string& word) {
            bool closing = word == ")" || word == "]";
            line += (line.empty() || glue || closing ? "" : " ") + word;
            glue = word == "(";
        };
        auto closing = [&](int n) {
            for (int k = 0; k < n; ++k)
                add("]");
        };
        for (int i = 0; i < count; ++i) {
            const EXENTRY& e = entries[size_t(i)];
            const bool two = inTwo[size_t(i)];
            // Looks back one entry, which is within range because entry 0 never counts as voice 2.
            if (two && !inTwo[size_t(i - 1)]) add("(");
            uint32_t structural = two ? EF_VOICE2 : 0;
            // The entry directly before a run is marked as its launcher. The parenthesis that
            // follows already says so, so the flag is treated as standard.
            if (!two && i + 1 < count && inTwo[size_t(i + 1)]) structural |= EF_V2LAUNCH;
            if (bracketed[size_t(i)]) {
                const auto& t = tuplets[size_t(i)][0];
                add("[" + WriteTuplet(t.count, t.unit, t.refCount, t.refUnit));
            }
            add(Entry(e, derived[size_t(i)], structural, bracketed[size_t(i)], tuplets[size_t(i)], key));
            // The order of closing words keeps the nesting right: a voice-2 bracket closes inside
            // the run, then the run ends with ")", and a voice-1 bracket closes after it.
            closing(closeTwo[size_t(i)]);
            if (two && (i + 1 == count || !inTwo[size_t(i + 1)])) add(")");
            closing(closeOne[size_t(i)]);
        }
        return line;
    }
};

} // namespace

std::string BlockText(int16_t block) {
    const Store& store = TheStore();
    // Numbers of 0 or below are not looked up. A missing block and a missing raw text give the
    // same empty result, so callers test only for an empty string.
    const Bytes* image = block > 0 ? store.Find(TAG_TEXT_BLOCK, {uint32_t(block), 0, 0}) : nullptr;
    if (!image) return "";
    auto tb = Read<EDTTextBlock2004>(image);
    // The raw text is always sought under this one tag, whereas BlockUnits takes the tag from the
    // block's type word.
    const Bytes* raw = store.Find(TAG_RAW_BLOCK_TEXT, {uint32_t(uint16_t(tb.rawText)), 0, 0});
    if (!raw) return "";
    std::u16string text;
    // Requires both bytes of a unit, so an odd last byte is ignored. The text ends at a zero unit
    // or at the end of the record, whichever comes first.
    for (size_t i = 0; i + 1 < raw->size(); i += 2) {
        char16_t unit;
        std::memcpy(&unit, raw->data() + i, 2);
        if (!unit) break;
        text += unit;
    }
    std::string utf8 = Utf8FromUtf16(text);
    // Line breaks cannot stand in a one-line text.
    std::replace(utf8.begin(), utf8.end(), '\n', ' ');
    std::replace(utf8.begin(), utf8.end(), '\r', ' ');
    return utf8;
}

std::string Dump() {
    const Store& store = TheStore();
    Writer w;
    std::string& out = w.out;
    out += "# muvora score\n";
    std::vector<int> staves;
    std::map<int, int> slotOf;
    for (const auto& [key, bytes] : store.Records(TAG_STAFF_LIST_SLOT)) {
        // Stopping here instead of skipping relies on the records coming in key order, with major
        // key 0 first.
        if (key.major != 0) break;
        int16_t staff = Read<int16_t>(&bytes);
        // The first slot of a staff counts and repeats are dropped, so the numbering has no holes:
        // slots naming 3, 3, 5 give staff 3 slot 0 and staff 5 slot 1. The music part uses these
        // values as indexes into staves.
        if (staff <= 0 || slotOf.count(staff)) continue;
        slotOf[staff] = int(staves.size());
        staves.push_back(staff);
    }
    for (int staff : staves) {
        // A listed staff without a spec record still gets its line, filled with the default values
        // Read returns.
        auto spec = Read<EDTStaffSpec2014>(store.Find(TAG_STAFF_SPEC, {uint32_t(staff), 0, 0}));
        out += "staff " + std::to_string(staff);
        std::string name = BlockText(spec.fullName), abbr = BlockText(spec.abbrevName);
        if (!name.empty()) out += " name " + Quote(name);
        if (!abbr.empty()) out += " abbr " + Quote(abbr);
        out += " clef " + WriteClef(spec.word12 & 0xF);
        if (spec.transposition) out += " transpose " + WriteTransposition(spec.transposition);
        out += "\n";
    }
    for (const auto& [key, bytes] : store.Records(score::TAG_GROUP_SPEC)) {
        if (key.major != 0 || key.inci != 0) continue;
        auto g = Read<EDTGroupSpec>(&bytes);
        int16_t nameY = 0, abbrY = 0;
        // A record too short to hold both positions leaves them at 0, and the line then leaves
        // them out.
        if (bytes.size() >= kGroupAbbrY + 2) {
            std::memcpy(&nameY, bytes.data() + kGroupNameY, 2);
            std::memcpy(&abbrY, bytes.data() + kGroupAbbrY, 2);
        }
        out += "group " + std::to_string(key.minor) + " staves " + std::to_string(g.startInst);
        if (g.endInst != g.startInst) out += "-" + std::to_string(g.endInst);
        std::string name = BlockText(g.fullNameID), abbr = BlockText(g.abbrvNameID);
        if (!name.empty()) out += " name " + Quote(name);
        if (!abbr.empty()) out += " abbr " + Quote(abbr);
        if (nameY) out += " namey " + std::to_string(nameY);
        if (abbrY) out += " abbry " + std::to_string(abbrY);
        out += "\n";
    }
    static const char* const kKinds[] = {"verse", "chorus", "section"};
    for (int kind = 0; kind < 3; ++kind)
        for (const auto& [key, bytes] : store.Records(kLyricTextTags[kind])) {
            if (key.inci != 0) continue;
            std::u16string units(bytes.size() / 2, u'\0');
            if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
            // find returns npos when there is no zero unit, and the minimum then keeps the full
            // length.
            units.resize(std::min(units.size(), units.find(u'\0')));
            out += std::string("lyrics ") + kKinds[kind] + " " + std::to_string(key.major) + " " +
                   Quote(Utf8FromUtf16(units)) + "\n";
        }
    std::vector<int> keys;
    int measures = store.MeasureCount();
    // The staves' own meters of each measure (staff -> meter), for the staves the dump shows.
    std::vector<std::map<int, music::Meter>> meters(size_t(std::max(measures, 0)) + 1);
    for (const auto& [key, bytes] : store.Records(music::TAG_STAFF_METER)) {
        int staff = int(key.major), m = int(key.minor);
        if (m < 1 || m > measures || !slotOf.count(staff)) continue;
        if (auto own = music::StaffMeter(staff, m)) meters[size_t(m)][staff] = *own;
    }
    std::map<int, music::Meter> carried; // the meters the measure line before left in effect
    // The loop has no step of its own: m moves on where the keys are collected, once for each
    // measure the line covers.
    for (int m = 1; m <= measures;) {
        auto spec = Read<EDTMeasureSpec2014>(store.Find(TAG_MEASURE_SPEC, {uint32_t(m), 0, 0}));
        int last = m;
        // Gathers following measures that agree in key, time, staff meters, width and both flag
        // words, so four equal measures from the first become one line "measure 1-4". A newly
        // dumped field of the measure spec must join this comparison, or differences in it would
        // be lost inside a range.
        while (last < measures) {
            auto next = Read<EDTMeasureSpec2014>(store.Find(TAG_MEASURE_SPEC, {uint32_t(last + 1), 0, 0}));
            if (next.key != spec.key || next.beats != spec.beats || next.beatDuration != spec.beatDuration ||
                meters[size_t(last + 1)] != meters[size_t(m)] || next.width != spec.width ||
                next.flags != spec.flags || next.flags2 != spec.flags2)
                break;
            ++last;
        }
        out += "measure " + std::to_string(m) + (last > m ? "-" + std::to_string(last) : "") + " time " +
               std::to_string(spec.beats) + "/" + WriteDuration(spec.beatDuration) + " key " +
               WriteKey(spec.key);
        if (spec.width != kNewMeasureWidth) out += " width " + std::to_string(spec.width);
        // The low three bits are written as the spacing number and the rest as flags, so 0x13
        // splits into spacing 3 and flags 0x10.
        if (spec.flags & 7) out += " spacing " + std::to_string(spec.flags & 7);
        if (spec.flags & ~7) out += " flags " + WriteHex(spec.flags & ~7u);
        if (spec.flags2) out += " flags2 " + WriteHex(spec.flags2);
        const std::map<int, music::Meter>& own = meters[size_t(m)];
        // A staff that had its own meter on the line before but has none here is written with
        // "score". Meters still in force are repeated on each line.
        for (const auto& [staff, meter] : carried)
            if (!own.count(staff)) out += " meter " + std::to_string(staff) + " score";
        for (const auto& [staff, meter] : own)
            out += " meter " + std::to_string(staff) + " " + std::to_string(meter.beats) + "/" +
                   WriteDuration(meter.beatDuration);
        out += "\n";
        carried = own;
        // Stores one key for each measure, not for each line, so keys[m - 1] is valid for any
        // measure a cell may name.
        for (; m <= last; ++m)
            keys.push_back(spec.key);
    }
    // Cells by staff slot, then layer, then measure.
    std::map<std::tuple<int, int, int>, frames::CellKey> cells;
    for (const auto& [key, bytes] : store.Records(frames::TAG_FRAME_CELL)) {
        frames::CellKey cell{int(key.major), int(key.minor), key.inci};
        auto slot = slotOf.find(cell.staff);
        if (slot == slotOf.end() || cell.measure < 1 || cell.measure > measures) continue;
        cells[{slot->second, cell.layer, cell.measure}] = cell;
    }
    for (auto it = cells.begin(); it != cells.end();) {
        auto [slot, layer, first] = it->first;
        out += "music " + std::to_string(staves[size_t(slot)]) + " " + std::to_string(first);
        // Layers are stored from 0 but written from 1, and the first layer is not mentioned.
        if (layer) out += " layer " + std::to_string(layer + 1);
        out += "\n";
        int measure = first;
        // Moves the same iterator as the outer loop, which therefore continues at the next staff
        // or layer.
        for (; it != cells.end() && std::get<0>(it->first) == slot && std::get<1>(it->first) == layer; ++it) {
            int m = std::get<2>(it->first);
            // Measures without a cell between two others are filled with empty lines so the
            // position stays right. With cells in measures 2 and 5, two lines holding only "|"
            // stand for 3 and 4.
            for (; measure < m; ++measure)
                out += "  |\n";
            std::vector<EXENTRY> entries = frames::ReadCell(it->second);
            music::KeySig key = music::decodeKey(keys[size_t(m - 1)]);
            std::vector<EXENTRY> derived = entries;
            frames::DeriveTiming(derived.data(), int(derived.size()),
                                 [](const EXENTRY& e, int) { return frames::ReadTuplets(e.entryNumber); });
            bool overfull = MeasureLength(entries, derived) > music::MeasureDuration(it->second.staff, m);
            // Has to be set before Measure is called, because Entry uses it to decide which rests
            // leave out their note.
            w.saved = SavedMeasureID(entries);
            out += std::string("  ") + (overfull ? "overfull " : "") +
                   (w.saved ? std::string(SavedMeasureWord(*w.saved)) + " " : "") + w.Measure(entries, key);
            ++measure;
            auto next = std::next(it);
            // The bar follows a measure only if another one comes in the same staff and layer, so
            // the last line of a section ends without it.
            bool more =
                next != cells.end() && std::get<0>(next->first) == slot && std::get<1>(next->first) == layer;
            out += more ? " |\n" : "\n";
        }
    }
    // The sections are appended in the order in which BuildWords builds them.
    return out + DumpSpacing() + DumpExpressions() + DumpShapes() + DumpNotations();
}

std::string DumpWhole() {
    return WithRecords(Dump());
}

} // namespace host::scoretext
