// The pattern language of Fill with patterns: permutations of numbered rhythmic patterns turned into
// one text of events, and that text laid out as entries over measures of one duration.
//
// Pattern text: a digit 1-9 is one entry of digit x base unit; "R"/"r" makes the next digit a rest;
// "T"/"t" ties the last entry to the next note; anything else separates. Event text: patterns, and
// "[label]", "{" (repeat start) and "}" (repeat end).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TFillSettings {
    std::array<std::string, 9> patterns; // pattern 1..9
    bool rotate = true;                  // write rotated variations between repeat signs
    int rotations = 3;
    int rotateUnits = 1; // base units per rotation step
};

// A refusal, in both languages.
struct TFillMessage {
    std::string english, german;
};

// Appends "[permutation]" and its music (with its rotations) to events; false when the
// permutation does not hold every digit 1..n (n = 0: its own length).
bool HandlePermutation(const std::string& permutation, std::string& events, int n,
                       const TFillSettings& settings);

// The music text rotated by shift base units: notes move from the front to the end, a note that
// does not fit whole is split and tied over. Music without a note value is not rotated.
std::string RotatePatternText(std::string music, int shift);

// Each accepted permutation is reported with the progress steps it stands for (one per permutation
// of an initial order; a typed item its length and separator); false from the report stops (a
// cancel).
using TFillProgress = std::function<bool(int steps)>;

// The events of every permutation of the digits 1..n (n = the number of digits of initial) from the
// first one not below initial, in numeric order, at most maxCount. False with a message for an
// initial order that names no permutation, or with an empty message when the report stopped.
bool PermutationEvents(long long initial, int maxCount, const TFillSettings& settings, std::string& events,
                       int& count, TFillMessage& message, const TFillProgress& progress = nullptr);
// The events of a typed list of permutations (items separated by "," or ";", digits kept);
// invalid items are passed over. False with a message when no item is a permutation.
bool ListEvents(const std::string& list, const TFillSettings& settings, std::string& events, int& count,
                TFillMessage& message, const TFillProgress& progress = nullptr);

struct TFillEntry {
    int32_t duration = 0;
    bool rest = false;
    bool tieStart = false, tieEnd = false;
};

// Where an entry of the layout lies: its measure's index and its place in that measure.
struct TFillPlace {
    int measure = -1, index = -1; // measure -1: no entry
};

// One "}": the repeat back to its variation's first measure and what the tie emulation there works
// on, as it stood when the variation ended (later music in the same measure does not move it).
struct TFillRepeatEnd {
    int back = 0;      // index of the measure the repeat goes back to
    int tiedLast = -1; // the variation's last entry, in this measure, when it was tied onward; else -1
    TFillPlace first;  // the variation's first entry
    TFillPlace before; // the entry written just before it
};

struct TFillMeasure {
    std::vector<TFillEntry> entries;
    std::vector<std::string> labels; // "[...]" texts attached at the measure's start
    bool repeatStart = false;
    std::vector<TFillRepeatEnd> repeatEnds; // every "}" that ended in this measure, in order
};

// Lays the events out from the start of the first measure, every measure of measureDuration EDU;
// an entry that does not fit is split at the barline (a note tied over, a rest into rests).
// With tieSlurs a tie leaving a variation at its "}" is to become a slur: the note after it is then
// not tied to. False with a message for a base unit or duration below 1, for events without any
// note value or for more than maxMeasures measures.
bool LayOutFillEvents(const std::string& events, int base, int measureDuration, int maxMeasures,
                      std::vector<TFillMeasure>& out, TFillMessage& message, bool tieSlurs = false);
