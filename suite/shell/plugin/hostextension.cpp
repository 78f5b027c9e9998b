// The plug-in's entry points: the host reports its version, initialises the suite, lists its
// commands, asks whether one is enabled, invokes one, and shuts the suite down.
#include "pdk_entrypoints.h"

#include <algorithm>
#include <cstring>

#include "commandglobals.h"
#include "callform.h"
#include "commandqueue.h"
#include "invokecommand.h"
#include "ddef.h"
#include "eu16string.h"
#include "extensions.h"
#include "hostedit.h"
#include "hostyear.h"
#include "hostyearof.h"
#include "fxbinding.h"
#include "hostfilechanged.h"
#include "issmufl.h"
#include "mvmsgs.h"
#include "namesunicode.h"
#include "hostboundary.h"
#include "installeventhook.h"
#include "lookintomenu.h"
#include "macabout.h"
#include "macprefs.h"
#include "optionstring.h"
#include "partdistributionjob.h"
#include "shortcutspy.h"
#include "showoptionsdialog.h"
#include "suiteglobals.h"
#include "tdata.h"

namespace {

constexpr int kOptionsTool = 21;
constexpr int kOptionKeySkips = 4; // general option 5, "Option key skips dialog boxes"
constexpr int kLastRecord = 80;

// Preferences slot 5 holds one '0' or '1' per menu record: padded to the records in use, reset to
// all '1' when it holds anything else, and never without one command (code 100 or more) on.
void TidyMenuFlags() {
    AnsiString& flags = MacConfig.slot[kSlotMenuFlags];
    while (flags.Length() < extcount)
        flags += AnsiString("1");
    int on = 0;
    bool bad = false;
    for (int i = 1; i <= extcount; ++i) {
        const char c = flags[i];
        if (c != '0' && c != '1') {
            bad = true;
            break;
        }
        if (c == '1' && extensions[size_t(i - 1)].code >= 100) ++on;
    }
    if (bad)
        for (int i = 1; i <= extcount; ++i)
            flags[i] = '1';
    if (on == 0 && extcount > 0) flags[1] = '1';
}

// Writes units into the record at a byte offset (the record is the host's buffer of UTF-16 units).
void Put(uint16_t* record, size_t offset, const unsigned short* units, size_t count) {
    std::memcpy(reinterpret_cast<unsigned char*>(record) + offset, units, count * sizeof(uint16_t));
}

void PutName(uint16_t* record, size_t offset, const eu16string& name) {
    const size_t n = std::min(name.size(), size_t(kEnumNameUnits - 1));
    Put(record, offset, name.data(), n);
    const unsigned short zero = 0;
    Put(record, offset + n * sizeof(uint16_t), &zero, 1);
}

void PutUnit(uint16_t* record, size_t offset, uint16_t value) {
    Put(record, offset, &value, 1);
}

// While a part-distribution job runs, an invoke only advances it; a dialog waiting for its OK gets
// it. True when the invoke did one of these and ends.
bool AdvanceWaitingWork() {
    if (PartDistribution) {
        HandlePartDistributionStep();
        return true;
    }
    if (!NextOkDialogHandle || !NextOkDialogData) return false;
    OpaqueCocoaWindow* dialog = NextOkDialogHandle;
    NextOkDialogHandle = nullptr;
    if (PressWaitingOK) PressWaitingOK(dialog, NextOkDialogData);
    FX_EndAllHostEdit();
    return true;
}

int16_t EndEnumeration(OpaqueCocoaWindow* window) {
    InstallEventHook(window);
    return 0;
}

} // namespace

extern "C" uint32_t HostExtensionVersion(uint32_t version) {
    HostVersionWord = version;
    HostYear = HostYearOf(version);
    return version;
}

extern "C" uint32_t HostExtensionInit(OpaqueCocoaWindow* window, uint32_t* ok) {
    AtHostBoundary([&] {
        if (MVVersion.IsEmpty() || MVVersion[1] != ' ') MVVersion = AnsiString(" ") + MVVersion;
        if (ok) *ok = 1;
        hMainWindow = window;
        MacConfig.Load();
        LoadOptions(Dialog[kOptionsTool], kOptionsTool, 1, Options, nullptr, nullptr, nullptr);
        LookIntoMenu(true, false);
        TidyMenuFlags();
    });
    // Initialisation always succeeds: missing preferences or options leave the defaults.
    if (ok) *ok = 1;
    return 1;
}

extern "C" int16_t HostExtensionEnumerate(OpaqueCocoaWindow*, int16_t, void*) {
    return 0;
}

extern "C" int16_t HostExtensionEnumerate_UTF16(OpaqueCocoaWindow* window, int16_t index,
                                                  uint16_t* record) {
    return AtHostBoundary(int16_t(0), [&]() -> int16_t {
        // A negative index or no record is the host's mistake: nothing is listed and nothing changes.
        if (index < 0 || !record) return 0;
        if (index == 0) enumeratedlanguage = language;
        if (index >= extcount) return EndEnumeration(window);
        PIxref[index] = index;
        const eu16string name(gettoolname(index));
        if (name.empty() || index > kLastRecord) {
            extcount = index;
            return EndEnumeration(window);
        }
        eu16string shortName = name;
        shortName.AnsiDelete(1, 3);
        const int amp = shortName.AnsiPos(eu16string(L"&"));
        if (amp > 0) shortName.AnsiDelete(unsigned(amp), 1);
        PutName(record, offsetof(FXEnumRecord, fullName), name);
        PutName(record, offsetof(FXEnumRecord, shortName), shortName);
        PutName(record, offsetof(FXEnumRecord, shortName2), shortName);
        PutUnit(record, offsetof(FXEnumRecord, hostFlag), extensions[size_t(index)].hostFlag);
        PutUnit(record, offsetof(FXEnumRecord, zero770), 0);
        PutUnit(record, offsetof(FXEnumRecord, zero774), 0);
        PutUnit(record, offsetof(FXEnumRecord, zero776), 0);
        return 1;
    });
}

extern "C" int16_t HostExtensionGetMenuStatus(int16_t) {
    return 1;
}

namespace {

// The run of one command code, the menu's or not: the keyboard, the regions, the run, then the
// queued host commands and the closing of every open edit.
int16_t InvokeResolved(OpaqueCocoaWindow* window, int code, EREGION* selection, EREGION* document,
                       TData (*preset)[kOptionValues]) {
    int result = 0;
    try {
        const TInvokeKeys keys = ReadInvokeKeys();
        if (keys.command) {
            skipoptions = macrobuttons = false;
        } else {
            skipoptions = keys.option && Options[kOptionKeySkips].val != 0;
            macrobuttons = keys.shift && keys.option;
            if (macrobuttons) skipoptions = false;
        }
        HostFileChanged(HostWindowTitle);
        if (selection) {
            _SelRegion = *selection;
            PSelRegion = &_SelRegion;
        } else {
            PSelRegion = nullptr;
        }
        if (document) _DocRegion = *document;
        // Preset options run without the dialog, as the hot keys run theirs.
        result = callform(window, code, false, preset ? true : skipoptions, true, preset, true) ? 1 : 0;
    } catch (...) {
        // Any exception, not only the standard ones: the host must not see it, and the edits
        // below must still be closed.
        ShowGeneralError();
        result = 0;
    }
    // Whatever happened, the queued host commands run and no edit stays open.
    CheckSimulateMenuNum();
    FX_EndAllHostEdit();
    return int16_t(result);
}

// What every invocation does first; false when a waiting run took this one's turn.
bool PrepareInvoke() {
    if (!MenuCreated) LookIntoMenu(false, false);
    GUsingStandardMusicFontLayout = UsingStandardMusicFontLayout();
    HalvrenPresent = true;
    return !AdvanceWaitingWork();
}

} // namespace

int16_t InvokeCommand(OpaqueCocoaWindow* window, int16_t index, EREGION* selection, EREGION* document,
                      TData (*preset)[kOptionValues]) {
    return AtHostBoundary(int16_t(0), [&]() -> int16_t {
        if (!MenuCreated) LookIntoMenu(false, false);
        if (index < 0 || index >= extcount) return 0;
        if (!PrepareInvoke()) return 0;
        const int r = PIxref[index];
        if (r < 0 || r >= extcount) return 0;
        return InvokeResolved(window, extensions[size_t(r)].code, selection, document, preset);
    });
}

int16_t InvokeCode(OpaqueCocoaWindow* window, int code, EREGION* selection, EREGION* document,
                   TData (*preset)[kOptionValues]) {
    return AtHostBoundary(int16_t(0), [&]() -> int16_t {
        const int tool = code % 100, variant = code / 100;
        if (code < 100 || variant > 2 || tool >= kToolCount || !NamesUnicode[0][variant][tool]) return 0;
        if (!PrepareInvoke()) return 0;
        return InvokeResolved(window, code, selection, document, preset);
    });
}

extern "C" int16_t HostExtensionInvoke(OpaqueCocoaWindow* window, int16_t index, EREGION* selection,
                                         EREGION* document) {
    return InvokeCommand(window, index, selection, document, nullptr);
}

// The bundle's main, called by the host when it loads the plug-in (see pdk_bundle.h for why it is
// not named main): binds the kit to the host bundle.
extern "C" int FXBundle_Main(int, int) {
    return AtHostBoundary(0, [] { return pdk::BindHostBundle(); });
}

extern "C" void HostExtensionTerminate(OpaqueCocoaWindow*) {
    HalvrenPresent = false;
    AtHostBoundary([] { EndOpenOptionsDialogs(); }); // no kernel outlives the suite
    AtHostBoundary([] { EndInfoFormDialog(); });
    AtHostBoundary([] { MacConfig.Save(); });
    AtHostBoundary([] { RemoveShortcutSpy(); }); // also when the preferences could not be saved
}
