// The Tremolos tool's work at its hook of the region driver MainLoop: finding the pairs of entries
// that form two-note tremolos. The tremolo itself is made by the note tools' routine.
#pragma once
#include <functional>

#include "entrystep.h"

// Makes the tremolo of the entry and its partner (the entry after the partner, or null); true when
// it changed the frame.
using TMakeTremolo = std::function<bool(EXENTRY& entry, EXENTRY& partner, EXENTRY* after, TEntryStep& step)>;

// Finds the entry's partner and hands the pair on; the second entry of a pair just made is passed
// over. True when the frame changed.
bool TremolosEntry(TEntryStep& step, const TMakeTremolo& make);
