// The kernel's ways up to the plug-in's command road, filled when the plug-in loads: a tool that
// runs another tool code inside its own run (New Spacing's Proportionality) goes through callform.
#include "callform.h"
#include "newspacingsteps.h"
#include "spacingservices.h"

namespace {

bool RunQuietly(int code) {
    return callform(nullptr, code, false, true, false, nullptr, false);
}

// The tools the Staff List Manager runs join its undo edit.
bool RunInsideStaffListManager(OpaqueCocoaWindow* window, int code, bool defaultsOnly, bool skipOptions) {
    return callform(window, code, defaultsOnly, skipOptions, false, nullptr, false);
}

const bool kHooksSet = [] {
    RunToolCodeQuietly = RunQuietly;
    StaffListManagerRunsCode = RunInsideStaffListManager;
    return true;
}();

} // namespace
