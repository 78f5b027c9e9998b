// Headless windows: a host dialog (the kit's OpaqueCocoaWindow) with its controls by item number,
// and the platform window behind it with a title and a frame; the screen size the host reports.
// Handles handed to the suite are checked against the live windows before use.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controlstate.h"

struct OpaqueCocoaWindow;

namespace host::windows {

struct PlatformWindow {
    std::u16string title;
    double x = 0, y = 0, w = 400, h = 300; // frame: origin in screen coordinates, size
    int displays = 0;                      // how often it was redrawn
};

// A tab view of a dialog: its sheets, each a view of its own, and the sheet selected.
struct TabView;
struct TabSheet {
    TabView* view;
    int index;
};
struct TabView {
    std::vector<std::u16string> labels;
    std::vector<std::unique_ptr<TabSheet>> sheets;
    int selected = 0; // -1 without sheets
};

struct Control {
    PlatformWindow* window; // the window holding the control
    int item;
    OpaqueCocoaWindow* dialog = nullptr;
    ControlState state{};
};

} // namespace host::windows

// The kit's dialog window. Without a platform window, no control exists either.
struct OpaqueCocoaWindow {
    std::unique_ptr<host::windows::PlatformWindow> platform;
    std::map<int, std::unique_ptr<host::windows::Control>> controls;
    std::unique_ptr<host::windows::TabView> tabs; // null: the dialog has no tab view
};

namespace host::windows {

// A dialog whose controls are the given item numbers; without a platform window when asked.
OpaqueCocoaWindow* CreateDialog(const std::vector<int>& items, bool withPlatformWindow = true);
void DestroyDialog(OpaqueCocoaWindow* dialog);
// Destroys every window and restores the default screen.
void Reset();

bool IsDialog(const void* handle);
bool IsPlatformWindow(const void* handle);
bool IsControl(const void* handle);
bool IsTabView(const void* handle);
bool IsTabSheet(const void* handle);
// Gives the dialog a tab view with these sheets (first selected); controls name their sheet.
TabView* MakeTabView(OpaqueCocoaWindow* dialog, const std::vector<std::u16string>& labels);
// The platform window of a dialog, or null.
PlatformWindow* PlatformOf(const OpaqueCocoaWindow* dialog);

// The screen the host reports (1440 x 900 unless set).
void SetScreenSize(double w, double h);
void ScreenSize(double& w, double& h);

} // namespace host::windows
