// The kernel of a generic options dialog: the dialog's state (tab sheets, radio groups, the
// selection list, the per-item controls) beside the run's own, and the option string it saves.
#pragma once
#include <cstdint>
#include <vector>

#include "eu16string.h"
#include "pdk_types.h"
#include "tmisckernel.h"

// The construction sets the items' labels from the table (hosts from 2003, and modeless dialogs
// on 2002); the runtime then enables and disables labels with their items.
extern bool UseStaticLabels;

class TMiscKernelMacBase : public TMiscKernel {
  public:
    TMiscKernelMacBase();

    // Fills the selection list from the score.
    virtual void FillSelectionList() = 0;
    virtual void Border(OpaqueCocoaWindow* window) = 0;
    // Builds the dialog; reinit after the Defaults button.
    virtual void InitDialog(OpaqueCocoaWindow* window, bool reinit) = 0;

    // Writes the option set, the window's position and the tab page into the option string of the
    // kernel's tool and options variant.
    void SaveOptions(OpaqueCocoaWindow* window);

    // The dialog's runtime: labels and enables Go and Close; starts the dialog timer once.
    void InitButtons() override;
    void StartTimer() override;
    // Reloads the score lists and refills the list (not a measure-result list).
    void UpdateListBox(OpaqueCocoaWindow* window, bool) override;
    // The controls into the option set, and back (refill: after Defaults; enableAll: every item on).
    void ReadData(OpaqueCocoaWindow* window);
    void Defaults(OpaqueCocoaWindow* window, bool refill, bool enableAll);
    void FillField(int item, bool refill);
    // Enables or disables the items that depend on item k, and theirs in turn.
    void CheckVisibilities(int k);
    // Whether item k counts as on for the items depending on it.
    bool CBvisual(int k);
    // The measurement unit: the next one for the whole dialog; its name on the unit buttons.
    void SwitchUnit();
    void ShowUnits();
    // Tab sheets (1-based pages).
    void SelectTabsheet(int sheet, eu16string label);
    int GetActiveTabSheet();
    void RestoreActiveTabSheet();
    // Loads the options and, when asked, shows the dialog as a sub-dialog that only saves them; 1.
    int SubMask(OpaqueCocoaWindow* window, bool show);
    // German labels of the standard buttons (doneOnly: only the Close button).
    void Translate(OpaqueCocoaWindow* window, bool doneOnly);
    // Sets the radio buttons to the chosen indexes.
    void UpdateRadioButtons();

    // Message handlers of the dialog procedure; true when handled.
    bool WM_InitDialog(OpaqueCocoaWindow* window);
    bool WM_Command(OpaqueCocoaWindow* window, long item);
    void WM_Command_GoButton(OpaqueCocoaWindow* window, int param);
    void WM_Command_CloseCancelButton(OpaqueCocoaWindow* window);
    void WM_Command_DefaultsButton(OpaqueCocoaWindow* window);
    void WM_Command_Browse(OpaqueCocoaWindow* window, int button);
    void WM_Timer(OpaqueCocoaWindow* window);
    void WM_Activate(OpaqueCocoaWindow* window, bool active);

    bool cocoaDialog = false; // the tool's dialog is a resource dialog
    void* tabView = nullptr;  // the dialog's tab control
    bool timerStarted = false;
    bool runAllowed = false; // the Go button may run the tool (not in a sub-dialog)
    bool subDialog = false;
    bool saveOptions = true; // false when the run was given preset values

    // Radio groups: first and last choice button (the title is the next item), tab sheet, the
    // option item (1-based) holding the choice, the chosen index.
    std::vector<int32_t> radioFirst, radioLast, radioTab, radioItem, radioChoice;

    std::vector<eu16string> listTexts; // lines of the selection list
    int32_t listItem = 0;              // the option item that is the list; 0 = none
    int32_t idleCount = 0, idleCount2 = 0;

    // Per option item
    int32_t itemControl[kOptionValues] = {}; // dialog item of its value control
    int32_t itemTab[kOptionValues] = {};     // 1-based tab sheet
    int32_t itemCreated[kOptionValues] = {};
    int32_t itemEnabled[kOptionValues] = {};

    int32_t unitKind = 0; // unit of the EVPU items, 1 to 6
    int32_t tabCount = 0;
    int32_t browseItem1 = 0, browseItem2 = 0; // items served by Browse buttons 201 and 202
    bool checked[kOptionValues] = {};
    bool visiChecked[kOptionValues] = {};
    int32_t starTab[kOptionValues] = {}; // tab sheet when the label began with "*", else 0
    eu16string tabNames[10];
    int32_t posX = 0, posY = 0; // saved window position
    int32_t listKind = 0;
    int32_t listLines = 0;
    bool hasEVPUItems = false;
    const char32_t* extraLabel1 = nullptr; // extra buttons' labels without "&"
    const char32_t* extraLabel2 = nullptr;
    int32_t itemCount = kOptionValues;
    bool refreshPending = false, refreshPending2 = false;
    bool initDone = false; // the dialog accepts commands
    bool windowActive = false;

    // Whether item k (1-based) is a radio group, the list or a check box; its radio group (-1).
    bool IsRadioItem(int k) const;
    bool IsCheckItem(int k) const;
    int RadioGroupOf(int k) const;

  protected:
    // Destroyed only as part of its concrete kernel.
    ~TMiscKernelMacBase() = default;
};
