// The kernel of a generic options dialog: the dialog's state (tab sheets, radio groups, the
// selection list, the per-item controls) beside the run's own, and the option string it saves.
#pragma once
#include <cstdint>
#include <vector>

#include "eu16string.h"
#include "pdk_types.h"
#include "tmisckernel.h"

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

  protected:
    // Destroyed only as part of its concrete kernel.
    ~TMiscKernelMacBase() = default;
};
