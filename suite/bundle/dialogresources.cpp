// Writes the dialog resources of the plug-in's bundle, one file per dialog, from the suite's
// option tables: every tool's options dialog (10000 + tool), the About box (20298), the
// information window (21018), the Harmonics dialog (20129), the Fine-Tune Slurs dialog (21017) and the
// Staff List Manager (21100).
// Run by the build: dialogresources FOLDER.
#include <cstdio>
#include <fstream>
#include <string>

#include "dialoglayout.h"
#include "people/dialogresource.h"
#include "suiteglobals.h"
#include "tooltables.h"

namespace {

using host::dialogs::ItemSpec;
using host::dialogs::Resource;
using host::windows::Role;

std::u16string Units(const std::u32string& t) {
    std::u16string out;
    for (char32_t c : t) {
        if (c < 0x10000) {
            out += char16_t(c);
        } else {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

ItemSpec Spec(int item, Role role, int sheet = -1, std::u16string text = {}) {
    ItemSpec s(item, role == Role::List ? "FXList" : "NSButton", std::move(text));
    s.role = role;
    s.sheet = sheet;
    return s;
}

bool HasLineBreak(const char32_t* label) {
    for (const char32_t* p = label; p && *p; ++p)
        if (*p == U'\r' || *p == U'\n') return true;
    return false;
}

// The options dialog of a tool: the buttons, then per item its label and control on its sheet.
Resource ToolDialog(int tool) {
    Resource r;
    const ddef* row = Dialog[tool];
    int sheet[DialogItems] = {};
    int sheets = 1;
    const int count = ItemSheets(row, sheet, &sheets);
    r.items.push_back(Spec(1, Role::Button, -1, u"Go"));
    r.items.push_back(Spec(2, Role::Button, -1, u"Cancel"));
    r.items.push_back(Spec(3, Role::Button, -1, u"Defaults"));
    if (SubMasks[size_t(tool)] != 0) r.items.push_back(Spec(4, Role::Button, -1, u"More..."));
    r.items.push_back(Spec(5, Role::Button, -1, u"About..."));
    const int on = sheets > 1 ? 0 : -1; // without sheets nothing sits on one
    bool info = false;
    for (int k = 1; k <= count; ++k) {
        const ddef& d = row[k - 1];
        const int s = on < 0 ? -1 : sheet[k - 1] - 1;
        info = info || HasLineBreak(d.label[0]);
        if (IsListKind(d.min)) {
            r.items.push_back(Spec(174, Role::List, s));
            continue;
        }
        if (IsRadioKind(d.min)) continue; // its buttons are placed below
        const bool check = CountsAsCheck(d);
        ItemSpec label = Spec(3 * k + 4, Role::Label, s);
        label.labelFor = check ? 3 * k + 6 : 3 * k + 5;
        r.items.push_back(label);
        r.items.push_back(Spec(label.labelFor, check ? Role::Check : Role::Edit, s));
        if (d.editKind == editEVPU) {
            r.items.push_back(Spec(96 + k, Role::Button, s));
            ItemSpec second = Spec(126 + k, Role::Button, s);
            second.hidden = true; // shown in place of the unit button while the item is disabled
            r.items.push_back(second);
        }
        if (d.editKind == editFileBrowse && (k < 10 || k > 10)) {
            ItemSpec browse = Spec(k < 10 ? 201 : 202, Role::Button, s, u"Browse...");
            r.items.push_back(browse);
        }
    }
    if (const RadioLayout* radio = RadioLayoutOf(tool))
        for (int g = 0; g < radio->groups; ++g) {
            const RadioGroupLayout& group = radio->group[g];
            const int s = on < 0 ? -1 : 0;
            for (int b = group.first; b <= group.last; ++b) {
                ItemSpec button = Spec(b, Role::Radio, s);
                button.group = group.last + 1;
                r.items.push_back(button);
            }
            r.items.push_back(Spec(group.last + 1, Role::Label, s));
        }
    if (ExtraButton1[0][size_t(tool)]) r.items.push_back(Spec(176, Role::Button));
    if (ExtraButton2[0][size_t(tool)]) r.items.push_back(Spec(177, Role::Button));
    if (info) r.items.push_back(Spec(200, Role::Text));
    if (sheets > 1) {
        std::u32string name;
        for (int k = 1, current = 0; k <= count; ++k)
            if (sheet[k - 1] != current) {
                current = sheet[k - 1];
                r.tabs.push_back(OpensTabSheet(row[k - 1].label[0], &name, nullptr) ? Units(name) : u"");
            }
    }
    return r;
}

Resource AboutBox() {
    Resource r;
    r.items = {Spec(1, Role::Button, -1, u"OK"),
               Spec(2, Role::Button),
               Spec(3, Role::Text),
               Spec(5, Role::Button, -1, u"Web site"),
               Spec(6, Role::Button, -1, u"Support mail"),
               Spec(7, Role::Button, -1, u"Download")};
    return r;
}

Resource InformationWindow() {
    Resource r;
    r.items = {Spec(1, Role::Button, -1, u"Close"), Spec(3, Role::Text), Spec(4, Role::Text)};
    return r;
}

// The modeless Harmonics dialog: Go, Close and About; the numbers of the notes, the kind's pop-up,
// the check boxes and the texts that explain them.
Resource HarmonicsWindow() {
    Resource r;
    r.items = {Spec(1, Role::Button, -1, u"Go"), Spec(2, Role::Button, -1, u"Close"),
               Spec(20, Role::Button, -1, u"About..."), Spec(6, Role::Edit)};
    for (int item : {3, 4, 5, 16})
        r.items.push_back(Spec(item, Role::Edit));
    for (int item : {10, 13, 14, 17, 19})
        r.items.push_back(Spec(item, Role::Check));
    for (int item : {7, 15, 18})
        r.items.push_back(Spec(item, Role::Text));
    return r;
}

// Fine-Tune Slurs: per situation row eight value fields and its situations text, the seven global
// settings, the ten profiles and the Default button.
Resource FineTuneSlursDialog() {
    Resource r;
    r.items = {Spec(1, Role::Button, -1, u"Go"), Spec(2, Role::Button, -1, u"Close"),
               Spec(216, Role::Button, -1, u"Default")};
    for (int item : {3, 5, 6, 7, 8, 9, 201, 202, 203, 204, 205})
        r.items.push_back(Spec(item, Role::Label));
    constexpr int kRows = 18, kGlobals = 162;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < 9; ++column)
            r.items.push_back(Spec(21 + 9 * row + column, Role::Edit)); // the ninth: the situations text
    for (int i = 0; i < 7; ++i) {
        const bool check = i == 0 || i == 1 || i == 3 || i == 5;
        r.items.push_back(Spec(21 + kGlobals + i, check ? Role::Check : Role::Edit));
    }
    for (int p = 0; p < 10; ++p) {
        const std::string number = std::to_string(p + 1);
        ItemSpec button = Spec(191 + p, Role::Radio, -1, std::u16string(number.begin(), number.end()));
        button.group = 190;
        r.items.push_back(button);
    }
    r.items.push_back(Spec(190, Role::Label, -1, u"Profile"));
    return r;
}

// The Staff List Manager: 20 rows of a position field, a check box and three group texts, the scroll
// bar, the page, system and measure fields with their steppers and labels, and the buttons.
Resource StaffListManagerDialog() {
    Resource r;
    r.items = {Spec(1, Role::Button, -1, u"OK"), Spec(2, Role::Button, -1, u"Cancel")};
    constexpr int kRows = 20;
    for (int row = 0; row < kRows; ++row) {
        r.items.push_back(Spec(3 + row, Role::Edit));
        r.items.push_back(Spec(23 + row, Role::Check));
        for (int column = 0; column < 3; ++column)
            r.items.push_back(Spec(43 + 20 * column + row, Role::Text));
    }
    r.items.push_back(Spec(103, Role::Scroll));
    r.items.push_back(Spec(105, Role::Check, -1, u"relative"));
    const struct {
        int label;
        const char16_t* text;
    } fields[] = {{106, u"Page:"}, {109, u"System:"}, {112, u"Measures:"}};
    for (const auto& f : fields) {
        ItemSpec label = Spec(f.label, Role::Label, -1, f.text);
        label.labelFor = f.label + 1;
        r.items.push_back(label);
        r.items.push_back(Spec(f.label + 1, Role::Edit));
        r.items.push_back(Spec(f.label + 2, Role::Stepper));
    }
    r.items.push_back(Spec(115, Role::Text));
    const char16_t* buttons[] = {u"Revert", u"Reset", u"Copy from...", u"Optim",
                                 u"Scale",  u"to...", u"Show",         u"Find optimization errors",
                                 u"View"};
    for (int i = 0; i < 9; ++i)
        r.items.push_back(Spec(116 + i, Role::Button, -1, buttons[i]));
    return r;
}

bool Write(const std::string& folder, int number, const Resource& r) {
    std::ofstream out(folder + "/" + std::to_string(number) + ".nib", std::ios::binary | std::ios::trunc);
    out << host::dialogs::ResourceText(r);
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: dialogresources FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    language = 0; // the resources carry the English texts; German dialogs are relabelled as they open
    bool ok = Write(folder, 20298, AboutBox()) && Write(folder, 21018, InformationWindow()) &&
              Write(folder, 20129, HarmonicsWindow()) && Write(folder, 21017, FineTuneSlursDialog()) &&
              Write(folder, 21100, StaffListManagerDialog());
    for (int tool = 0; tool < DialogTools; ++tool)
        if (ItemExists(Dialog[tool], 0)) ok = ok && Write(folder, 10000 + tool, ToolDialog(tool));
    if (!ok) std::fprintf(stderr, "dialogresources: cannot write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
