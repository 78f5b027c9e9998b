// The options dialog's kernel: the runtime of the dialog (filling and reading its controls, the
// dependencies between items, units, tab sheets, radio groups, the list, the timer and the
// buttons) and the saved option string.
#include "showoptionsdialog.h"
#include "tmisckernelmacbase.h"
#include "tmisckernelmac.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <syslog.h>
#include <string>
#include <vector>

#include "actionoptions.h"
#include "commandglobals.h"
#include "dialoglayout.h"
#include "fielddeps.h"
#include "hostfilechanged.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "listbox.h"
#include "macabout.h"
#include "commandqueue.h"
#include "dialogresource.h"
#include "dialogrunstate.h"
#include "mvmsgs.h"
#include "mvwindowtitle.h"
#include "optionstring.h"
#include "suiteglobals.h"
#include "textconversion.h"
#include "textencoding.h"
#include "tooltables.h"

namespace {

constexpr int kListControl = 174;
constexpr int kTimerId = 1;
constexpr int kTimerMilliseconds = 250;
constexpr int kBrowseButton1 = 201, kBrowseButton2 = 202;
constexpr int kExtraButton3 = 176, kExtraButton2 = 177;
constexpr int kSelectTextExpression = 70, kEnclosures = 73, kNewSpacing = 20, kAddCueNotes = 24;
constexpr int kMaxPath = 1024; // a chosen file's path as the dialog takes it

// The measurement units: EVPU per unit and the names by language.
struct TUnit {
    double evpu;
    // Indexed by Lang(): the first name for 0, the second for 1.
    const wchar_t* name[2];
};
// The row for a unit kind is kind - 1. The factors agree with one another: 288 EVPU to the inch
// gives 288 / 72 = 4 for a point and 288 / 2.54, about 113.38, for a centimetre.
constexpr TUnit kUnits[6] = {{1, {L"EVPUs", L"EVPU"}}, {288, {L"Inches", L"Zoll"}}, {113.38, {L"cm", L"cm"}},
                             {4, {L"Pt", L"Punkt"}},   {48, {L"Picas", L"Pica"}},   {24, {L"Spc", L"ZwiR."}}};

// The result indexes two-column tables, so a language other than 1 falls back to column 0.
int Lang() {
    return language == 1 ? 1 : 0;
}

// Unit kinds run from 1 to 6. Anything else counts as 1, plain EVPU, which keeps kUnits[Unit(kind)
// - 1] inside the table.
int Unit(int kind) {
    return kind >= 1 && kind <= 6 ? kind : 1;
}

void SetText(OpaqueCocoaWindow* window, int item, const eu16string& text) {
    FX_SetDlgString_UTF16(window, int16_t(item), text.c_str(), FX_VERSION);
}

// The whole text of an item, however long.
AnsiString FullText(OpaqueCocoaWindow* window, int item) {
    // The buffer grows fourfold until the text leaves at least one byte to spare, because a text
    // that fills it may have been cut. With 256 bytes a text of 254 is accepted, while one of 255
    // is read again with 1024. Once the size has passed 2^24 the text is taken as it is.
    for (size_t size = 256;; size *= 4) {
        std::string buffer(size, '\0');
        if (!FX_GetDlgString(window, int16_t(item), buffer.data(), int32_t(size), FX_VERSION))
            return AnsiString();
        const size_t n = buffer.find('\0');
        if (n + 1 < size || size > (size_t(1) << 24)) return AnsiString(buffer.substr(0, n));
    }
}

// A number as "%lf" reads it: leading blanks, then the longest number; 0 when none.
double ReadNumber(const AnsiString& text) {
    const std::string t = text.std_str();
    size_t i = t.find_first_not_of(" \t\r\n");
    if (i == std::string::npos) return 0;
    if (t[i] == '+') ++i;
    double v = 0;
    const auto r = std::from_chars(t.data() + i, t.data() + t.size(), v);
    return r.ec == std::errc() && std::isfinite(v) ? v : 0;
}

// The bounds are tested before the cast because converting a double outside the int32_t range is
// undefined. What remains is cut toward zero, so callers that want rounding must round first.
int32_t Clamp(double v, int32_t low, int32_t high) {
    if (!(v >= double(low))) return low; // also NaN
    if (v > double(high)) return high;
    return int32_t(v);
}

// std::to_chars writes a decimal point in any locale, which is what ReadNumber expects when the
// field is read back.
std::string Fixed(double v, int decimals) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("0");
}

eu16string UnitName(int kind) {
    return eu16string(kUnits[Unit(kind) - 1].name[Lang()]);
}

// A file name's bytes (UTF-8) as the text its field shows; empty when they are no UTF-8 (a name
// saved in the 8-bit encoding, which its field shows as such).
eu16string FileNameText(const AnsiString& name) {
    return eu16string(reinterpret_cast<const unsigned char*>(name.c_str()));
}

eu16string NoAmpersand(const char32_t* label) {
    return clean(eu16string(reinterpret_cast<const wchar_t*>(label)), false);
}

} // namespace

TMiscKernelMacBase::TMiscKernelMacBase() = default;

// Stores what data holds, not what the controls show, so ReadData must run first if the user's
// latest entries are to be kept. The window position and the current page go into the same string.
void TMiscKernelMacBase::SaveOptions(OpaqueCocoaWindow* dialog) {
    SaveOptionsString(tool, optionsVariant, data, GetWindowPositionString(dialog), page);
}

// Items count from 1 while the Dialog row counts from 0. The tests on tool and k must stay ahead
// of the table access.
bool TMiscKernelMacBase::IsRadioItem(int k) const {
    return IsTool(tool) && k >= 1 && k <= DialogItems && IsRadioKind(Dialog[tool][k - 1].min);
}

bool TMiscKernelMacBase::IsCheckItem(int k) const {
    return IsTool(tool) && k >= 1 && k <= DialogItems && !IsRadioItem(k) &&
           !IsListKind(Dialog[tool][k - 1].min) && CountsAsCheck(Dialog[tool][k - 1]);
}

// The result g also indexes radioFirst, radioLast, radioTab and radioChoice. It is -1 for an item
// that heads no group.
int TMiscKernelMacBase::RadioGroupOf(int k) const {
    for (size_t g = 0; g < radioItem.size(); ++g)
        if (radioItem[g] == k) return int(g);
    return -1;
}

// Buttons and timer

void TMiscKernelMacBase::InitButtons() {
    if (!window) return;
    // A modeless dialog takes its tool's own label for the Go button; a modal one, or a tool
    // without a label, gets the general word.
    const char32_t* go = modeless && IsTool(tool) ? GoLabel[size_t(Lang())][size_t(tool)] : nullptr;
    SetText(window, 1, go ? NoAmpersand(go) : eu16string(Lang() == 1 ? L"Start" : L"Go"));
    // Both buttons are enabled again here because the spacing tool's second step in
    // WM_Command_GoButton disables them.
    FX_EnableDlgItem(window, 1, 1, FX_VERSION);
    FX_EnableDlgItem(window, 2, 1, FX_VERSION);
}

void TMiscKernelMacBase::StartTimer() {
    if (timerStarted || !window) return;
    // The flag stays false when the timer could not be set, so a later call may try again.
    timerStarted = FX_SetTimer(window, kTimerId, kTimerMilliseconds, FX_VERSION) != 0;
}

// Writes the German texts without looking at the language, so that decision is the caller's. With
// doneOnly just button 2 is renamed.
void TMiscKernelMacBase::Translate(OpaqueCocoaWindow* dialog, bool doneOnly) {
    if (doneOnly) {
        SetText(dialog, 2, eu16string(L"Fertig"));
        return;
    }
    SetText(dialog, 1, eu16string(L"Start"));
    SetText(dialog, 2, eu16string(L"Abbruch"));
    SetText(dialog, 3, eu16string(L"Standard"));
    SetText(dialog, 4, eu16string(L"Mehr..."));
    SetText(dialog, 5, clean(eu16string(L"Ü&ber..."), false));
}

// Tab sheets

void TMiscKernelMacBase::SelectTabsheet(int sheet, eu16string label) {
    // Sheets count from 1 here and from 0 in the tab view. An empty label means the tab keeps its
    // text, and then a sheet already in front is not selected again.
    if (tabView) {
        if (MacTabView_Selected(tabView, FX_VERSION) != sheet - 1 || !label.empty())
            MacTabView_Select(tabView, sheet - 1, FX_VERSION);
        if (!label.empty())
            MacTabView_SetLabel(tabView, MacTabView_Selected(tabView, FX_VERSION), label.c_str(), FX_VERSION);
    }
    // Set even without a tab view. Code that walks through the sheets therefore overwrites page
    // and has to remember and restore it, as Defaults and ReadData do.
    page = sheet;
}

int TMiscKernelMacBase::GetActiveTabSheet() {
    // Without a tab view page is the sole record of the sheet.
    if (!tabView) return page;
    return MacTabView_Selected(tabView, FX_VERSION) + 1;
}

// Brings the sheet in page to the front, so callers put the remembered number into page first.
void TMiscKernelMacBase::RestoreActiveTabSheet() {
    if (!tabView) {
        syslog(LOG_DEBUG, "RestoreActiveTabSheet (no tab sheet): %d", page);
        return;
    }
    if (!MacTabView_Select(tabView, page - 1, FX_VERSION))
        syslog(LOG_DEBUG, "RestoreActiveTabSheet (not a tab control)");
}

// Filling and reading

void TMiscKernelMacBase::FillField(int k, bool refill) {
    // Shows data[k - 1] in the control of item k. The control numbers follow from k: 3k + 4 is the
    // label, 3k + 5 the edit field and 3k + 6 the check box, so item 1 uses 7, 8 and 9.
    if (!window || !IsTool(tool) || k < 1 || k > DialogItems) return;
    const ddef& d = Dialog[tool][k - 1];
    const TData& v = data[k - 1];
    // Moves the front sheet and page to the item's sheet, with tab 0 treated as sheet 1. The
    // caller has to bring the user's sheet back.
    SelectTabsheet(itemTab[k - 1] > 0 ? itemTab[k - 1] : 1, eu16string());
    if (itemControl[k - 1] == 0) return; // a list or radio item has no control of its own
    if (IsCheckItem(k)) {
        FX_SetDlgItemVal(window, int16_t(3 * k + 6), 0, v.val != 0, FX_VERSION);
        // checked mirrors the box, so that CBvisual can judge an item whose sheet is not in front.
        checked[k - 1] = v.val != 0;
    } else if (d.isText && HoldsFileName(tool, k - 1) && !FileNameText(v.str).empty()) {
        SetText(window, 3 * k + 5, FileNameText(v.str)); // shown as the name it is
    } else if (d.isText) {
        // On a refill this one field is shown empty although data still holds its text. The next
        // ReadData takes over whatever the field holds then.
        const bool blank = tool == kAddCueNotes && k == 9 && refill;
        FX_SetDlgString(window, int16_t(3 * k + 5), blank ? "" : v.str.c_str(), FX_VERSION);
    } else if (d.editKind == editEVPU && Unit(unitKind) > 1) {
        const int unit = Unit(unitKind);
        // Data stays in EVPU and only the display is converted: 144 EVPU show as 0.500 inches. An
        // EVPU is a quarter point, so two decimals are exact for points. For the other units three
        // decimals are fine enough that the rounding in ReadData returns the same whole EVPU.
        const std::string t = Fixed(v.val / kUnits[unit - 1].evpu, unit == 4 ? 2 : 3);
        FX_SetDlgString(window, int16_t(3 * k + 5), t.c_str(), FX_VERSION);
    } else {
        FX_SetDlgString(window, int16_t(3 * k + 5), std::to_string(v.val).c_str(), FX_VERSION);
    }
}

// Shows the current contents of data in the controls. It sets no default values itself;
// WM_Command_DefaultsButton calls DataDefaults before it for that.
void TMiscKernelMacBase::Defaults(OpaqueCocoaWindow* dialog, bool refill, bool enableAll) {
    window = dialog;
    // FillField and UpdateRadioButtons change sheets, so the user's sheet is noted here and
    // restored at the end.
    const int remembered = GetActiveTabSheet();
    for (int k = 1; k <= itemCount && ItemExists(Dialog[tool], k - 1); ++k) {
        // Radio items have no single control to fill; their groups are handled together below.
        if (IsRadioItem(k)) continue;
        if (enableAll) itemEnabled[k - 1] = 1;
        FillField(k, refill);
    }
    if (!radioItem.empty()) {
        radioChoice.assign(radioItem.size(), 0);
        for (size_t g = 0; g < radioItem.size(); ++g) {
            const int k = radioItem[g];
            // The choice is the button's offset within its group, counted from 0. An item counts
            // as checked when a button after the first is chosen.
            radioChoice[g] = ShownRadioChoice(Dialog[tool][k - 1], data[k - 1].val);
            checked[k - 1] = radioChoice[g] > 0;
        }
        UpdateRadioButtons();
    }
    page = remembered;
    RestoreActiveTabSheet();
}

// The reverse of Defaults: takes the controls into data, converted and limited to each item's
// range. It visits the sheets in turn and returns to the one the user had in front.
void TMiscKernelMacBase::ReadData(OpaqueCocoaWindow* dialog) {
    window = dialog;
    const int remembered = GetActiveTabSheet();
    for (int k = 1; k <= itemCount && ItemExists(Dialog[tool], k - 1); ++k) {
        const ddef& d = Dialog[tool][k - 1];
        // Radio values come from radioChoice after the loop and the list's rows from the list
        // control, so neither is read here.
        if (IsRadioItem(k) || k == listItem || itemControl[k - 1] == 0) continue;
        SelectTabsheet(itemTab[k - 1] > 0 ? itemTab[k - 1] : 1, eu16string());
        const int16_t control = int16_t(itemControl[k - 1]);
        const bool disabled = !itemEnabled[k - 1];
        // A disabled field is enabled for the reading and disabled again afterwards, so its value
        // is still taken and its state is unchanged.
        if (disabled) FX_EnableDlgItem(window, control, 1, FX_VERSION);
        TData& v = data[k - 1];
        if (IsCheckItem(k)) {
            // A disabled or missing check box isn't asked; the last known state in checked stands
            // for it.
            if (itemCreated[k - 1] && itemEnabled[k - 1])
                checked[k - 1] = FX_GetDlgItemVal(window, control, 0, FX_VERSION) != 0;
            v.val = checked[k - 1];
        } else if (d.isText) {
            v.str = FullText(window, control);
            // The field gives its text in the 8-bit encoding; a file name is held in UTF-8.
            if (HoldsFileName(tool, k - 1)) v.str = AnsiString(Utf8FromSystemText(v.str.std_str()));
            if (d.min == kindPitchName || d.editKind == editPitchName) {
                // A pitch field keeps its text in str and also gets the note number in val, worked
                // out from at most the first 20 bytes.
                const std::string name = v.str.std_str().substr(0, 20);
                v.val = int16_t(FX_StringToMidiNote(name.c_str(), FX_VERSION));
            }
        } else {
            const double typed = ReadNumber(FullText(window, control));
            // Lengths are converted back to EVPU and rounded: 2.54 cm * 113.38 = 287.985 becomes
            // 288. Other numbers lose their fraction, so 3.9 becomes 3.
            const int unit = Unit(unitKind);
            const double value = d.editKind == editEVPU && unit > 1
                                     ? std::round(typed * kUnits[unit - 1].evpu)
                                     : std::trunc(typed);
            // d.min and d.max apply to the converted value, so for lengths they are limits in
            // EVPU. An empty field reads as 0 and is then raised to d.min if that is greater.
            v.val = Clamp(value, d.min, d.max);
        }
        if (disabled) FX_EnableDlgItem(window, control, 0, FX_VERSION);
    }
    for (size_t g = 0; g < radioItem.size() && g < radioChoice.size(); ++g)
        data[radioItem[g] - 1].val = radioChoice[g];
    if (listItem != 0) {
        SelectTabsheet(1, eu16string());
        const int rows = GetListItemCount(window, kListControl);
        // selection is rebuilt with one entry per row of the list, 1 for a selected row and 0
        // otherwise.
        selection.assign(size_t(rows), 0);
        for (int r = 0; r < rows; ++r)
            selection[size_t(r)] = IsListItemSelected(window, kListControl, r) ? 1 : 0;
    }
    page = remembered;
    RestoreActiveTabSheet();
}

// Dependencies

bool TMiscKernelMacBase::CBvisual(int k) {
    // Tells whether item k counts as on for the items that depend on it. A disabled item counts as
    // off whatever its box shows, which is how disabling travels down a chain.
    if (k < 1 || k > DialogItems || !itemEnabled[k - 1]) return false;
    bool on = false;
    // Only items on the front sheet, or on no sheet, are asked through their control; for the
    // others the state kept in checked decides.
    if (itemTab[k - 1] == GetActiveTabSheet() || itemTab[k - 1] == 0) {
        if (IsCheckItem(k)) {
            on = itemCreated[k - 1] && itemEnabled[k - 1] && window
                     ? FX_GetDlgItemVal(window, int16_t(3 * k + 6), 0, FX_VERSION) != 0
                     : checked[k - 1];
        } else if (const int g = RadioGroupOf(k); g >= 0) {
            // The first button of a group, choice 0, means off.
            on = size_t(g) < radioChoice.size() && radioChoice[size_t(g)] > 0;
        }
    } else {
        on = checked[k - 1];
    }
    if (on && IsTool(tool) && SpecialFieldDep[size_t(tool)] && IsCheckItem(k)) {
        // A criterion counts only while at least two of them are chosen.
        int chosen = 0;
        // Counts the items that hang on one check box alone and have it checked. If items 2 and 4
        // depend on boxes 1 and 3, both boxes count as on when both are checked; with box 1 alone
        // the count is 1 and item 2 is disabled.
        for (int i = 1; i <= itemCount && ItemExists(Dialog[tool], i - 1); ++i) {
            const int pair = FieldDeps(tool, i - 1);
            const int p1 = fdep1(pair), p2 = fdep2(pair);
            if (p2 == 0 && p1 > 0 && p1 <= DialogItems && IsCheckItem(p1) && checked[p1 - 1]) ++chosen;
        }
        on = chosen >= 2;
    }
    return on;
}

// Re-evaluates the items that depend on item k, then those that depend on any item whose state
// changed. checked and radioChoice must already be up to date, since CBvisual relies on them.
void TMiscKernelMacBase::CheckVisibilities(int k) {
    // Items are 1 to 30 and a change only ever travels down a chain; the bound stops a table whose
    // codes loop.
    std::vector<int> pending{k};
    for (int guard = 0; !pending.empty() && guard < 30 * DialogItems; ++guard) {
        const int changed = pending.back();
        pending.pop_back();
        for (int i = 1; i <= itemCount && ItemExists(Dialog[tool], i - 1); ++i) {
            // The pair holds up to two conditions. A positive code wants that item on, a negative
            // one wants it off, and 0 is no condition.
            const int pair = FieldDeps(tool, i - 1);
            const int p1 = fdep1(pair), p2 = fdep2(pair);
            if (pair == 0 || (std::abs(p1) != changed && std::abs(p2) != changed)) continue;
            bool enabled = true;
            // Both conditions must hold: codes 3 and -5 enable the item while item 3 is on and
            // item 5 is off. As a disabled item counts as off, it satisfies a negative code.
            for (int p : {p1, p2})
                if (p != 0 && CBvisual(std::abs(p)) != (p > 0)) enabled = false;
            // An item whose state stays the same is not queued, which is what normally ends the
            // loop.
            if (enabled == bool(itemEnabled[i - 1])) continue;
            // Stored before the item is queued, because CBvisual reads this flag when the item's
            // own dependents are judged.
            itemEnabled[i - 1] = enabled;
            if (window) {
                if (itemControl[i - 1])
                    FX_EnableDlgItem(window, int16_t(itemControl[i - 1]), enabled, FX_VERSION);
                if (UseStaticLabels) FX_EnableDlgItem(window, int16_t(3 * i + 4), enabled, FX_VERSION);
                // The sheet the user has in front now, which a click on a tab does not report.
                const bool unitShown =
                    Dialog[tool][i - 1].editKind == editEVPU && itemTab[i - 1] == GetActiveTabSheet();
                if (enabled) {
                    if (unitShown) {
                        // Each length item has two unit buttons, 96 + i for the enabled state and
                        // 126 + i for the disabled one, and one of them is shown in place of the
                        // other.
                        FX_ShowHideDlgItem(window, int16_t(96 + i), 1, FX_VERSION);
                        FX_ShowHideDlgItem(window, int16_t(126 + i), 0, FX_VERSION);
                    }
                    if (IsCheckItem(i))
                        FX_SetDlgItemVal(window, int16_t(3 * i + 6), 0, checked[i - 1], FX_VERSION);
                } else if (unitShown && HostYear >= 2002) {
                    FX_ShowHideDlgItem(window, int16_t(96 + i), 0, FX_VERSION);
                    FX_ShowHideDlgItem(window, int16_t(126 + i), 1, FX_VERSION);
                    FX_EnableDlgItem(window, int16_t(126 + i), 0, FX_VERSION);
                }
                if (const int g = RadioGroupOf(i); g >= 0 && size_t(g) < radioFirst.size())
                    for (int b = radioFirst[size_t(g)]; b <= radioLast[size_t(g)] + 1; ++b)
                        FX_EnableDlgItem(window, int16_t(b), enabled, FX_VERSION);
            }
            // The item's new state can change what its own dependents see, so they are looked at
            // next.
            pending.push_back(i);
        }
    }
}

// Radio groups

void TMiscKernelMacBase::UpdateRadioButtons() {
    if (!window) return;
    for (size_t g = 0; g < radioFirst.size() && g < radioChoice.size(); ++g) {
        // Selecting the sheet also changes page; Defaults restores both after its call.
        SelectTabsheet(g < radioTab.size() && radioTab[g] > 0 ? radioTab[g] : 1, eu16string());
        for (int b = radioFirst[g]; b <= radioLast[g]; ++b) {
            // A button is on when its offset from the group's first equals the choice: with a
            // first button of 178 and choice 2, button 180 is on and the others are off. In a
            // Cocoa dialog only buttons that differ are written.
            const int on = b - radioFirst[g] == radioChoice[g];
            if (!cocoaDialog || FX_GetDlgItemVal(window, int16_t(b), 0, FX_VERSION) != on)
                FX_SetDlgItemVal(window, int16_t(b), 0, on, FX_VERSION);
        }
    }
}

// Units

void TMiscKernelMacBase::ShowUnits() {
    if (!hasEVPUItems || !window) return;
    const eu16string name = UnitName(unitKind);
    for (int k = 1; k <= itemCount && ItemExists(Dialog[tool], k - 1); ++k)
        if (Dialog[tool][k - 1].editKind == editEVPU) {
            // Every sheet's buttons, so a sheet shown later names the unit too.
            SetText(window, 96 + k, name);
            SetText(window, 126 + k, name);
        }
}

// Steps to the next unit, from 6 back to 1, and keeps the lengths the same. The fields have to be
// read in the old unit before unitKind changes, because FillField converts by unitKind: 0.5 inches
// becomes 144 EVPU and then shows as 1.270 cm.
void TMiscKernelMacBase::SwitchUnit() {
    if (!window) return;
    const int old = Unit(unitKind);
    const int next = old == 6 ? 1 : old + 1;
    for (int k = 1; k <= itemCount && ItemExists(Dialog[tool], k - 1); ++k) {
        const ddef& d = Dialog[tool][k - 1];
        if (d.editKind != editEVPU || itemControl[k - 1] == 0) continue;
        const double typed = ReadNumber(FullText(window, 3 * k + 5));
        // Limited here only to the int32_t range; the item's own limits are applied when ReadData
        // runs.
        data[k - 1].val = Clamp(std::round(typed * kUnits[old - 1].evpu), INT32_MIN, INT32_MAX);
    }
    unitKind = next;
    for (int k = 1; k <= itemCount && ItemExists(Dialog[tool], k - 1); ++k)
        if (Dialog[tool][k - 1].editKind == editEVPU && itemControl[k - 1] != 0) {
            // FillField brings the item's sheet to the front, so the sheet is noted and restored
            // around each call.
            const int shown = GetActiveTabSheet();
            FillField(k, false);
            page = shown;
            RestoreActiveTabSheet();
        }
    ShowUnits();
}

// Lists

void TMiscKernelMacBase::UpdateListBox(OpaqueCocoaWindow* dialog, bool) {
    // Does nothing for a dialog without a list, or for one whose list is of the measure kind.
    if (listItem == 0 || listKind == kindMeasureList) return;
    window = dialog;
    LoadLists();
    FillSelectionList();
    // Marks the list as fresh, so that a following WM_Activate does not load it again.
    windowActive = true;
}

// The sub-dialog

int TMiscKernelMacBase::SubMask(OpaqueCocoaWindow* parent, bool show) {
    LoadOptions(Dialog[tool], tool, optionsVariant, data, &posX, &posY, nullptr);
    // In the sub-dialog Go reads the controls, and saves them if saveOptions is set, but starts no
    // run.
    runAllowed = false;
    // InMisc counts the open dialogs of a tool, so the same tool's dialog isn't opened a second
    // time from within itself. The options are loaded even when nothing is shown.
    if (show && IsTool(tool) && InMisc[tool] == 0) {
        ++InMisc[tool];
        modeless = false;
        subDialog = true;
        cocoaDialog = DetermineIfCocoaDlg(tool);
        if (!cocoaDialog || !FX_Dialog(int16_t(kDialogResourceBase + tool), &MiscDialogProc, parent, 0x3001,
                                       this, FX_VERSION))
            MissingResource(kDialogResourceBase + tool);
        --InMisc[tool];
    }
    return 1;
}

// Message handlers

bool TMiscKernelMacBase::WM_InitDialog(OpaqueCocoaWindow* dialog) {
    window = dialog;
    // Controls 7 and 10 are the labels of items 1 and 2. The tab view is found as the view two
    // levels above whichever of them exists.
    void* label = FX_GetDlgCntl(dialog, 7, FX_VERSION);
    if (!label) label = FX_GetDlgCntl(dialog, 10, FX_VERSION);
    tabView = nullptr;
    if (label)
        tabView = MacView_Superview(MacView_Superview(label, FX_VERSION), FX_VERSION);
    else
        syslog(LOG_DEBUG, "Cannot get tab view class, first label missing");
    for (int k = 0; k < DialogItems; ++k)
        itemEnabled[k] = 1;
    InitDialog(dialog, false);
    PositionWindow(dialog, posX, posY, 0, 0);
    Defaults(dialog, true, true);
    // Must follow Defaults, which fills checked and radioChoice, the states from which the
    // dependencies are worked out.
    for (int k = 1; k <= itemCount && ItemExists(Dialog[tool], k - 1); ++k)
        if (IsCheckItem(k) || Dialog[tool][k - 1].min == kindRadio2) CheckVisibilities(k);
    if (!cocoaDialog) Border(dialog);
    InitButtons();
    HostFileChanged(documentName);
    return true;
}

bool TMiscKernelMacBase::WM_Command(OpaqueCocoaWindow* dialog, long item) {
    window = dialog;
    if (item < 1) return false;
    if (item == 2) {
        WM_Command_CloseCancelButton(dialog);
        return true;
    }
    if (item == 1 || item == kExtraButton3 || item == kExtraButton2) {
        // The three buttons give the run its parameter: 1 for Go, 3 for button 176 and 2 for
        // button 177.
        WM_Command_GoButton(dialog, item == 1 ? 1 : item == kExtraButton3 ? 3 : 2);
        return true;
    }
    if (item == 3) {
        WM_Command_DefaultsButton(dialog);
        return true;
    }
    if (item == 4) {
        if (IsTool(tool) && SubMasks[size_t(tool)])
            ActionOptions(dialog, SubMasks[size_t(tool)], SubVariants[size_t(tool)], subData[0], true);
        return true;
    }
    if (item == 5) {
        MacAbout(dialog, false);
        return true;
    }
    if (item == kListControl) return true;
    if (item == kBrowseButton1 || item == kBrowseButton2) {
        if (cocoaDialog) WM_Command_Browse(dialog, int(item));
        return cocoaDialog;
    }
    for (size_t g = 0; g < radioFirst.size() && g < radioLast.size(); ++g)
        if (item >= radioFirst[g] && item <= radioLast[g]) {
            // Makes room for a choice per group, in case a click arrives before Defaults has
            // filled the vector.
            if (radioChoice.size() < radioItem.size()) radioChoice.resize(radioItem.size(), 0);
            if (g >= radioChoice.size()) return true;
            radioChoice[g] = int(item) - radioFirst[g];
            UpdateRadioButtons();
            const int k = radioItem[g];
            // Updated before CheckVisibilities, so the dependent items are judged by the new
            // choice.
            checked[k - 1] = radioChoice[g] > 0;
            CheckVisibilities(k);
            return true;
        }
    // Covers both rows of unit buttons for 30 items, 97 to 126 and 127 to 156. A click on one
    // changes the unit of the whole dialog.
    if (item >= 97 && item <= 156) {
        SwitchUnit();
        return true;
    }
    // Picks out the check boxes, numbered 3k + 6: control 9 is item 1 and control 96 is item 30.
    // Control 6 passes this test too but gives k = 0 and is turned away below.
    if (item >= 6 && item <= 96 && (item - 4) % 3 == 2) {
        const int k = int(item - 6) / 3;
        if (k < 1 || k > itemCount) return false;
        checked[k - 1] = FX_GetDlgItemVal(dialog, int16_t(item), 0, FX_VERSION) != 0;
        if (IsTool(tool) && SpecialFieldDep[size_t(tool)]) {
            // Where criteria count only in pairs, one click can change the standing of the other
            // boxes, so each check item is evaluated again.
            for (int i = 1; i <= itemCount && ItemExists(Dialog[tool], i - 1); ++i)
                if (IsCheckItem(i)) CheckVisibilities(i);
        } else {
            CheckVisibilities(k);
        }
        // The new choices are read into data before the list is loaded again.
        if (tool == kSelectTextExpression && k <= 4) {
            ReadData(dialog);
            UpdateListBox(dialog, true);
        }
        return true;
    }
    return item >= 178 && item <= 183;
}

void TMiscKernelMacBase::WM_Command_GoButton(OpaqueCocoaWindow* dialog, int param) {
    // A modal dialog closes after Go unless keepOpen objects below; a modeless one stays.
    bool close = !modeless;
    if (param == 3) FX_EnableDlgItem(dialog, 1, 1, FX_VERSION);
    // Reading comes before saving, so the stored options are those the user sees.
    ReadData(dialog);
    if (saveOptions) SaveOptions(dialog);
    if (runAllowed) {
        if (tool != kSelectTextExpression) {
            warnedEM = false;
            if (cocoaDialog) {
                page = 1;
                // The run is given the sheet in front as page, at least 1, also when there is no
                // tab view.
                page = std::max(1, tabView ? MacTabView_Selected(tabView, FX_VERSION) + 1 : 1);
            }
            try {
                // An exception from the run is reported and ends here, so the steps below still
                // bring the dialog back to a usable state.
                if (OptionsDialogRunner.engine)
                    OptionsDialogRunner.engine(static_cast<TMiscKernelMac*>(this), tool, variant, param, true,
                                               true);
            } catch (...) {
                ShowGeneralErrorWide();
            }
            if (tool == kEnclosures) UpdateListBox(dialog, true);
        } else {
            // Refreshing and re-sorting the list is all this tool's Go does: a run that succeeded
            // and changed nothing.
            ++DialogRuns.started;
            ++DialogRuns.succeeded;
            UpdateListBox(dialog, true);
        }
        if (tool == kNewSpacing) {
            // While the second spacing step is pending both buttons are disabled; when it is not,
            // InitButtons gives them their label and state back.
            if (spacingStep2) {
                SetText(dialog, 1, eu16string(Lang() == 1 ? L"Ausrichten" : L"Spacing"));
                FX_EnableDlgItem(dialog, 1, 0, FX_VERSION);
                FX_EnableDlgItem(dialog, 2, 0, FX_VERSION);
            } else {
                InitButtons();
            }
        }
    }
    // A modeless dialog stays in front of the music its run changed.
    if (modeless) FX_RedrawMusic(PSelRegion, FX_VERSION);
    // The running job or the queued commands still need the dialog (its kernel, its title).
    if (OptionsDialogRunner.keepOpen && OptionsDialogRunner.keepOpen()) close = false;
    if (close) {
        FX_EndDialog(dialog, FX_VERSION);
        return;
    }
    // After a run button 2 no longer cancels anything, so it now offers to close the dialog.
    SetText(dialog, 2, Lang() == 1 ? eu16string(L"Fertig") : clean(eu16string(L"&Close"), false));
    // The run may have changed data, so the controls are filled again. With both flags false no
    // field is blanked and disabled items stay disabled.
    Defaults(dialog, false, false);
    if (saveOptions) SaveOptions(dialog);
}

void TMiscKernelMacBase::WM_Command_CloseCancelButton(OpaqueCocoaWindow* dialog) {
    // If another dialog is waiting for its OK, this button answers that one and leaves the current
    // dialog open.
    if (NextOkDialogHandle) {
        OpaqueCocoaWindow* waiting = NextOkDialogHandle;
        // Cleared before the call, so a further click during it does not answer the same dialog
        // twice.
        NextOkDialogHandle = nullptr;
        MiscDialogProc(waiting, 273, 1, 0, NextOkDialogData);
        return;
    }
    FX_EndDialog(dialog, FX_VERSION);
}

// Puts the default values into data and then into the controls. Nothing is stored here; that
// happens when Go is pressed.
void TMiscKernelMacBase::WM_Command_DefaultsButton(OpaqueCocoaWindow* dialog) {
    DataDefaults(Dialog[tool], tool, optionsVariant, data);
    Defaults(dialog, true, false);
    // The defaults may have switched check boxes, so the dependent items are enabled or disabled
    // anew.
    for (int k = 1; k <= itemCount && ItemExists(Dialog[tool], k - 1); ++k)
        if (IsCheckItem(k)) CheckVisibilities(k);
    InitDialog(dialog, true);
}

void TMiscKernelMacBase::WM_Command_Browse(OpaqueCocoaWindow* dialog, int button) {
    const int k = button == kBrowseButton1 ? browseItem1 : browseItem2;
    char path[kMaxPath + 1] = {};
    const int32_t length = FX_SelectFileToOpen(dialog, path, sizeof path, 3, FX_VERSION);
    // Without a chosen file the field keeps its text.
    if (length <= 0) return;
    if (length > kMaxPath) {
        // Cutting it would name another file.
        _AlertMessage(
            dialog, AnsiString(eu16string(L"The path of the chosen file is too long; it was not taken.")),
            AnsiString(eu16string(L"Der Pfad der gewählten Datei ist zu lang; er wurde nicht übernommen.")),
            0, 0);
        return;
    }
    // The button may have no item assigned to it, and then the choice is dropped.
    if (k < 1 || k > DialogItems) return;
    SelectTabsheet(itemTab[k - 1] > 0 ? itemTab[k - 1] : 1, eu16string());
    // Only the field changes here; data receives the path at the next ReadData.
    SetText(dialog, 3 * k + 5, eu16string(reinterpret_cast<const unsigned char*>(path)));
}

void TMiscKernelMacBase::WM_Timer(OpaqueCocoaWindow* dialog) {
    window = dialog;
    // The flag is cleared before the work, so one request leads to one pass over the check items.
    if (refreshPending) {
        refreshPending = false;
        for (int k = 1; k <= itemCount && ItemExists(Dialog[tool], k - 1); ++k)
            if (IsCheckItem(k)) CheckVisibilities(k);
    }
    // The timer is stopped at its first tick, which makes it a single delayed call.
    FX_KillTimer(dialog, kTimerId, FX_VERSION);
}

// Refreshes the list when the user returns to the dialog and the document or its lists have
// changed meanwhile.
void TMiscKernelMacBase::WM_Activate(OpaqueCocoaWindow* dialog, bool active) {
    window = dialog;
    if (!active) {
        windowActive = false;
        return;
    }
    // Only the change from inactive to active counts, and only after lists have been loaded; a
    // repeated activation does no work.
    if (!windowActive && listItem != 0 && (instruments || groups)) {
        // The tests stop at the first change found, which is enough because UpdateListBox loads
        // the lists anew. The groups are checked against the instruments, so both must exist for
        // that test.
        if (HostFileChanged(documentName) || (instruments && instruments->CheckUpdate(-1)) ||
            (groups && instruments && groups->CheckUpdate(*instruments)))
            UpdateListBox(dialog, true);
        Border(dialog);
    }
    windowActive = true;
}
