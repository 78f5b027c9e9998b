// The companion library's counts and staff-list lookups: how many measures, staves, systems, pages
// and definitions the document has (cached between calls), which staff list a selector names, and how
// many staves a list holds.
#pragma once
#include <cstdint>

// Result codes of the companion library.
constexpr short HVX_OK = 0;
constexpr short HVX_NULL_POINTER = 2;
constexpr short HVX_UNKNOWN_ITEM = 3;
constexpr short HVX_OUT_OF_RANGE = 4;
constexpr short HVX_RECORD_MISSING = 5;
constexpr short HVX_NO_SUCH_PAGE = 11;
constexpr short HVX_NOTHING_FOUND = 12;
constexpr short HVX_WRONG_SIZE = 13;
constexpr short HVX_PAGE_SEARCH_FAILED = 14;
constexpr short HVX_INVALID_DURATION = 20;
constexpr short HVX_SLOT_MISSING = -1;

// Item kinds of pHVX_CountItems.
constexpr short HVX_MEASURES = 1;
constexpr short HVX_STAVES = 2;
constexpr short HVX_SYSTEMS = 3;
constexpr short HVX_PAGES = 4;
constexpr short HVX_TEXT_EXPRESSIONS = 5;
constexpr short HVX_SHAPE_EXPRESSIONS = 6;
constexpr short HVX_ARTICULATIONS = 7;

// The number of records of a kind (above); -1 for any other kind.
short pHVX_CountItems(short kind);
// A staff-list id: selector 1 the score's list, 2 `list`, 3 the parts list, 4 extracted part `list`
// (1..8). 65535, after an alert, for another selector or a list without a first slot.
unsigned short pHVX_GetInstrumentList(short selector, short list);
// Slots of the list; with `all` 0 only those whose staff is not hidden. -1 for a list without a
// first slot or a staff whose specification does not load.
short pHVX_CountInstruments(short list, short all);

// The staff lists of the parts.
constexpr unsigned short HVX_PARTS_LIST = 65528;
constexpr unsigned short HVX_EXTRACTED_PART_BASE = 65499;
