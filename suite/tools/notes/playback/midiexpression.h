// The MIDI events the playback tools write into a staff's measures ('dtME' {staff, measure, inci}):
// pitch bends and controller changes, cleaned over a window, put back into time order and read
// back as the value in force at a point.
#pragma once
#include <vector>

#include "pdk_records_playback.h"

constexpr int kMidiPitchBend = 0xE0;
constexpr int kMidiControl = 0xB0;
constexpr int kBendCentre = 8192;

// The records of (staff, measure) in increment order.
std::vector<EDTMidiExpression> LoadMidiExpressions(int staff, int measure);
// Appends a record at the measure's next increment.
bool AddMidiExpression(int staff, int measure, int edu, int status, int data1, int data2);
// A pitch bend of value 0..16383 (8192 = none) as its two 7-bit halves.
bool AddPitchBend(int staff, int measure, int edu, int value);

// Deletes the records of (staff, measure) at fromEDU..toEDU (inclusive) with this status (and, for
// control changes, this controller); cleaning pitch bends also takes the bend-range setup
// (controllers 101, 100 and 6). True when any went.
bool CleanBends(int measure, int staff, int fromEDU, int toEDU, int status, int controller);
// Rewrites the measure's records in EDU order (stable); records at negative positions and a record
// repeating the one before it (same position and status, and controller for control changes) go.
void SortBends(int measure, int staff);
// The second data value of the last matching record at or before edu, looking back through earlier
// measures; controller 0 matches any. defaultValue when none.
int FindCurrentValue(int staff, int measure, int edu, int status, int controller, int defaultValue);
