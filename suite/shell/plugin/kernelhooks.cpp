// The kernel's ways up to the plug-in's command road, filled when the plug-in loads: a tool that
// runs another tool code inside its own run (New Spacing's Proportionality) goes through callform.
#include "callform.h"
#include "newspacingsteps.h"

namespace {

bool RunQuietly(int code) {
    return callform(nullptr, code, false, true, false, nullptr, false);
}

const bool kHooksSet = [] {
    RunToolCodeQuietly = RunQuietly;
    return true;
}();

} // namespace
