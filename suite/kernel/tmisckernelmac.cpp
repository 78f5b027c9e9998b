// The menu's dialog kernel: its result and selection lists.
#include "tmisckernelmac.h"

void TMiscKernelMac::MacListAdd(eu16string text) {
    ++listCount;
    listTexts.push_back(std::move(text));
}

void TMiscKernelMac::MacClearList() {
    listCount = 0;
    listTexts.clear();
}

// With listItem 0 nothing is touched. Otherwise the texts go but listCount keeps its value, unlike
// in MacClearList, which resets both.
void TMiscKernelMac::FillSelectionList() {
    if (listItem == 0) return;
    listTexts.clear();
}

void TMiscKernelMac::Border(OpaqueCocoaWindow*) {}

void TMiscKernelMac::InitDialog(OpaqueCocoaWindow* dialog, bool again) {
    buildWindow = dialog;
    reinit = again;
}
