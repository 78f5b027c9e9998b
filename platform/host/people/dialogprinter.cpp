// A dialog printed as the user would see it.
#include "people/dialogs.h"

#include "texts/macroman.h"

namespace host::dialogs {
namespace {

// Prints a dialog as plain text: a heading, then the items on no tab sheet, then a heading and the
// items for each tab. PrintDialog walks the controls and picks the section; Line turns one
// control's state into text. Hidden and disabled items are printed too, marked as such, and
// nothing in the dialog is changed.
std::string Quoted(const std::u16string& t) {
    return "\"" + Utf8FromUtf16(t) + "\"";
}

std::string Line(int item, const windows::ControlState& s) {
    using windows::Role;
    std::string out = "  " + std::to_string(item) + " " + RoleName(s.role);
    switch (s.role) {
    case Role::Check:
        out += s.value ? " [x]" : " [ ]";
        if (!s.text.empty()) out += " " + Quoted(s.text);
        break;
    case Role::Radio:
        out += s.value ? " (o)" : " ( )";
        out += " " + Quoted(s.text);
        break;
    case Role::List:
        out += " " + std::to_string(s.rows.size()) + " row(s)";
        break;
    case Role::Stepper:
    case Role::Scroll:
        out += " " + std::to_string(s.value);
        break;
    default:
        out += " " + Quoted(s.text);
        break;
    }
    if (s.labelFor) out += " for " + std::to_string(s.labelFor);
    if (!s.enabled) out += " disabled";
    if (!s.shown) out += " hidden";
    out += "\n";
    if (s.role == Role::List)
        for (size_t r = 0; r < s.rows.size(); ++r) {
            // The flags are looked up with a bound, so a row without a flag of its own prints as
            // not selected.
            const bool on = r < s.selected.size() && s.selected[r];
            out += std::string("      ") + (on ? "[x] " : "[ ] ") + std::to_string(r + 1) + " " +
                   (s.rows[r] ? Quoted(*s.rows[r]) : std::string("(no text)")) + "\n";
        }
    return out;
}

} // namespace

std::string PrintDialog(OpaqueCocoaWindow* dialog) {
    if (!windows::IsDialog(dialog)) return {};
    std::string out = "dialog " + std::to_string(ResourceOf(dialog));
    if (const windows::PlatformWindow* w = windows::PlatformOf(dialog)) out += " " + Quoted(w->title);
    out += "\n";
    const windows::TabView* tabs = dialog->tabs.get();
    // An item whose sheet number has no matching sheet is printed here, or it would appear
    // nowhere: with two sheets, sheet 5 lands in this section.
    for (auto& [item, c] : dialog->controls)
        if (c->state.sheet < 0 || !tabs || size_t(c->state.sheet) >= tabs->sheets.size())
            out += Line(item, c->state);
    if (!tabs) return out;
    for (size_t sheet = 0; sheet < tabs->labels.size(); ++sheet) {
        // Sheets are stored from 0 and printed from 1, as the script's tab steps count them.
        out += "tab " + std::to_string(sheet + 1) + " " + Quoted(tabs->labels[sheet]) +
               (int(sheet) == tabs->selected ? " (shown)" : "") + "\n";
        for (auto& [item, c] : dialog->controls)
            if (c->state.sheet == int(sheet)) out += Line(item, c->state);
    }
    return out;
}

} // namespace host::dialogs
