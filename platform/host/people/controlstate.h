// What a headless dialog item holds: its text, value and flags, the frame of its control, and,
// for a list view, its rows and their selection.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::windows {

// The class a control reports; a list view reports "FXList".
inline constexpr const char* kButtonClass = "NSButton";
inline constexpr const char* kListClass = "FXList";

// What a control is to the person using it: how a script reaches it and how it is printed.
enum class Role { Button, Check, Radio, Label, Edit, List, Text, Stepper, Scroll };

struct ControlState {
    std::string className = kButtonClass;
    Role role = Role::Button;
    int sheet = -1;   // the tab sheet (from 0) it sits on; -1: on no sheet
    int labelFor = 0; // a label: the item it names
    int group = 0;    // a radio button: the item titling its group
    std::u16string text;
    int value = 0;
    bool enabled = true, shown = true;
    double x = 0, y = 0, w = 80, h = 22; // frame in the window
    // List view: a row without text is an entry that is no string.
    std::vector<std::optional<std::u16string>> rows;
    std::vector<bool> selected; // one flag per row
    int lastSelected = -1;      // the row selected last
    int scrolledTo = -1;        // the row last scrolled into view
    int reloads = 0;
};

// A zero-terminated UTF-16 text handed over by the suite (null reads as empty).
inline std::u16string UnitsText(const uint16_t* text) {
    std::u16string t;
    for (const uint16_t* p = text; p && *p; ++p)
        t += char16_t(*p);
    return t;
}

} // namespace host::windows
