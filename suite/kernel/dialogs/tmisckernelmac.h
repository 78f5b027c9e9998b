// The kernel made for a tool run from the menu: the options dialog built from the `Dialog` table,
// with its selection list.
#pragma once
#include <cstdint>

#include "tmisckernelmacbase.h"

// The 1-based position of the first "\r" or "\n" in the text (also in pos); 0 when none.
int PosRorN(eu16string text, int& pos);
// Whether the item's edit field is a short one: a number, or a text or check box of the short,
// EVPU or pitch kinds.
bool IsShortEdit(int tool, int item);
// Text widths for the layout of fixed dialogs: 12 for every text.
int MyGetWidth(char const*);
int MyGetWidth(wchar_t const*);

class TMiscKernelMac final : public TMiscKernelMacBase {
  public:
    TMiscKernelMac() = default;
    ~TMiscKernelMac() = default;

    // Counts and keeps the line of the result list, and shows it in the dialog's list.
    void MacListAdd(eu16string text) override;
    // Empties the result list, its count and the dialog's list.
    void MacClearList() override;

    void FillSelectionList() override;
    void Border(OpaqueCocoaWindow* window) override;
    void InitDialog(OpaqueCocoaWindow* window, bool reinit) override;

    // The stages of the construction.
    void PrepareVariables();
    void PrepareExtraButtonTexts();
    void FirstDialogDefinitionScan();
    void MakeDialogItems();
    void ShowTitle();
    void SetupMainButtons();
    void SetupRadioButtons();
    void SetupSelectionList();
    void SetupExtraButtons();
    void FinalButtonAdjustments();

    // State of the dialog construction
    OpaqueCocoaWindow* buildWindow = nullptr;
    bool reinit = false;
    int32_t curTab = 0;
    bool itemSpecial = false;  // the item being prepared is a list or radio item
    bool itemTabStart = false; // it opens a new tab sheet
    char32_t extraBuffer1[100] = {};
    char32_t extraBuffer2[100] = {};
};
