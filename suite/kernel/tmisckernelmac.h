// The kernel made for a tool run from the menu: the options dialog built from the `Dialog` table,
// with its selection list.
#pragma once
#include <cstdint>

#include "tmisckernelmacbase.h"

class TMiscKernelMac final : public TMiscKernelMacBase {
  public:
    TMiscKernelMac() = default;
    ~TMiscKernelMac() = default;

    // Counts and keeps the line of the result list.
    void MacListAdd(eu16string text) override;
    // Empties the result list and its count.
    void MacClearList() override;

    void FillSelectionList() override;
    void Border(OpaqueCocoaWindow* window) override;
    void InitDialog(OpaqueCocoaWindow* window, bool reinit) override;

    // State of the dialog construction
    OpaqueCocoaWindow* buildWindow = nullptr;
    bool reinit = false;
    int32_t curTab = 0;
    bool itemSpecial = false;  // the item being prepared is a list or radio item
    bool itemTabStart = false; // it opens a new tab sheet
    char32_t extraBuffer1[100] = {};
    char32_t extraBuffer2[100] = {};
};
