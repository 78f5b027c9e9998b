// Command codes to their runs.
#include "callform.h"

#include "commandqueue.h"
#include "eu16string.h"
#include "extensions.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "macabout.h"
#include "miscdialog.h"
#include "mvmsgs.h"
#include "noteservices.h"
#include "scopedcount.h"
#include "spacingservices.h"
#include "updatelayout.h"

namespace {

// Turns a command code into a run. callform finds the code's record, turns it away if that record
// is already running, maps the code for the host version and hands it to RunCode, which opens a
// dialog of its own for a few low codes and passes codes from 100 up to MiscDialog. ToolCodeToRun
// uses the same mapping, so the tool it reports matches the one that is run.
constexpr int kAutomaticUpdateLayout = 0; // general option 1
// The two commands below 100 that run a tool of the table.
constexpr int kBeamBreakerTool = 108, kExpressionSorterTool = 109;

void Alert(const wchar_t* english, const wchar_t* german) {
    _AlertMessage(0, AnsiString(eu16string(english)), AnsiString(eu16string(german)), 0, 0);
}

int RunCode(OpaqueCocoaWindow* window, int code, bool defaultsOnly, bool skipOptions, bool modeless,
            TData (*preset)[kOptionValues], bool startUndo) {
    switch (code) {
    case 1:
        HarmonicsDialog(window);
        return 0;
    case 2:
        return MiscDialog(window, kBeamBreakerTool, defaultsOnly, skipOptions, modeless, preset, startUndo);
    case 3: {
        // The flag is up only while the manager runs. It is cleared before the layout update
        // below, which depends on the general option and not on the manager's result.
        GAvoidUpdateLayout = true;
        const int result = StaffListManager(window);
        GAvoidUpdateLayout = false;
        if (Options[kAutomaticUpdateLayout].val != 0) FX_UpdateLayout(1, 0, FX_VERSION);
        // A manager that did not open changed nothing.
        return result;
    }
    case 4:
        // Unlike case 2, this passes false for modeless whatever the caller asked for.
        return MiscDialog(window, kExpressionSorterTool, defaultsOnly, skipOptions, false, preset, startUndo);
    case 7:
        MacAbout(window, false);
        // Reading the About box is all the command does: a run that changed nothing.
        ++DialogRuns.started;
        ++DialogRuns.succeeded;
        return 0;
    case 10:
        Alert(L"This feature is not available in this beta version yet.",
              L"Diese Funktion ist in dieser Betaversion noch nicht enthalten.");
        return 0;
    default:
        if (code >= 100)
            return MiscDialog(window, code, defaultsOnly, skipOptions, modeless, preset, startUndo);
        return 1;
    }
}

} // namespace

int CodeToRun(int code) {
    return HostVersionWord >= 0x04000000 && code == 205 ? 113 : code;
}

int ToolCodeToRun(int code) {
    code = CodeToRun(code);
    if (code >= 100) return code;
    return code == 2 ? kBeamBreakerTool : code == 4 ? kExpressionSorterTool : 0;
}

bool callform(OpaqueCocoaWindow* window, int code, bool defaultsOnly, bool skipOptions, bool modeless,
              TData (*preset)[kOptionValues], bool startUndo) {
    int record = 0;
    // The first match wins. A code found in no slot keeps record 0 and so shares the first
    // record's running count.
    for (int i = 0; i < kExtensionSlots; ++i)
        if (extensions[size_t(i)].code == code) {
            record = i;
            break;
        }
    // HostYearOf gives no year below 2025, so once the host has reported its version these two
    // codes end here with the message.
    if (HostYear >= 2001 && (code == 151 || code == 152)) {
        Alert(L"This command is no longer needed in this version of the host. Please lock the systems and then "
              L"use the measure tool to delete or insert measures into a system, or the page layout tool to "
              L"delete or insert whole systems including their measures.",
              L"Dieser Befehl wird bei dieser Programmversion nicht mehr benötigt.");
        return false;
    }
    if (record < 0 || record >= kInPlugInsSlots || InPlugIns[record] != 0) return false;
    // Lives until the function returns, so a nested call for the same code meets a nonzero count
    // in the test above.
    ScopedCount running(InPlugIns[record]);
    // Mapped only after the lookup, so the running count belongs to the code the caller gave: 205
    // is looked up as 205 even where it runs 113.
    code = CodeToRun(code);
    int result = RunCode(window, code, defaultsOnly, skipOptions, modeless, preset, startUndo);
    if (result < 0) result = 0;
    return result == 1;
}
