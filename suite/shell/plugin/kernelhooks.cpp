// The kernel's ways up to the plug-in's command road, filled when the plug-in loads: a tool that
// runs another tool code inside its own run (New Spacing's Proportionality and its lyric
// preparations) goes through callform.
#include "callform.h"
#include "commandglobals.h"
#include "ddef.h"
#include "newspacingsteps.h"
#include "optionstring.h"
#include "spacingservices.h"
#include "textservices.h"
#include "tmisckernel.h"

namespace {

constexpr int kMelismaCode = 205, kShiftLyricsCode = 117, kBeatOneCode = 105, kWordExtTool = 62;

bool RunQuietly(int code) {
    return callform(nullptr, code, false, true, false, nullptr, false);
}

// Before New Spacing's first step: melisma syllables left-aligned, the lyrics shifted by note length,
// long syllables on beat 1 moved right, and the punctuation offsets of the word-extension tool's
// saved options (offsets only). Over a region these runs fail only when the user cancels them.
bool LyricPreparations(TMiscKernel& k) {
    if (k.data[2].val && !RunQuietly(kMelismaCode)) return false;
    if (!RunQuietly(kShiftLyricsCode)) return false;
    if (k.data[4].val && !RunQuietly(kBeatOneCode)) return false;
    if (k.data[8].val) {
        TData wordExt[kOptionValues];
        LoadOptions(Dialog[kWordExtTool], kWordExtTool, 1, wordExt, nullptr, nullptr, nullptr);
        wordExt[6].val = 1;
        WordExtExecute(PSelRegion, DocRegion, &wordExt, 'W');
    }
    return true;
}

// The tools the Staff List Manager runs join its undo edit.
bool RunInsideStaffListManager(OpaqueCocoaWindow* window, int code, bool defaultsOnly, bool skipOptions) {
    return callform(window, code, defaultsOnly, skipOptions, false, nullptr, false);
}

const bool kHooksSet = [] {
    RunToolCodeQuietly = RunQuietly;
    NewSpacingLyricPreparations = LyricPreparations;
    StaffListManagerRunsCode = RunInsideStaffListManager;
    return true;
}();

} // namespace
