// Scores written by hand: a compact text that the host turns into a document's records, and the
// canonical dump that prints a document back in the same text (so tests compare dumps, and parsing a
// dump gives the document it came from).
//
// A score text is lines of UTF-8 (a leading byte-order mark is passed over); '#' at the start of a
// line or after a space begins a comment. A word the grammar does not know is refused by name; at the
// start of a line it is taken for an unknown keyword. Every section starts with a keyword; new
// keywords are added without changing these. Bytes that are not UTF-8, wherever they stand, and a
// NUL in a quoted text are refused at their place. A setting given twice on one line, and a second
// line for one thing (a staff, a category, a suffix...), are refused naming where the first stands.
//
//   staff <number> [name "<text>"] [abbr "<text>"] [clef <clef>] [transpose <transposition>]
//       One line per staff, top to bottom (the order gives the slots of the score's staff list).
//       <clef>: treble alto tenor bass percussion treble8vb bass8vb, or a number 0..15.
//       <transposition>: none | Bb | A | Eb | F (written pitch above concert by a major second, minor
//       third, major sixth, fifth) | key <sharps> <steps> | chromatic <steps> <alteration> | word <0x..>
//       (the staff spec's transposition word, see music/keysignature.h). Texts: UTF-8, \" and \\,
//       and \xNN for a control character 0x01..0x1F or 0x7F, \xC2\xNN for one of U+0080..U+009F
//       (the dump writes every one so).
//   measure <m>[-<n>] [time <beats>/<duration>] [key <key>] [meter <staff> <beats>/<duration>]...
//       Measures <m>..<n>; a measure not named takes the settings of the one before it (the first:
//       time 4/4, key C). The document has as many measures as the highest one named or used.
//       Lines naming one measure merge; a setting two of them give it differently is refused.
//       meter: the staff's own meter from these measures on (music/meter.h), carried on like time
//       and key; "meter <staff> score" returns the staff to the score's meter.
//       <key>: C G D A E B F# C# F Bb Eb Ab Db Gb Cb, minor with a trailing m (Am, F#m, Bbm), or a
//       signed count of sharps, optionally followed by m (-3m).
//   group <n> staves <first>[-<last>] [name "<text>"] [abbr "<text>"] [namey <v>] [abbry <v>]
//       Staff group n ('SDNG' {0, n, 0}) of the score's list from its first to its last staff (one
//       number: a one-staff group), its full and abbreviated names (text blocks, +4 and +22) and
//       the names' vertical positions (+8, +26). The staves must be defined, the first not below
//       the last.
//   lyrics verse|chorus|section <n> "<text>"
//       Lyric text n of that kind (raw text 'txve', 'txch' or 'txse' {n, 0}), syllables as the host's
//       syllabifier splits them (texts/syllables.h): "Hel-lo world".
//   music <staff> <measure> [layer <1..4>]
//       The entries of that staff and layer from that measure on, over as many lines as needed; "|"
//       moves to the next measure. A measure may not last longer than its staff's meter (see
//       MeasureLength in scorewords.h) unless the word "overfull" stands among its entries. In a
//       measure where the word "saved" or "resaved" stands, each rest "r" carries the note record a
//       tool's save gives a rest without a note (SavedRestID in scorewords.h).
//
//   measure ... [width <evpu>] [spacing <0..7>] [flags <0x..>] [flags2 <0x..>]
//       Not carried to later measures: the measure's width (default 240), its spacing mode (the low
//       three bits of the flag word at +12), the other bits of that word, and the word at +14.
//   chart <m> width <w> [auto <a>] [total <edu>] [words <+8> <+10>]  <edu>@<pos>[/<auto>][,end=<e>][,w=<+10>]
//   ...
//       The beat chart ('otBC') of measure m: header (total width, automatic total width, the total
//       duration, default the measure's) and its handles in order; an end not given is the next
//       handle's position (the last one's: the chart's width).
//   mmrest <m> width <w> end <e>      a multimeasure rest ('O\x02XI') from m up to, not including, e
//   system <n> measures <a>-<b> [margins <left> <right>] [factor <+14>] [words <+0> <+6> <+10> <+18>]
//          [staves <staff>...] [locked]
//       A staff system ('SOSS'); locked: a measure-group lock ('otFM') over exactly its measures.
//       Laid out (BuildLaidOutFromText), a system without a lock holds the measures the layout gives
//       it: a line that says others is refused (SystemNotHeld).
//   lock <m> end <e>                  any other measure-group lock
//   repeat <m> [back <first>]         a backward repeat ('O\x02BR') at the end of m, going back to first
//
//   slur <n> <type> <staff>/<measure>/<position> <staff>/<measure>/<position> [notes] [flags=<0x..>]
//        [start=<x>,<y>,<word>] [end=<x>,<y>,<word>] [c1=<x1>,<y1>,<x2>,<y2>,<word>] [c2=...] [c=...]
//       A slur ('O\x08Sx' {n}, types 0 1 8 9 15 16) from one end to the other, marked ('otMx') in
//       every measure it spans. notes: attached to entries (the flag 0x40000000 of the word at +2),
//       the positions then entry numbers, else EDU positions; flags: the other bits of that word.
//       start/end: the ends' offsets and placement words (+14 +16 +18, +44 +46 +48); c1, c2, c: the
//       control-point groups of the start (+20), the end (+50) and the shape (+66). Other bytes 0.
//   shape <n> <type> <staff>/<measure>/<position> <staff>/<measure>/<position> [settings as slur]
//       Any other smart shape (hairpins 2 3, glissandi 11 25 26, trill lines 14, custom lines...),
//       the same record, marked in its first and last measure with a center shape ('D\x03Cx' {n, k},
//       k from 1) in each measure between; with notes also an entry mark ('edEx') on both entries.
//   Settings of both: break1=, break2= (x,y,word: the ends' break offsets, +30 and +60), note=<n>
//       (+78, the note a glissando ends on), marks=none | marks=<m>[c],... (the measures marked,
//       c: with a center shape) when not the standard marks; the dump writes marks= only then.
//   articulation <n> <character> [font=<word>] [flags=<0x..>] [alt=<character>] [above=<y>]
//        [below=<y>] [flags22=<0x..>]
//       An articulation definition ('O\x04IX' {n}) with the fields of its older view (font word:
//       font number low byte, point size high byte).
//   articulate <entry> <definition> [x=<h>] [y=<v>]
//       An articulation assignment ('edIM' {entry}, the next inci); the entry's flag 0x200000 is
//       written on the entry with f=.
//
// Entries (pitches in concert pitch; the key of the measure turns them into levels):
//   [=]<body>:<duration>[,<attribute>...]
//   <body>      r (a rest at its default place) | r@<note>[+<note>...] (a rest placed by its notes)
//               | <note>[+<note>...] (a note or chord, lowest first: by step, then alteration, each
//               note once; another order or a note twice only with the attribute unordered)
//   <note>      [~]<pitch>[~][{id=<n>,f=<0x..>}]  leading ~: tied from the entry before, trailing ~:
//               tied to the next; id = note ID (default: its place, from 1); f = note flag bits to flip
//   <pitch>     letter A-G, then # b or x (double sharp) any number of times, then the octave (C4 is
//               middle C; negative octaves allowed)
//   <duration>  1 2 4 8 16 32 64 128 with dots (4. = 1536), or e<EDU> (e768)
//   =           beamed to the entry before (the beam-group flag 0x800 is clear)
//   attributes  grace | up (stem up bit) | frozen (stem direction frozen) | unordered | id=<entry number> |
//               ly=<v|c|s><n>[.<syl>][/<dx>/<dy>/<ext>] (a lyric assignment 'SdvE', 'SdcH' or 'SdsE':
//               text n, syllable (default: the one after the last written for that text), offsets
//               and word-extension length; sets the lyrics flag 0x100000) |
//               at=<EDU position> | play=<played EDU> | x=<horizontal offset> | f=<0x..> (entry flag
//               bits to flip) | f2=<0x..> (second flag word) | hr=<host word> | tuplet=<n>:<m>/<dur>
//   ( ... )     right after an entry: the voice-2 entries it launches
//   [<n>:<m>/<duration> ... ]   a tuplet: n notes in the time of m, both of that value; also
//               [<n>/<duration>:<m>/<duration> ... ]; the entries inside must fill n notes exactly
//               (nested tuplets count as their m notes). tuplet= attaches one without the check.
// Entry numbers count up in text order from the highest one so far; id= sets one explicitly.
// Positions and played durations are derived as the host derives them on save (frames/timing.h);
// at= and play= override them. Flags not named by the syntax are as written with f= and f2=.
//
// Example:
//   staff 1 name "Flute" clef treble
//   measure 1-2 time 3/4 key G
//   music 1 1
//     D5:4 =G5:8 =A5:8 B5~:4 |
//     ~B5:4 [3:2/8 A5:8 =G5:8 =F#5:8] G5+B5:4
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frames/timing.h"
#include "pdk_records_frames.h"
#include "pdk_records_smartshapes.h"
#include "score/smartshapes.h"
#include "store/recordkey.h"
#include "store/recordlayout.h"

namespace host::scoretext {

struct Staff {
    int number = 0;
    std::string name, abbr;
    int clef = 0;
    uint16_t transposition = 0;
};

// A staff group; bytes not named are 0. Its record keeps the names' vertical positions as i16 here:
constexpr size_t kGroupNameY = 8, kGroupAbbrY = 26;
struct Group {
    int number = 0, first = 0, last = 0;
    std::string name, abbr;
    int nameY = 0, abbrY = 0;
};

struct Measure {
    int beats = 4, beatDuration = 1024;
    int key = 0; // key word
    // Staves with a meter of their own in this measure: staff -> {beats, beat duration}.
    std::map<int, std::pair<int, int>> staffMeters;
    int width = 240;                // EVPU (the width of a new measure)
    uint16_t flags = 0, flags2 = 0; // +12 (its low three bits: the spacing mode) and +14
};

// A beat chart as written: its header and its handles; ends not given are the next handle's
// position (the last one's the chart's width).
struct ChartHandle {
    int32_t edu = 0;
    int16_t pos = 0, autoPos = 0, word10 = 0;
    std::optional<int16_t> end;
};
struct Chart {
    int measure = 0;
    std::optional<int32_t> total; // the measure's duration when not given
    int16_t width = 0, autoWidth = 0, word8 = 0, word10 = 0;
    std::vector<ChartHandle> handles;
};

struct MultimeasureRest {
    int measure = 0, width = 0, end = 0;
};

// A staff system; fields not given are the host's defaults for a new system.
struct System {
    int number = 0, first = 0, last = 0;
    std::optional<int> left, right, factor;
    std::optional<std::array<int, 4>> words;   // +0, +6, +10, +18
    std::vector<int> staves;                   // its own staff list
    std::vector<std::optional<int>> positions; // per staff: its position, else the score's
    bool locked = false;
    int line = 0, column = 0; // where its measures are written
};

// A backward repeat ('O\x02BR' {measure, 0}); back: the measure it goes back to (+2 2, +4 back), 0 none.
struct Repeat {
    int measure = 0, back = 0;
};

// A measure-group lock of its own ('otFM' {first, 0}: end).
struct Lock {
    int first = 0, end = 0;
};

// An entry as written: its notes carry the diatonic step from middle C in harmLev and the alteration
// against the natural in harmAlt until the key of the measure is applied.
// A lyric assignment of an entry ('SdvE', 'SdcH', 'SdsE' by kind 0, 1, 2).
struct LyricRef {
    int kind = 0, number = 0, syllable = 0;
    int dx = 0, dy = 0, extension = 0;
};

struct Lyric {
    int kind = 0, number = 0;
    std::string text; // UTF-8
};

struct Entry {
    EXENTRY entry;
    std::vector<LyricRef> lyrics;
    std::vector<frames::TupletRatio> tuplets;
    std::optional<int32_t> at, play;
};

struct Cell {
    int staff = 0, measure = 0, layer = 0; // layer 0..3
    std::vector<Entry> entries;
    bool overfull = false; // marked as lasting longer than its meter on purpose
    // Its rests without a note carry the note a save gives them (scorewords.h), with this note ID.
    std::optional<int> savedRestID = std::nullopt;
};

// Text expressions (scoretext/expressiontext.cpp):
//   expression <n> "<text with caret commands>" [description "<text>"] [marking <c>]
//       [flags <0x..>] [word2 <v>] [word3 <v>] [enclosure <24 hex digits>] [shortcut <1..255>]
//       Definition n ('SODT'), its text block and raw text ('txxp'); marking is the category word at +26,
//       flags word 5; the enclosure is its 'otDe' record; the shortcut its 'ot&d' key.
//   category <n> "<name>" [values <w0> <w1> <w2> <w3> <w4> <w5>]
//       Marking category n: its 36-byte record 'O\x03MC' (words 0-5 as given) and its name records.
//   assign <measure> <staff>|list=<n> <definition> [at <EDU>] [shift <h>] [offset <v>] [flags <0x..>]
//       An expression assignment ('SODY'), in text order per measure; its measure gets 0x4000. A
//       staff number is the one staff it is shown on (flag 0x1000 set), 0 every staff, list=<n> the
//       staff field as a staff list.
//   palette <number>:<kind> ...    the expression palette's order ('otML'; 241 text, 235 shape)
//   expressionfont <font> <size> <effects>    the default expression font ('pfdf' 15)
//   exprbaseline above|below <offset> [staff=<n>] [system=<s>]
//       An expression baseline ('dtXA' above, 'dtXB' below, {system, staff}; i32 at +0): without
//       staff and system the document's, with a staff that staff's, with both its value in a system.
//   measuretext <staff> <measure> "<line>"... [x <h>] [y <v>] [bounded]
//       A measure text ('dtmt' {staff, measure}, the next inci) with its text block ('SOTX', +2
//       nonzero: bounded) and raw text ('txbl'); its lines are joined by carriage returns.
struct ExpressionDef {
    int number = 0;
    std::string text, description; // UTF-8
    int category = 0;
    int flags = 0, word2 = 0, word3 = 0;
    std::optional<std::vector<uint8_t>> enclosure;
    int shortcut = 0;
};
struct CategoryDef {
    int number = 0;
    std::string name;
    int values[6] = {};
};
struct AssignmentDef {
    int measure = 0, staff = 0, definition = 0, at = 0, shift = 0, offset = 0, flags = 0;
    bool staffList = false; // staff is a staff list (`list=<n>`), not the one staff it is shown on
};
struct BaselineDef {
    bool below = false;
    int system = 0, staff = 0;
    int32_t offset = 0;
};
struct MeasureTextDef {
    int staff = 0, measure = 0, x = 0, y = 0;
    bool bounded = false;
    std::string text; // UTF-8, lines joined by '\r'
};
struct Expressions {
    std::vector<BaselineDef> baselines;
    std::vector<MeasureTextDef> measureTexts;
    std::vector<ExpressionDef> definitions;
    std::vector<CategoryDef> categories;
    std::vector<AssignmentDef> assignments;
    std::vector<std::pair<int, int>> palette; // number, kind
    std::optional<std::array<int, 3>> font;
};
// Writes them into the document (after the score's measures exist) and prints them back.
void BuildExpressions(const Expressions& expressions);
std::string DumpExpressions();
// A smart shape as written (a slur line or a shape line) and the records about articulations.
// A measure it is marked in ('otMx'), the slur types and the standard marks: score/smartshapes.h.
// Slur lines hold the slur types, shape lines all others; a line builds the standard marks unless it
// says otherwise.
using score::IsSlurType;
using score::ShapeMark;
using score::StandardMarks;
struct Slur {
    int number = 0;
    EDTSmartShapeNative shape;
    bool slur = true; // written as a slur line
    // The marks when not the standard ones (StandardMarks).
    std::optional<std::vector<ShapeMark>> marks;
};
struct ArticulationDef {
    int number = 0;
    int character = 0, font = 0, flags = 0, alt = 0, above = 0, below = 0, flags22 = 0;
};
struct ArticulationUse {
    uint32_t entry = 0;
    int definition = 0, x = 0, y = 0;
};

// Chord symbols, chord suffixes and per-note records (scoretext/scorenotations.cpp):
//   chord <staff>/<measure> | entry <n>  <root> [hidden] [suffix=<n>] [bass=<pitch>] [hiddenbass]
//         [y=<v>] [word6=<v>] [flags=<0x..>] [bassflags=<0x..>] [tail=<hex>]
//       A chord symbol of a staff's measure ('SDCh' {staff, measure}) or of an entry ('E\x02Ch'
//       {entry}), the next inci. Root and bass: the step above the key's tonic as the host keeps it
//       (0..31) with # or b repeated for the alteration (6b); shown unless hidden; suffix= sets the
//       suffix number and the root's has-suffix bit; flags= and bassflags= flip other bits.
//   suffix <n> [<symbol>@<x>,<y>,<font>,<size>,<flags>[,<+14>]]... [info=<68 hex digits>]
//       Suffix n's elements ('SOIV' {n}, incis in order; a symbol 'H' or a number) and its info
//       record ('onIK' {n}).
//   notehead <entry> <noteID> [char=<c>] [size=<percent>] [x=<h>] [tail=<hex>]    ('E\x02cn')
//   accidental <entry> <noteID> [word2=<v>] [word4=<v>] [x=<h>] [tail=<hex>]     ('E\x02Ah')
//   playback <entry> <noteID> [w2=<v>] [w4=<v>] [key=<v>] [velocity=<v>]        ('edac')
//       A note's modification record of the entry, the next inci; the entry's flag bits are written
//       on the entry with f=.
struct NotationRecord {
    EXTAG tag = 0;
    uint32_t major = 0, minor = 0;
    std::vector<uint8_t> image;
};
bool IsNotationKeyword(std::string_view word);
// Whether records of the tag belong to an entry (keyed by its number).
bool IsEntryNotation(EXTAG tag);
// The records of one such line from its words after the keyword; false with the index of the word
// at fault (words.size() for one missing) and what was expected.
bool ParseNotation(std::string_view keyword, const std::vector<std::string>& words,
                   std::vector<NotationRecord>& out, size_t& at, std::string& error);

// Records as they stand (scoretext/scorerecords.cpp):
//   record <tag> <key> <hex>|empty       a record as it is, its whole image
//   norecord <tag> <key>                 no record there
//       Written last and applied after everything else, over what the rest of the text built. The
//       dump writes them for every record its words would build otherwise (and leaves out a line of
//       words that would not read back, its records then written here), so that a document built
//       from a dump holds exactly the records of the one dumped. <key>: the key's parts joined by
//       '/' in the tag's order (cmper/inci, cmper1/cmper2/inci, entry/inci, id); <tag>: its four
//       characters, each but a letter or digit as \xNN.
struct RawRecord {
    EXTAG tag = 0;
    RecordKey key;
    std::optional<Bytes> image; // nothing: no record
};
bool IsRecordKeyword(std::string_view word);
// The record of one such line from its words after the keyword; false with the index of the word at
// fault (words.size() for one missing) and what was expected.
bool ParseRecordLine(std::string_view keyword, const std::vector<std::string>& words, RawRecord& out,
                     size_t& at, std::string& error);
// Applies the score's record lines to the open document, one a key (Build does it last).
struct Score;
void BuildRecords(const Score& score);
// Build without them.
void BuildWords(const Score& score);
// The score text `words` (the dump of the open document without record lines) with the record lines
// that make it build that document, and without any line that would not read back.
std::string WithRecords(std::string words);

// A measure-number region ('SOMN' {number}): measures first up to, not including, end.
struct NumberRegion {
    int number = 0, first = 0, end = 0, counter = 1;
    int flags = 0, word10 = 0, word84 = 0;
};

struct Score {
    std::vector<Staff> staves;     // in slot order
    std::vector<Group> groups;     // in text order
    std::vector<Measure> measures; // measure 1 first
    std::vector<Cell> cells;       // in text order
    std::vector<Chart> charts;
    std::vector<MultimeasureRest> rests;
    std::vector<System> systems;
    std::vector<Lock> locks;
    std::vector<NumberRegion> regions;
    std::vector<Repeat> repeats; // measures ending with a backward repeat
    Expressions expressions;
    std::vector<Slur> slurs;
    std::vector<ArticulationDef> articulations;
    std::vector<ArticulationUse> articulated;
    std::vector<Lyric> lyrics;             // in text order
    std::vector<NotationRecord> notations; // in text order
    std::vector<RawRecord> records;        // in text order
};

// The lyric tags by kind (verse 0, chorus 1, section 2).
constexpr EXTAG kLyricTextTags[3] = {MAKETAG('t', 'x', 'v', 'e'), MAKETAG('t', 'x', 'c', 'h'),
                                     MAKETAG('t', 'x', 's', 'e')};
constexpr EXTAG kLyricAssignmentTags[3] = {MAKETAG('S', 'd', 'v', 'E'), MAKETAG('S', 'd', 'c', 'H'),
                                           MAKETAG('S', 'd', 's', 'E')};

// A score text may be as long as a document file.
constexpr size_t kMaxScoreTextBytes = size_t(1) << 30;

struct ParseError {
    int line = 0, column = 0;
    std::string message;
    std::string Text() const; // "line 3, column 7: expected ..."
};

// Parses a whole score text; on error nothing is built and the first problem is reported.
std::optional<Score> Parse(std::string_view text, ParseError* error);

// The charts, multimeasure rests, systems and locks of the score into the open document, and their
// lines of the canonical dump (scorelayout.cpp).
void BuildSpacing(const Score& score);
std::string DumpSpacing();
// The first system line whose measures the open document's systems do not hold, where its measures
// are written: once a document is laid out, a system holds the measures the layout gives it.
std::optional<ParseError> SystemNotHeld(const Score& score);
// The staves of a staff list ('SOIu' {list}) as a system line writes them after "staves": each
// staff number with its position after "@" where it differs from the staff's in the score's list
// (" 1 2@-432"); empty for a list without slots.
std::string SystemStaves(uint16_t list);
// The same for slurs and articulations (scoreshapes.cpp).
void BuildShapes(const Score& score);
std::string DumpShapes();
// The same for chords, suffixes and per-note records (scorenotations.cpp).
void BuildNotations(const Score& score);
std::string DumpNotations();

// Writes the score's records into the open document (measure and staff specifications, staff list,
// staff names, entry cells, entry records, tuplets). The caller starts from an empty document.
void Build(const Score& score);

// Parses and builds; false (and nothing built) on error.
bool BuildFromText(std::string_view text, ParseError* error);
// The same as `muvora new --from` builds a document: the words, then the layout of the result
// (layout::UpdateLayout), then the record lines, so that they give records as they stand after it.
// A system line whose measures the document's systems then do not hold is refused (SystemNotHeld),
// the store left empty.
bool BuildLaidOutFromText(std::string_view text, ParseError* error);

// The open document as canonical score text: what its words say.
std::string Dump();
// The open document as a score text that builds it again record for record (BuildLaidOutFromText,
// as `muvora new --from` builds): the canonical text and the record lines for what its words do not
// give (`muvora dump --score`).
std::string DumpWhole();

// The text of a text block ('SOTX' {block, 0}) as one line of UTF-8; empty when it has none.
std::string BlockText(int16_t block);

} // namespace host::scoretext
