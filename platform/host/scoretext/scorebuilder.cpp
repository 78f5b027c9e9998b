// Turning a parsed score into the document's records.
#include <cstring>

#include "doc/newdocument.h"
#include "frames/entryframes.h"
#include "frames/framecell.h"
#include "layout/layout.h"
#include "music/keysignature.h"
#include "music/meter.h"
#include "pdk_records_score.h"
#include "pdk_records_specs.h"
#include "pdk_records_text.h"
#include "score/stafflists.h"
#include "scoretext/scorewords.h"
#include "scoretext/scoretext.h"

#include "store/store.h"
#include "texts/macroman.h"
#include "store/tagregistry.h"

namespace host::scoretext {

namespace {

// Turns a parsed score into store records and entry frames. BuildWords does the main work in a
// fixed order: document defaults, measures, staves, groups, lyrics and music cells, then the
// spacing, expression, shape and notation sections. Staves and groups draw their text block
// numbers from one running counter. Build adds the score's own records after the words,
// BuildFromText puts a parse in front of that, and BuildLaidOutFromText also runs the layout
// between the words and the records and empties the document if a system line was not held.
constexpr EXTAG TAG_RAW_BLOCK_TEXT = MAKETAG('t', 'x', 'b', 'l');
// AddTextBlock brings each block image to this size, whatever the size of the struct, which
// matches the 50 bytes PutBlock gives its blocks.
constexpr size_t kTextBlockCanonical = 50;

// Copies the object representation byte for byte, so T has to be trivially copyable and its member
// layout is the record layout.
template <typename T> Bytes Image(const T& record) {
    Bytes image(sizeof record);
    std::memcpy(image.data(), &record, sizeof record);
    return image;
}

// A text block with its raw text; returns the block's number (0 for an empty text).
int16_t AddTextBlock(const std::string& utf8, int16_t& next) {
    // Returns before taking a number, so empty names use none up. BlockText treats the 0 as no
    // text.
    if (utf8.empty()) return 0;
    int16_t number = next++;
    std::u16string text = Utf16FromUtf8(utf8);
    // Unlike UnitsOf, this adds no zero terminator; BlockText stops at the end of the bytes as
    // well as at a zero unit.
    Bytes raw(text.size() * 2);
    if (!text.empty()) std::memcpy(raw.data(), text.data(), raw.size());
    Store& store = TheStore();
    store.Put(TAG_RAW_BLOCK_TEXT, {uint32_t(number), 0, 0}, std::move(raw));
    EDTTextBlock2004 block;
    // One number serves both records here: the raw text and the block that names it share it.
    block.rawText = number;
    block.textType = TEXTTYPE_BLOCK;
    Bytes image = Image(block);
    image.resize(kTextBlockCanonical, 0);
    store.Put(TAG_TEXT_BLOCK, {uint32_t(number), 0, 0}, std::move(image));
    return number;
}

} // namespace

void BuildWords(const Score& score) {
    Store& store = TheStore();
    // The defaults go in first, so the free text block number read further down already takes
    // account of them.
    AddDocumentDefaults(store);
    // Measures are numbered from 1 in the store, so the measure at index 0 becomes record 1.
    for (size_t m = 0; m < score.measures.size(); ++m) {
        EDTMeasureSpec2014 spec;
        spec.width = int16_t(score.measures[m].width);
        spec.flags = score.measures[m].flags;
        spec.flags2 = score.measures[m].flags2;
        spec.key = uint16_t(score.measures[m].key);
        spec.beats = int16_t(score.measures[m].beats);
        spec.beatDuration = int16_t(score.measures[m].beatDuration);
        store.Put(TAG_MEASURE_SPEC, {uint32_t(m + 1), 0, 0}, Image(spec));
        for (const auto& [staff, meter] : score.measures[m].staffMeters)
            music::SetStaffMeter(staff, int(m + 1), music::Meter{meter.first, meter.second});
    }
    // Asked of the store once and then counted on by AddTextBlock, so no other code may add text
    // blocks until the group loop is done. BuildExpressions runs later and asks the store afresh.
    int16_t nextText = int16_t(store.FreeMajor(TAG_TEXT_BLOCK));
    for (size_t slot = 0; slot < score.staves.size(); ++slot) {
        const Staff& staff = score.staves[slot];
        Bytes used(24, 0);
        int16_t number = int16_t(staff.number);
        std::memcpy(used.data(), &number, 2);
        const int32_t position = int32_t(slot) * kNewStaffDistance; // +8: the staff's vertical position
        std::memcpy(used.data() + 8, &position, 4);
        // The slot in the key gives the staff's place in the score, while its number stands inside
        // the record, so staves need not be numbered in the order they appear.
        store.Put(TAG_STAFF_LIST_SLOT, {0, 0, int32_t(slot)}, std::move(used));
        EDTStaffSpec2014 spec;
        spec.word12 = int16_t(staff.clef & 0xF);
        spec.transposition = staff.transposition;
        spec.fullName = AddTextBlock(staff.name, nextText);
        spec.abbrevName = AddTextBlock(staff.abbr, nextText);
        store.Put(TAG_STAFF_SPEC, {uint32_t(staff.number), 0, 0}, Image(spec));
    }
    for (const Group& group : score.groups) {
        EDTGroupSpec spec;
        spec.startInst = int16_t(group.first);
        spec.endInst = int16_t(group.last);
        spec.fullNameID = AddTextBlock(group.name, nextText);
        spec.abbrvNameID = AddTextBlock(group.abbr, nextText);
        Bytes image = Image(spec);
        // The two vertical positions are written into the finished image at fixed offsets, which
        // must lie inside it because memcpy does not extend it.
        const int16_t nameY = int16_t(group.nameY), abbrY = int16_t(group.abbrY);
        std::memcpy(image.data() + kGroupNameY, &nameY, 2);
        std::memcpy(image.data() + kGroupAbbrY, &abbrY, 2);
        store.Put(score::TAG_GROUP_SPEC, {0, uint32_t(group.number), 0}, std::move(image));
    }
    for (const Lyric& lyric : score.lyrics) {
        const std::u16string text = Utf16FromUtf8(lyric.text);
        Bytes raw(text.size() * 2);
        if (!text.empty()) std::memcpy(raw.data(), text.data(), raw.size());
        store.Put(kLyricTextTags[lyric.kind], {uint32_t(lyric.number), 0, 0}, std::move(raw));
    }
    for (const Cell& cell : score.cells) {
        // A cell outside the score's measures is built with key 0 instead of indexing past the
        // list.
        int key = cell.measure >= 1 && size_t(cell.measure) <= score.measures.size()
                      ? score.measures[size_t(cell.measure - 1)].key
                      : 0;
        music::KeySig sig = music::decodeKey(key);
        std::vector<EXENTRY> entries;
        for (const Entry& written : cell.entries) {
            EXENTRY e = written.entry;
            // The text gives concert pitch, but a note is stored relative to its key. If the tonic
            // step is 1 and the key raises step 3, a written step 3 with alteration 1 becomes
            // level 2 with alteration 0. floorMod keeps steps below zero in the range 0 to 6, so
            // -1 looks up step 6. Writer::Concert does the reverse.
            for (int k = 0; k < e.numNotes; ++k) {
                int step = e.notes[k].harmLev;
                e.notes[k].harmLev = int16_t(step - music::tonicStep(sig));
                e.notes[k].harmAlt =
                    int16_t(e.notes[k].harmAlt - music::keyAccidental(sig, music::floorMod(step, 7)));
            }
            entries.push_back(e);
        }
        if (cell.savedRestID) GiveSavedRestsTheirNote(entries, *cell.savedRestID);
        // The tuplets are handed over from the parsed cell because WriteTuplets stores them only
        // afterwards.
        frames::DeriveTiming(entries.data(), int(entries.size()),
                             [&](const EXENTRY&, int index) { return cell.entries[size_t(index)].tuplets; });
        for (size_t i = 0; i < entries.size(); ++i) {
            // Written times replace the derived ones, so this has to follow DeriveTiming, which
            // works on the same entries.
            if (cell.entries[i].at) entries[i].elldur = *cell.entries[i].at;
            if (cell.entries[i].play) entries[i].actdur = *cell.entries[i].play;
            // Numbering starts at 0 for each entry and each kind of lyric. Writer::Lyrics counts
            // up until a number is missing, so a gap would hide the assignments after it.
            int32_t inci[3] = {0, 0, 0};
            for (const LyricRef& ref : cell.entries[i].lyrics) {
                Bytes image(20, 0);
                const int16_t words[5] = {int16_t(ref.number), int16_t(ref.syllable), int16_t(ref.dx),
                                          int16_t(ref.dy), int16_t(ref.extension)};
                std::memcpy(image.data(), words, sizeof words);
                store.Put(kLyricAssignmentTags[ref.kind], {entries[i].entryNumber, 0, inci[ref.kind]++},
                          std::move(image));
            }
            if (!cell.entries[i].tuplets.empty())
                frames::WriteTuplets(entries[i].entryNumber, cell.entries[i].tuplets);
        }
        frames::CellKey key3{cell.staff, cell.measure, cell.layer};
        frames::WriteCell(key3, entries.data(), int(entries.size()));
        frames::ChainCell(key3, entries);
    }
    BuildSpacing(score);
    // Has to come after the measure loop, since it sets a flag in measure specs that are already
    // stored.
    BuildExpressions(score.expressions);
    BuildShapes(score);
    BuildNotations(score);
}

void Build(const Score& score) {
    BuildWords(score);
    BuildRecords(score);
}

bool BuildFromText(std::string_view text, ParseError* error) {
    auto score = Parse(text, error);
    // A failed parse returns here, before any building starts.
    if (!score) return false;
    Build(*score);
    return true;
}

bool BuildLaidOutFromText(std::string_view text, ParseError* error) {
    auto score = Parse(text, error);
    if (!score) return false;
    BuildWords(*score);
    // The layout needs the measures and music from BuildWords, and SystemNotHeld can judge the
    // system lines only once it has run.
    layout::UpdateLayout();
    BuildRecords(*score);
    // The layout places the measures of systems without a lock: a system line it overrules would be
    // dropped without a word.
    if (std::optional<ParseError> fault = SystemNotHeld(*score)) {
        // Store and frames are emptied together, so a refused score leaves no half-built document
        // behind. The fault is copied out only if the caller asked for it.
        TheStore().Clear();
        frames::ForgetFrames();
        if (error) *error = *fault;
        return false;
    }
    return true;
}

} // namespace host::scoretext
