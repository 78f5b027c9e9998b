// One option value of a tool: a text and a number. A tool's options are thirty of them; item k
// of the tool's row in `Dialog` is value k - 1.
#pragma once
#include "ansistring.h"

#include <cstdint>

struct TData {
    AnsiString str;  // a text item's value (and a pitch name's text)
    int32_t val = 0; // a numeric item's value (and a pitch name's MIDI key)

    TData() = default;
    TData(TData const&) = default;
    TData& operator=(TData const& other) {
        str = other.str;
        val = other.val;
        return *this;
    }
};

constexpr int kOptionValues = 30;

// The general options of the suite: the option set of the Options tool (21).
extern TData Options[kOptionValues];
