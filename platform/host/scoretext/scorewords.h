// The words of the score text shared by its parser and its dump: durations, pitches, keys, clefs and
// transpositions, each with its reading and its canonical writing; and the length of a measure.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdk_records_frames.h"

namespace host::scoretext {

// "4." -> 1536, "e768" -> 768; nothing for anything else or a value outside 1..32767.
std::optional<int> ReadDuration(std::string_view text);
std::string WriteDuration(int edu); // the shortest form that reads back as edu

// A pitch: diatonic step from middle C and alteration against the natural.
struct Pitch {
    int step = 0, alteration = 0;
};
// Reads a pitch at the start of text; `used` gets the characters taken.
std::optional<Pitch> ReadPitch(std::string_view text, size_t* used);
std::string WritePitch(const Pitch& pitch);

std::optional<int> ReadKey(std::string_view text); // the key word
std::string WriteKey(int keyWord);

std::optional<int> ReadClef(std::string_view text);
std::string WriteClef(int clef);

// Named transpositions: none Bb A Eb F.
std::optional<uint16_t> NamedTransposition(std::string_view name);
std::string WriteTransposition(uint16_t word); // "Bb", "key 2 1", "chromatic -1 0", "word 0x4042"
uint16_t KeyTransposition(int sharps, int steps);
uint16_t ChromaticTransposition(int steps, int alteration);

// A tuplet as the text writes it: "3:2/8" when both values agree, else "5/16:4/8".
std::string WriteTuplet(int count, int unit, int refCount, int refUnit);

// How long a measure's entries last: the latest end of an entry, at its position plus the duration
// the host derives for it on save (frames/timing.h: tuplets scale it, a grace note takes none); a
// played duration set apart from that does not count. `placed` holds the entries where they stand,
// `derived` the same entries with the derived timing. A measure longer than its meter is overfull.
int64_t MeasureLength(const std::vector<EXENTRY>& placed, const std::vector<EXENTRY>& derived);

// A rest a tool's save leaves where it was handed one without a note: the suite gives it one note
// record, at the key's tonic with note ID 0 and note flags NF_CREATED, and marks it at its default
// place (EF_RESTDEFAULT); a later save gives the record note ID 1. The user did not place it. A
// measure whose rests without a note of their own carry such a record is written "saved" (note ID
// 0) or "resaved" (note ID 1), its rests "r" as in any other measure.
//
// The note ID of a rest with such a record, or nothing for any other entry.
std::optional<int> SavedRestID(const EXENTRY& e);
// The note ID to write the measure's word for: the one most of its saved rests carry, nothing when it
// has none or an entry without a note (which "r" then stands for).
std::optional<int> SavedMeasureID(const std::vector<EXENTRY>& entries);
// The measure's word for it, and back: "saved" 0, "resaved" 1.
const char* SavedMeasureWord(int id);
std::optional<int> ReadSavedMeasureWord(std::string_view word);
// Gives each entry without a note the record a save gives it, with that note ID.
void GiveSavedRestsTheirNote(std::vector<EXENTRY>& entries, int id);

// Whole decimal integers (an optional sign); hex with 0x for the flag words.
std::optional<long long> ReadInteger(std::string_view text);
std::optional<unsigned long long> ReadHex(std::string_view text);
std::string WriteHex(unsigned long long value);
// A text in quotes, with \" and \\ for its quotes and backslashes and \xNN (two hex digits) for
// its control bytes 0x01..0x1F and 0x7F and for each byte of a control character U+0080..U+009F,
// and \uNNNN for a control of a line's direction or a line separator (host::LayoutControlAt).
std::string Quote(const std::string& text);

} // namespace host::scoretext
