// What the options dialog of a tool holds, read from its row of the `Dialog` table: which items
// are check boxes, lists or radio groups, the tab sheet each item sits on, and the fixed radio
// layout of the five tools with radio buttons. The dialog construction and the bundle's dialog
// resources both read it, so a resource always has the controls the construction fills.
#pragma once
#include "ddef.h"

#include <string>

// A numeric item of range 0 to 1, or one the table marks, is a check box.
bool CountsAsCheck(const ddef& d);
bool IsRadioKind(int32_t min);
bool IsListKind(int32_t min);
// Whether a label opens a tab sheet ("/name/label"), giving the name and the label's own text.
bool OpensTabSheet(const char32_t* label, std::u32string* name, std::u32string* rest);
// The label's own text as the dialog shows it beside the control: without the tab sheet it opens,
// its leading "*" and the information lines above it.
std::u32string ShownLabel(const char32_t* label);
// Whether the item is a "do this?" switch: a check box whose own text begins with "*" (what its tab
// sheet does happens only while it is on).
bool IsSwitch(const ddef& d);
// The number of existing items (in the user-interface language) and each item's tab sheet (1-based).
int ItemSheets(const ddef* row, int (&sheet)[DialogItems], int* sheetCount);

// Radio buttons at fixed item numbers: per group its buttons first..last, the title is last + 1.
struct RadioGroupLayout {
    int item; // the option item (1-based) holding the choice
    int first, last;
};
struct RadioLayout {
    int tool;
    int groups;
    RadioGroupLayout group[2];
    const char* messages[3]; // when the table's count of groups, item of group 1 or of group 2 differ
};
// The tool's layout, or null for a tool without radio buttons.
const RadioLayout* RadioLayoutOf(int tool);
