// muvora keys: open the document, start the host with the plug-in, select, press and release each
// key as the keyboard would (through the application's key monitors, so the suite's hot keys see
// them), print the transcript, and write the document when the suite took one of the keys.
#include "command.h"
#include "keyscommand.h"

#include <cstdio>
#include <string>
#include <vector>

#include "commands/hostcommands.h"
#include "doc/document.h"
#include "doc/docwindow.h"
#include "doc/selection.h"
#include "edits/edits.h"
#include "installeventhook.h"
#include "loader/plugin.h"
#include "pdk_events.h"
#include "people/alerts.h"
#include "people/clock.h"
#include "people/headlesswindow.h"
#include "people/keys.h"
#include "people/keystate.h"
#include "people/menus.h"
#include "runcommand.h"
#include "runreport.h"

namespace app {
namespace {

struct Modifier {
    const char* name;
    uint64_t flag;
};
constexpr Modifier kModifiers[] = {{"option", kMacModOption},
                                   {"shift", kMacModShift},
                                   {"command", kMacModCommand},
                                   {"control", kMacModControl}};

struct KeyName {
    const char* name;
    uint16_t code;
};
constexpr KeyName kKeys[] = {{"up", kArrowUp},
                             {"down", kArrowDown},
                             {"keypad*", kKeypadStar},
                             {"keypad+", kKeypadPlus},
                             {"keypad-", kKeypadMinus}};

struct Press {
    uint16_t code = 0;
    uint64_t flags = 0;
};

// "option+down": modifiers joined by '+', then the key.
bool ParseCombination(const std::string& text, Press& press) {
    std::string rest = text;
    for (bool more = true; more;) {
        more = false;
        for (const Modifier& m : kModifiers) {
            const std::string prefix = std::string(m.name) + "+";
            if (rest.rfind(prefix, 0) == 0) {
                press.flags |= m.flag;
                rest = rest.substr(prefix.size());
                more = true;
            }
        }
    }
    for (const KeyName& k : kKeys)
        if (rest == k.name) {
            press.code = k.code;
            return true;
        }
    return false;
}

bool ParseKeys(const std::string& list, std::vector<Press>& presses, std::string& error) {
    size_t from = 0;
    while (from <= list.size()) {
        const size_t comma = list.find(',', from);
        const std::string one =
            list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        Press p;
        if (!ParseCombination(one, p)) {
            error = "KEYS are MODIFIER+...+KEY (option, shift, command, control; up, down, keypad*, keypad+, "
                    "keypad-), separated by commas, not " +
                    Given(one);
            return false;
        }
        // A key the suite does not take would do nothing: say which ones it takes.
        if (!IsHotKey(p.flags, p.code)) {
            error = Given(one) +
                    " is no hot key; the hot keys are option+up and option+down (Cross-Staff), "
                    "command+keypad*, command+option+keypad+ and command+option+keypad- (Align), "
                    "and shift+keypad+ and shift+keypad- (spacing, also with option, control or "
                    "both)";
            return false;
        }
        presses.push_back(p);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return true;
}

// Down, then up, a second later on the host's clock; true when the suite took either.
bool PressAndRelease(const Press& p) {
    const double now = host::clock::Now();
    const bool downReached = host::keys::Deliver({kMacEventKeyDown, p.code, p.flags, now});
    host::clock::Advance(1.0);
    const bool upReached = host::keys::Deliver({kMacEventKeyUp, p.code, p.flags, now + 1.0});
    return !downReached || !upReached;
}

} // namespace

int KeysCommand(const Args& args) {
    const std::string document = args.positional[0];
    std::string error;
    std::vector<Press> presses;
    if (!ParseKeys(args.positional[1], presses, error)) return Fail(kUsage, error);

    ResultTarget result(args, document);
    if (!result.Prepare()) return kFailed;
    if (!OpenInputDocument(document, error)) return Fail(kFailed, error);
    // The hot keys act only on a document shown in a window.
    host::docwindow::CloseAll();
    host::docwindow::Open(document);
    host::menus::StandardMainMenu("en");
    host::clock::Reset();
    host::commands::Reset();
    host::keystate::Reset();
    host::keys::Reset();
    host::alerts::Reset();
    host::alerts::SetUnanswered(host::alerts::Unanswered::Fail);
    host::selection::Clear();
    if (std::optional<std::string> s = args.Option("--select"))
        if (!SelectFromText(*s, error)) return Fail(kUsage, error);

    host::loader::Plugin plugin;
    OpaqueCocoaWindow* window = nullptr;
    if (!StartPlugin(args, plugin, window, error)) return Fail(kFailed, error);
    const size_t editsBefore = host::CommittedEdits().size();
    ClearRunReport();
    bool taken = false;
    // The keys' work is one command run, so that what it changed can be told from what it left.
    host::BeginCommandRun();
    for (const Press& p : presses)
        taken = PressAndRelease(p) || taken;
    const bool changed = host::CommandRunChanged();
    host::EndCommandRun(true);
    plugin.Terminate();
    host::windows::DestroyDialog(window);
    PrintRunTranscript(editsBefore);

    if (!host::alerts::Failures().empty()) return Fail(kFailed, "a hot key asked a question nobody answered");
    if (!taken)
        return Fail(kFailed, "no hot key was taken (is there a selection?); the document is unchanged");
    return result.Save(changed, "the keys changed nothing in the document");
}

} // namespace app
