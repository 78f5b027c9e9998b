// Dialog resources as the plug-in's bundle carries them: one text file per resource,
// Contents/Resources/<number>.nib, one statement per line ('#' begins a comment):
//
//     tabs "Notes" "Rests"                   the dialog's tab view and its sheets
//     item 7 label sheet 0 for 8 "Width:"    an item: its role, sheet, the item a label names,
//     item 8 edit sheet 0                    a radio button's group title, and its text
//     item 162 radio group 165 "beginning"
//
// Roles: button, check, radio, label, edit, list, text (static text that names nothing). The words
// hidden and disabled give an item's first state.
#pragma once
#include "people/controlstate.h"

#include <string>
#include <vector>

namespace host::dialogs {

struct ItemSpec {
    ItemSpec(int item, std::string className = windows::kButtonClass, std::u16string text = {})
        : item(item), className(std::move(className)), text(std::move(text)) {}
    int item;
    std::string className;
    std::u16string text;
    windows::Role role = windows::Role::Button;
    int sheet = -1;
    int labelFor = 0;
    int group = 0;
    bool hidden = false, disabled = false;
};

struct Resource {
    std::vector<std::u16string> tabs; // empty: no tab view
    std::vector<ItemSpec> items;
};

// Reads a resource's text; false with the line and the reason in `error`.
bool ParseResource(const std::string& text, Resource& out, std::string& error);
// The text of a resource, as ParseResource reads it.
std::string ResourceText(const Resource& resource);

// The role's word in a resource, and back (false for an unknown word).
const char* RoleName(windows::Role role);
bool RoleFromName(const std::string& name, windows::Role& role);

} // namespace host::dialogs
