// The companion library's change of one layout value: a system's, page's or measure's margin,
// size or width, set, shifted or scaled.
#pragma once

enum HVX_LAYOUTCHANGEMODE : short {
    HVX_LAYOUT_SET = 0,     // the value replaces the field
    HVX_LAYOUT_ADD = 1,     // the value is added
    HVX_LAYOUT_PERCENT = 2, // the field is multiplied by the value and divided by 100
};

// Items of pHVX_ChangeLayoutInfo and the record each acts on (target names it).
enum : short {
    HVX_CHANGE_SYSTEM_BELOW = 1,  // system spec +6, as its negation (from host year 2001)
    HVX_CHANGE_PAGE_LEFT = 2,     // page spec +14
    HVX_CHANGE_PAGE_TOP = 3,      // page spec +12
    HVX_CHANGE_PAGE_RIGHT = 4,    // page spec +18
    HVX_CHANGE_PAGE_BOTTOM = 5,   // page spec +16
    HVX_CHANGE_MEASURE_WIDTH = 6, // measure spec +0
    HVX_CHANGE_PAGE_HEIGHT = 7,   // page spec +0
    HVX_CHANGE_PAGE_WIDTH = 8,    // page spec +4
    HVX_CHANGE_SYSTEM_WORD20 = 9, // system spec +20, as its negation (from 2001)
    HVX_CHANGE_SYSTEM_LEFT = 10,  // system spec +2 (from 2001)
    HVX_CHANGE_SYSTEM_RIGHT = 11, // system spec +4 (from 2001)
};

// Loads the target's record, changes the item's field by mode, saves it. HVX_OK, HVX_UNKNOWN_ITEM
// (also for an unknown mode, nothing changed) or HVX_RECORD_MISSING. System items do nothing
// before host year 2001. The last argument is not used.
short pHVX_ChangeLayoutInfo(short item, int value, short target, HVX_LAYOUTCHANGEMODE mode, short unused);
