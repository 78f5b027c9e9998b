// Dependency codes of option items. A code packs up to two conditions, each an item number whose
// sign says the state it must have (positive on, negative off): fdep2 gives the hundreds part,
// fdep1 the rest. Codes below 901 in magnitude count items from the item's own tab sheet; others
// hold absolute numbers, offset by 1000.
#pragma once
#include "ddef.h"

int fdep1(int d);
int fdep2(int d);

// The condition pair of item index (0-based) of the tool in absolute form, packed again as
// part1 + 100 * part2; 0 when the item is always enabled.
int FieldDeps(int tool, int index);
int FieldDeps(const ddef* row, int index);
