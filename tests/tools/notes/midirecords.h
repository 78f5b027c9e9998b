// The MIDI events of a staff's measure as text for the tests: "edu:status/data1/data2" per record,
// in increment order.
#pragma once
#include <string>

#include "midiexpression.h"

inline std::string MidiRecords(int staff, int measure) {
    std::string out;
    for (const auto& r : LoadMidiExpressions(staff, measure))
        out += (out.empty() ? "" : " ") + std::to_string(r.edu) + ":" + std::to_string(r.status) + "/" +
               std::to_string(r.data1) + "/" + std::to_string(r.data2);
    return out;
}
