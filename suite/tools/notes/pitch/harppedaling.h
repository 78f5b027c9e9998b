// Harp Pedaling (tool 47): the harp's seven pedals followed through the selection in time order,
// change markings where a note needs another setting, respellings that avoid changes, and a diagram
// of the first setting.
#pragma once
#include <string>

#include "pdk_records_frames.h"

// One entry of the measure being walked, with where it came from.
struct TEntry {
    EXENTRY* entry = nullptr;
    int staff = 0;
    int slot = 0;
    int layer = 0;
};

// By position; equal positions by slot, then layer, so the walk is the same on every run.
bool EntryLessThan(const TEntry& a, const TEntry& b);

// The diagram's text: D C B, separator, E F G A; a pedal not yet known (2) is drawn flat.
std::string HarpDiagramText(const int (&pedals)[7], bool pedalFont);
// The change marking's text for a letter (0 = C) and pedal (-1, 0, 1).
std::string HarpChangeText(int letter, int pedal, bool pedalFont);

// Writes the diagram as a measure expression.
void DrawHarpDiagram(int (&pedals)[7], int staff, int measure, int fontSize, bool pedalFont);
