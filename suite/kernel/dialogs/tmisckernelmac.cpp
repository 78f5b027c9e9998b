// The menu's dialog kernel: the construction of the options dialog from the tool's row of the
// `Dialog` table (item numbering, tab sheets, radio groups, the list, labels, information text,
// extra buttons, title) and its selection list.
#include "tmisckernelmac.h"

#include <string>

#include "dialoglayout.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "listbox.h"
#include "mvmsgs.h"
#include "mvwindowtitle.h"
#include "namesunicode.h"
#include "suiteglobals.h"
#include "textconversion.h"
#include "toolroutines.h"
#include "tooltables.h"
#include "ttextexpressions.h"

// PrepareVariables sets this anew at each build, so the value here holds only until the first
// dialog.
bool UseStaticLabels = true;

namespace {

constexpr int kListControl = 174;
constexpr int kInfoText = 200;
constexpr int kExtraButton3 = 176, kExtraButton2 = 177;

// Values other than 1 give column 0, so the result can index the two-language tables directly.
int Lang() {
    return language == 1 ? 1 : 0;
}

// The cast relies on wchar_t being 32 bits wide, as it is on macOS. Null gives an empty string.
eu16string Wide(const char32_t* text) {
    return text ? eu16string(reinterpret_cast<const wchar_t*>(text)) : eu16string();
}

eu16string Wide(const std::u32string& text) {
    return Wide(text.c_str());
}

void SetText(OpaqueCocoaWindow* window, int item, const eu16string& text) {
    FX_SetDlgString_UTF16(window, int16_t(item), text.c_str(), FX_VERSION);
}

void Alert(const char* text) {
    FX_AlertMessage(nullptr, 0, 0, text, FX_VERSION);
}

// A copy without '&' into a kernel buffer of 100 characters; null for none.
const char32_t* CopyClean(const char32_t* label, char32_t (&buffer)[100]) {
    if (!label) return nullptr;
    size_t n = 0;
    // n + 1 keeps the last place for the terminating zero, so at most 99 characters are copied.
    // Dropped '&' characters take no room.
    for (const char32_t* p = label; *p && n + 1 < std::size(buffer); ++p)
        if (*p != U'&') buffer[n++] = *p;
    buffer[n] = 0;
    return buffer;
}

} // namespace

// Positions count from 1, so 0 means there is no line break. "ab\ncd" gives 3, both in pos and as
// the result.
int PosRorN(eu16string text, int& pos) {
    pos = 0;
    for (int i = 1; i <= text.Length(); ++i) {
        const unsigned short c = text.AnsiCharAtIndex(i);
        if (c == '\r' || c == '\n') {
            pos = i;
            break;
        }
    }
    return pos;
}

// item counts from 1 while the table rows count from 0. A row that is neither text nor a check box
// is short at once; for the others the edit kind or the kind held in min decides.
bool IsShortEdit(int tool, int item) {
    if (!IsTool(tool) || item < 1 || item > DialogItems) return false;
    const ddef& d = Dialog[tool][item - 1];
    if (!d.isText && !CountsAsCheck(d)) return true;
    return d.editKind == editShortText || d.editKind == editEVPU || d.editKind == editPitchName ||
           d.min == kindShortText || d.min == kindPitchName;
}

int MyGetWidth(char const*) {
    return 12;
}

int MyGetWidth(wchar_t const*) {
    return 12;
}

void TMiscKernelMac::MacListAdd(eu16string text) {
    ++listCount;
    // The text goes to the list box before the move below empties it. Without a window or list box
    // it is still counted and kept in listTexts.
    if (window && isValidListBox(window, kListControl)) AppendListString(window, kListControl, text.c_str());
    listTexts.push_back(std::move(text));
}

void TMiscKernelMac::MacClearList() {
    listCount = 0;
    listTexts.clear();
    if (window && isValidListBox(window, kListControl)) ResetListBox(window, kListControl);
}

void TMiscKernelMac::Border(OpaqueCocoaWindow*) {}

// The order matters: PrepareVariables resets the counts that the scan then works out, and
// MakeDialogItems needs the scan's item count and list item. Making the items can leave a later
// sheet selected, so sheet 1 is selected again afterwards. A rebuild stops there, because the
// title, radio groups, list and buttons of the first build still stand.
void TMiscKernelMac::InitDialog(OpaqueCocoaWindow* dialog, bool again) {
    buildWindow = dialog;
    window = dialog;
    reinit = again;
    PrepareVariables();
    PrepareExtraButtonTexts();
    FirstDialogDefinitionScan();
    MakeDialogItems();
    SelectTabsheet(1, eu16string());
    if (reinit) return;
    ShowTitle();
    SetupMainButtons();
    SetupRadioButtons();
    SetupSelectionList();
    SetupExtraButtons();
    ShowUnits();
    FinalButtonAdjustments();
}

void TMiscKernelMac::PrepareVariables() {
    UseStaticLabels = HostYear >= 2003 || (HostYear == 2002 && modeless);
    // This compares with the tab count of the previous build, so it must come before tabCount is
    // reset below; after the reset, each page above 1 would be sent back to 1.
    if (reinit && (page < 1 || page > tabCount)) page = 1;
    if (!reinit) {
        hasEVPUItems = false;
        // Starts at the table's full row count; the scan cuts it down at the first row without a
        // label.
        itemCount = DialogItems;
    }
    if (language != 0 && language != 1) language = 0;
    tabCount = 1;
}

void TMiscKernelMac::PrepareExtraButtonTexts() {
    // The labels point into the kernel's own buffers, or are null when the tool has no such
    // button.
    extraLabel1 = extraLabel2 = nullptr;
    if (!IsTool(tool)) return;
    extraLabel1 = CopyClean(ExtraButton1[size_t(Lang())][size_t(tool)], extraBuffer1);
    extraLabel2 = CopyClean(ExtraButton2[size_t(Lang())][size_t(tool)], extraBuffer2);
}

void TMiscKernelMac::FirstDialogDefinitionScan() {
    // A rebuild after Defaults keeps the radio groups and the list as they are.
    if (!reinit) {
        radioItem.clear();
        radioTab.clear();
        radioFirst.clear();
        radioLast.clear();
        radioChoice.clear();
        listTexts.clear();
    }
    if (!IsTool(tool)) {
        itemCount = 0;
        return;
    }
    for (int k = 1; k <= itemCount; ++k) {
        const ddef& d = Dialog[tool][k - 1];
        if (!reinit) itemControl[k - 1] = 0;
        const char32_t* label = d.label[Lang()];
        // The first row without a label ends the tool's items, so the rows in use must follow each
        // other without a gap.
        if (!label) {
            itemCount = k - 1;
            break;
        }
        if (d.editKind == editEVPU) hasEVPUItems = true;
        if (!reinit && IsRadioKind(d.min)) {
            radioItem.push_back(k);
            radioTab.push_back(tabCount);
        }
        if (IsListKind(d.min)) listItem = k;
        // A leading '/' opens a new tab sheet, except on the first item, which is on sheet 1
        // anyway. Slashes on items 1, 5 and 9 make three sheets.
        if (k > 1 && label[0] == U'/') ++tabCount;
    }
}

void TMiscKernelMac::MakeDialogItems() {
    curTab = 1;
    for (int k = 1; k <= itemCount && IsTool(tool) && ItemExists(Dialog[tool], k - 1); ++k) {
        ddef& d = Dialog[tool][k - 1];
        // Preparations and checks
        itemSpecial = false;
        itemTabStart = false;
        if (reinit) {
            // A rebuild takes the sheet from the first build. Sheet numbers never fall from one
            // item to the next, so the first item beyond the shown page ends the work.
            curTab = itemTab[k - 1];
            if (curTab > page) break;
        }
        if (d.editKind == editFileBrowse) {
            if (page == 1 && k < 10)
                browseItem1 = k;
            else if (k > 10)
                browseItem2 = k;
        }
        // The item and its label
        if (!reinit) {
            itemCreated[k - 1] = 1;
            itemEnabled[k - 1] = 1;
        }
        // A row that is not text and runs from 0 to 1 is a check box. d refers to the shared
        // Dialog table, so the mark stays there for later dialogs.
        if (!d.isText && d.min == 0 && d.max == 1) {
            d.isCheck = true;
        } else {
            // The list and the radio groups have controls of their own. A special item gets no
            // static label below, and its itemControl stays 0.
            itemSpecial = k == listItem || IsRadioKind(d.min);
            if (k == listItem) listKind = d.min;
        }
        std::u32string label = d.label[Lang()];
        std::u32string name, rest;
        if (OpensTabSheet(label.c_str(), &name, &rest)) {
            if (k > 1) {
                itemTabStart = true;
                if (!reinit) ++curTab;
            }
            if (!reinit) {
                // Only the first ten sheet names are stored; the check keeps the index within
                // those places.
                if (curTab >= 1 && curTab <= 10) tabNames[curTab - 1] = Wide(name);
                SelectTabsheet(curTab, Wide(name));
            }
            label = rest;
        }
        // Tested after the tab name has been taken off, so a star may follow it. starTab keeps the
        // item's sheet, or 0 without a star, and the star itself is not shown.
        if (!reinit) starTab[k - 1] = !label.empty() && label[0] == U'*' ? curTab : 0;
        if (!label.empty() && label[0] == U'*') label.erase(0, 1);
        // Information lines above the item
        if (!label.empty() && label.back() != U'?' && label.back() != U':' && label.back() != U'=')
            label += U':';
        else
            label += U' ';
        eu16string text = Wide(label);
        int at = 0;
        if (PosRorN(text, at) > 0) {
            eu16string info;
            // Each pass moves one line from the front of the label to the information text and
            // removes its line break. "One\rTwo\rWidth:" gives the information "One Two" and
            // leaves "Width:" as the label.
            while (PosRorN(text, at) > 0) {
                if (!info.empty()) info += eu16string(L" ");
                info += text.AnsiSubString(1, at - 1);
                text.AnsiDelete(1, at);
            }
            if (!info.empty()) SetText(window, kInfoText, info);
            if (reinit && UseStaticLabels && page == itemTab[k - 1]) break;
        }
        // A rebuild only refreshes the information text; the sheets, labels and control numbers of
        // the first build stay.
        if (reinit) continue;
        itemTab[k - 1] = curTab;
        if (UseStaticLabels && !itemSpecial && !text.empty()) {
            SelectTabsheet(itemTab[k - 1], eu16string());
            SetText(window, 3 * k + 4, text);
        }
        // Each item has three control numbers in a row: label, edit field and check box. Item 10
        // has 34, 35 and 36, and itemControl keeps 35 or, for a check box, 36.
        if (!itemSpecial) itemControl[k - 1] = d.isCheck ? 3 * k + 6 : 3 * k + 5;
    }
}

void TMiscKernelMac::ShowTitle() {
    if (!window || !IsTool(tool)) return;
    TMiscKernel::ShowTitle();
}

void TMiscKernelMac::SetupMainButtons() {
    // The control ranges come from the tool's layout, not from the scan. radioItem is kept,
    // because it is what the layout is checked against.
    radioTab.clear();
    radioFirst.clear();
    radioLast.clear();
    const RadioLayout* layout = RadioLayoutOf(tool);
    if (!layout) return;
    // These alerts report a Dialog table and a layout that disagree; the setup then goes on with
    // the layout's ranges.
    if (int(radioItem.size()) != layout->groups) Alert(layout->messages[0]);
    if (radioItem.empty() || radioItem[0] != layout->group[0].item) Alert(layout->messages[1]);
    if (layout->groups > 1 && (radioItem.size() < 2 || radioItem[1] != layout->group[1].item))
        Alert(layout->messages[2]);
    for (int g = 0; g < layout->groups; ++g) {
        radioTab.push_back(1);
        radioFirst.push_back(layout->group[g].first);
        radioLast.push_back(layout->group[g].last);
    }
    // Each group starts with its first choice, number 0.
    radioChoice.assign(radioItem.size(), 0);
}

void TMiscKernelMac::SetupRadioButtons() {
    // Each radio item needs a control range at the same index. With too few ranges, as for a tool
    // with radio items but no layout, the loop would read past the end of radioFirst and
    // radioLast.
    if (radioItem.size() > radioFirst.size()) return;
    for (size_t g = 0; g < radioItem.size(); ++g) {
        const int k = radioItem[g];
        const char32_t* label = k >= 1 && k <= DialogItems ? Dialog[tool][k - 1].label[Lang()] : nullptr;
        if (!label) {
            _AlertMessage(0, AnsiString("NULL"), AnsiString("NULL"), 0, 0);
            continue;
        }
        const std::u32string text = label;
        const size_t open = text.find(U'[');
        // The text before '[' is the group's title and the list inside gives the choices. With
        // controls 20 to 21, "Apply to[All,Selected]" puts "All" in 20, "Selected" in 21 and
        // "Apply to:" in 22, just after the last choice.
        std::u32string title = text.substr(0, open);
        if (!title.empty() && title.back() != U':' && title.back() != U'?') title += U':';
        SetText(window, radioLast[g] + 1, Wide(title));
        if (open == std::u32string::npos) continue;
        std::u32string choices = text.substr(open + 1);
        for (int n = 0; choices.size() > 1 && choices[0] != U']'; ++n) {
            size_t end = choices.find(U',');
            // The last choice has no comma after it and ends at the bracket, or at the end of the
            // text when there is none.
            if (end == std::u32string::npos) end = choices.find(U']');
            if (end == std::u32string::npos) end = choices.size();
            SetText(window, radioFirst[g] + n, Wide(choices.substr(0, end)));
            choices.erase(0, std::min(end + 1, choices.size()));
        }
    }
}

void TMiscKernelMac::SetupSelectionList() {
    if (listItem != 0) FillSelectionList();
}

void TMiscKernelMac::FillSelectionList() {
    if (listItem == 0) return;
    listTexts.clear();
    if (!window || !isValidListBox(window, kListControl)) return;
    ResetListBox(window, kListControl);
    // Adds each line to both the list box and listTexts, so a row of the box has its text at the
    // same index.
    const auto add = [&](const eu16string& line) {
        listTexts.push_back(line);
        AppendListString(window, kListControl, line.c_str());
    };
    listLines = 0;
    switch (listKind) {
    case kindFontList:
        for (int font = 0; font < 256; ++font) {
            unsigned short name[256] = {};
            // Font numbers without a name are skipped, so a row's index is not its font number.
            if (FX_FontNumToName_UTF16(int16_t(font), name, 256, FX_VERSION) && name[0]) {
                add(eu16string(name));
                ++listLines;
            }
        }
        break;
    case kindExpressionList: {
        // When a routine is set, its lines replace the stored expressions entirely and TE is not
        // loaded.
        if (const TExpressionListRoutine routine = ExpressionListRoutine()) {
            for (const eu16string& line : routine(tool, data)) {
                add(line);
                ++listLines;
            }
            break;
        }
        TE.Load();
        for (int i = 0; i < TE.Count(); ++i) {
            const TTxtExprRec* rec = TE.Get(i);
            // For tool 70 with its second option on, expressions in a music font are left out, so
            // a row's index can differ from the index in TE.
            if (tool == 70 && data[1].val && rec->musicFont) continue;
            add(AnsiToeu16string(rec->Text()));
            ++listLines;
        }
        break;
    }
    case kindStaffList:
        // Loaded on first need and then reused. If there is still no list after loading, the count
        // is 0 and nothing is added.
        if (!instruments) LoadLists();
        listLines = instruments ? instruments->Size() : 0;
        for (int i = 0; i < listLines; ++i)
            add(instruments->staves[size_t(i)].name);
        break;
    case kindGroupList:
        if (!groups) LoadLists();
        listLines = groups ? int(groups->groups.size()) : 0;
        for (int i = 0; i < listLines; ++i)
            add(groups->groups[size_t(i)].name);
        break;
    default:
        break; // the measure-result list is filled by the tool's run
    }
}

void TMiscKernelMac::SetupExtraButtons() {
    if (!extraLabel1) return;
    // A single label goes on kExtraButton3. With two, the second takes that button and the first
    // moves to kExtraButton2. Without a first label, the second is not used.
    if (!extraLabel2) {
        SetText(window, kExtraButton3, Wide(extraLabel1));
        return;
    }
    SetText(window, kExtraButton3, Wide(extraLabel2));
    SetText(window, kExtraButton2, Wide(extraLabel1));
}

void TMiscKernelMac::FinalButtonAdjustments() {
    SetText(window, 5, clean(eu16string(L"A&bout..."), false));
    // Comes last, once the title, labels and buttons have their texts.
    if (language == 1) Translate(window, listKind == kindFontList);
}
