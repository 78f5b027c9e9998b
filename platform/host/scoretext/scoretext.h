// Scores written by hand: a compact text that the host turns into a document's records, and the
// canonical dump that prints a document back in the same text (so tests compare dumps, and parsing a
// dump gives the document it came from).
//
// A score text is lines of UTF-8 (a leading byte-order mark is passed over); '#' at the start of a
// line or after a space begins a comment. A word the grammar does not know is refused by name; at the
// start of a line it is taken for an unknown keyword. Every
// section starts with a keyword; later issues add keywords (smart shapes, tempo and text expressions,
// staff groups, systems, pages) without changing these.
//
//   staff <number> [name "<text>"] [abbr "<text>"] [clef <clef>] [transpose <transposition>]
//       One line per staff, top to bottom (the order gives the slots of the score's staff list).
//       <clef>: treble alto tenor bass percussion treble8vb bass8vb, or a number 0..15.
//       <transposition>: none | Bb | A | Eb | F (written pitch above concert by a major second, minor
//       third, major sixth, fifth) | key <sharps> <steps> | chromatic <steps> <alteration> | word <0x..>
//       (the staff spec's transposition word, see music/keysignature.h). Texts: UTF-8, \" and \\.
//   measure <m>[-<n>] [time <beats>/<duration>] [key <key>] [meter <staff> <beats>/<duration>]...
//       Measures <m>..<n>; a measure not named takes the settings of the one before it (the first:
//       time 4/4, key C). The document has as many measures as the highest one named or used.
//       meter: the staff's own meter from these measures on (music/meter.h), carried on like time
//       and key; "meter <staff> score" returns the staff to the score's meter.
//       <key>: C G D A E B F# C# F Bb Eb Ab Db Gb Cb, minor with a trailing m (Am, F#m, Bbm), or a
//       signed count of sharps, optionally followed by m (-3m).
//   lyrics verse|chorus|section <n> "<text>"
//       Lyric text n of that kind (raw text 'txve', 'txch' or 'txse' {n, 0}), syllables as the host's
//       syllabifier splits them (texts/syllables.h): "Hel-lo world".
//   music <staff> <measure> [layer <1..4>]
//       The entries of that staff and layer from that measure on, over as many lines as needed; "|"
//       moves to the next measure. A measure may not last longer than its staff's meter (see
//       MeasureLength in scorewords.h) unless the word "overfull" stands among its entries.
//
// Entries (pitches in concert pitch; the key of the measure turns them into levels):
//   [=]<body>:<duration>[,<attribute>...]
//   <body>      r (a rest at its default place) | r@<note>[+<note>...] (a rest placed by its notes)
//               | <note>[+<note>...] (a note or chord, lowest first: by step, then alteration;
//               another order only with the attribute unordered)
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
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frames/timing.h"
#include "pdk_records_frames.h"

namespace host::scoretext {

struct Staff {
    int number = 0;
    std::string name, abbr;
    int clef = 0;
    uint16_t transposition = 0;
};

struct Measure {
    int beats = 4, beatDuration = 1024;
    int key = 0; // key word
    // Staves with a meter of their own in this measure: staff -> {beats, beat duration}.
    std::map<int, std::pair<int, int>> staffMeters;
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
};

struct Score {
    std::vector<Staff> staves;     // in slot order
    std::vector<Measure> measures; // measure 1 first
    std::vector<Cell> cells;       // in text order
    std::vector<Lyric> lyrics;     // in text order
};

// The lyric tags by kind (verse 0, chorus 1, section 2).
constexpr EXTAG kLyricTextTags[3] = {MAKETAG('t', 'x', 'v', 'e'), MAKETAG('t', 'x', 'c', 'h'),
                                     MAKETAG('t', 'x', 's', 'e')};
constexpr EXTAG kLyricAssignmentTags[3] = {MAKETAG('S', 'd', 'v', 'E'), MAKETAG('S', 'd', 'c', 'H'),
                                           MAKETAG('S', 'd', 's', 'E')};

struct ParseError {
    int line = 0, column = 0;
    std::string message;
    std::string Text() const; // "line 3, column 7: expected ..."
};

// Parses a whole score text; on error nothing is built and the first problem is reported.
std::optional<Score> Parse(std::string_view text, ParseError* error);

// Writes the score's records into the open document (measure and staff specifications, staff list,
// staff names, entry cells, entry records, tuplets). The caller starts from an empty document.
void Build(const Score& score);

// Parses and builds; false (and nothing built) on error.
bool BuildFromText(std::string_view text, ParseError* error);

// The open document as canonical score text.
std::string Dump();

// The text of a text block ('SOTX' {block, 0}) as one line of UTF-8; empty when it has none.
std::string BlockText(int16_t block);

} // namespace host::scoretext
