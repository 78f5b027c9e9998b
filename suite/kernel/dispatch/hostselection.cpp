// Selecting a region in the host and queueing the host's Copy and Paste, which run after the tool
// has returned; the Go button's label and the dialog's title.
#include "hostselection.h"

#include "commandglobals.h"
#include "commandqueue.h"
#include "eu16string.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "musicpoints.h"
#include "mvdialogutils.h"
#include "mvwindowtitle.h"
#include "namesunicode.h"
#include "textconversion.h"
#include "uilanguage.h"
#include "tmisckernel.h"

namespace {

constexpr int kCopyMenu = 602;
// The largest 32-bit value marks an end at the close of the measure; HandlePartialMeasureSelection
// tests for the same number and then leaves the window's end unscaled.
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;
constexpr int16_t kGoButton = 1;

struct OldItem {
    int menu, item;
};

// The host's Copy by host year.
OldItem CopyItem() {
    // The tests run from oldest to newest, so the first match decides: 2005 fails the first,
    // passes the second and gives item 9.
    if (HostYear < 2004) return {kCopyMenu, 6};
    if (HostYear < 2006) return {kCopyMenu, 9};
    if (HostYear < 2008) return {kCopyMenu, 7};
    return {kCopyMenu, 10};
}

// The host's Clear Selection and Paste by host year (before 2014).
OldItem ClearItem() {
    return HostYear < 2004 ? OldItem{403, 1} : OldItem{404, 5};
}
OldItem PasteItem() {
    if (HostYear < 2004) return {kCopyMenu, 8};
    if (HostYear < 2006) return {kCopyMenu, 14};
    if (HostYear < 2008) return {kCopyMenu, 13};
    return {kCopyMenu, 16};
}

} // namespace

// Selects whole measures, from the start point's measure through lastMeasure. A lastSlot of 0
// keeps the selection on the start point's own slot. A null point or a slot below 1 leaves the
// current selection as it was.
void TMiscKernel::FX_SelectRegion(EMUSICPOINT* from, int lastMeasure, bool, int lastSlot) {
    if (!from || from->slot < 1) return;
    EREGION r;
    r.start = *from;
    // The caller's position inside the measure is dropped, so the region starts at the barline.
    r.start.eduPosition = 0;
    r.end.staffList = from->staffList;
    r.end.slot = int16_t(lastSlot != 0 ? lastSlot : from->slot);
    r.end.measure = int16_t(lastMeasure);
    r.end.eduPosition = kEndOfMeasure;
    ::FX_SetCurERegion(&r, FX_VERSION);
    FX_RedrawMusic(&r, FX_VERSION);
    SimulateMenuNum = SimulateMenuItem = 0;
}

// Selects the one staff and only queues the command. The guard repeats FX_SelectRegion's because
// that method returns nothing: without it, a refused point would still queue a Copy of whatever is
// selected.
void TMiscKernel::FX_Copy(EMUSICPOINT* from, int lastMeasure, EMUSICPOINT*, bool, int, bool flag2) {
    if (!from || from->slot < 1) return;
    FX_SelectRegion(from, lastMeasure, flag2, 0);
    if (HostYear >= 2014) {
        NextMenuID = 0;
        // From 2014 the command is a four-character code and the menu number stays 0; older hosts
        // take a menu and item pair.
        NextMenuItem = HostCommand('c', 'o', 'p', 'y');
        return;
    }
    const OldItem copy = CopyItem();
    NextMenuID = copy.menu;
    NextMenuItem = copy.item;
}

// Selects the target, not the source; the source point only helps decide whether a paste is
// wanted.
void TMiscKernel::FX_Paste(EMUSICPOINT* from, int lastMeasure, EMUSICPOINT* to, bool, int, bool noPaste,
                           bool flag2) {
    if (!to || to->slot < 1) return;
    FX_SelectRegion(to, lastMeasure, flag2, 0);
    const bool paste = from && from->slot >= 1 && !noPaste;
    if (HostYear >= 2014) {
        NextMenuID = SecondNextMenuID = 0;
        NextMenuItem = HostCommand('M', 'E', 'C', 'l');
        SecondNextMenuItem = HostCommand('p', 'a', 's', 't');
        return;
    }
    if (HostYear >= 2000) {
        // Clear takes the first place in the queue and Paste the second, so the target is emptied
        // before it is filled.
        const OldItem clear = ClearItem();
        NextMenuID = clear.menu;
        NextMenuItem = clear.item;
        if (paste) {
            const OldItem p = PasteItem();
            SecondNextMenuID = p.menu;
            SecondNextMenuItem = p.item;
        }
        return;
    }
    // Hosts before 2000 get no Clear, only the Paste.
    if (paste) {
        NextMenuID = kCopyMenu;
        NextMenuItem = 8;
    }
}

void TMiscKernel::SetOKButtonLabel(char const* label, bool enable) {
    // A null label becomes an empty text.
    const AnsiString text = clean(AnsiString(label ? label : ""), false);
    FX_SetDlgString(window, kGoButton, text.std_str().c_str(), FX_VERSION);
    FX_EnableDlgItem(window, kGoButton, enable ? 1 : 0, FX_VERSION);
}

void TMiscKernel::ShowTitle() {
    // Any other variant falls back to 1, which keeps the table index in range.
    const int v = variant >= 1 && variant <= 2 ? variant : 1;
    const wchar_t* raw =
        tool >= 0 && tool < kToolCount ? NamesUnicode[language == 1 ? 1 : 0][v][tool] : nullptr;
    eu16string name(raw ? raw : L"");
    // Positions count from 1, so only a leading prefix goes. "MV &Shift..." becomes "&Shift...",
    // then "Shift...", then "Shift".
    if (name.AnsiPos(eu16string(L"MV ")) == 1) name.AnsiDelete(1, 3);
    if (const int amp = name.AnsiPos(eu16string(L"&")); amp > 0) name.AnsiDelete(unsigned(amp), 1);
    if (const int dots = name.AnsiPos(eu16string(L"...")); dots > 0) name.AnsiDelete(unsigned(dots), 3);
    if (window) MVWindowTitle(window, name, true);
}

void key(char) {}
void vkey(char c) {
    key(c);
}
void down(int) {}
void up(int) {}
void ctrlkey(char) {}
void keystring(AnsiString text) {
    for (int i = 1; i <= text.Length(); ++i)
        key(text[i]);
}
