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

// Whole decimal integers (an optional sign); hex with 0x for the flag words.
std::optional<long long> ReadInteger(std::string_view text);
std::optional<unsigned long long> ReadHex(std::string_view text);
std::string WriteHex(unsigned long long value);
// A text in quotes, with \" and \\ for its quotes and backslashes and \xNN (two hex digits) for
// its control bytes 0x01..0x1F and 0x7F.
std::string Quote(const std::string& text);

} // namespace host::scoretext
