// muvora menu: start the host with the plug-in, let the menu spy run, print the menus that hold
// the plug-in's commands, shut down.
#include "menucommand.h"

#include <cstdio>
#include <string>

#include "commandnames.h"
#include "extensions.h"
#include "loader/plugin.h"
#include "macos/prefsdomain.h"
#include "people/clock.h"
#include "people/headlesswindow.h"
#include "people/menus.h"

namespace app {
namespace {

namespace menus = host::menus;

constexpr int kTitleColumn = 66;       // tool codes line up after the titles
constexpr double kLongestSpyRun = 130; // seconds; the spy gives up after 121 ticks

// Code points, for lining up titles with letters outside ASCII.
size_t Width(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The code of a plug-in command, as the suite's table gives it for the command's index, and the
// tool it runs: "code 142 tool 42" (a code below 100 opens a dialog of its own and names no tool).
std::string CodeOf(const menus::Action& action) {
    const int index = action.index;
    if (index < 0 || index >= extcount || index >= kExtensionSlots) return "?";
    const int record = PIxref[index];
    if (record < 0 || record >= kExtensionSlots) return "?";
    const int code = extensions[size_t(record)].code;
    const int tool = ToolCodeOf(code);
    return "code " + std::to_string(code) + (tool != 0 ? " tool " + std::to_string(tool % 100) : "");
}

bool HoldsPluginCommands(void* menu) {
    for (const menus::Line& line : menus::Lines(menu))
        if (line.action.kind == menus::Action::Plugin) return true;
    return false;
}

void PrintMenu(const std::string& title, void* menu) {
    PrintLine(stdout, "\n" + title);
    for (const menus::Line& line : menus::Lines(menu)) {
        std::string text(size_t(2 * (line.depth + 1)), ' ');
        if (line.separator) {
            PrintLine(stdout, text + "----");
            continue;
        }
        text += menus::Utf8(line.title);
        if (line.hasSubmenu) text += " >";
        if (line.action.kind == menus::Action::Plugin) {
            text += std::string(kTitleColumn > Width(text) ? kTitleColumn - Width(text) : 1, ' ');
            text += CodeOf(line.action);
        }
        PrintLine(stdout, text);
    }
}

} // namespace

int MenuCommand(const Args& args) {
    const std::string lang = args.Option("--lang").value_or("en");
    if (lang != "en" && lang != "de") return Fail(kUsage, "--lang takes en or de, not " + Given(lang));
    // Showing the menu changes nothing the user chose; the suite's save at shutdown stays here.
    host::prefs::KeepWritesInMemory();
    menus::StandardMainMenu(lang);
    host::clock::Reset();

    host::loader::Plugin plugin;
    std::string error;
    const std::string path =
        host::loader::PluginPath(args.Option("--plugin").value_or(""), MUVORA_DEFAULT_PLUGIN);
    if (!plugin.Open(path, error)) return Fail(kFailed, error);
    OpaqueCocoaWindow* window = host::windows::CreateDialog({});
    if (!plugin.Start(window, error)) return Fail(kFailed, error);
    host::clock::RunUntilQuiet(kLongestSpyRun);

    std::string bar;
    for (void* item : menus::Items(menus::MainMenu()))
        bar += (bar.empty() ? "" : " | ") + menus::Utf8(menus::Title(item));
    // The titles are the plug-in's, perhaps another's than ours (--plugin).
    PrintLine(stdout, bar);
    for (void* item : menus::Items(menus::MainMenu()))
        if (void* sub = menus::Submenu(item); sub && HoldsPluginCommands(sub))
            PrintMenu(menus::Utf8(menus::Title(item)), sub);

    plugin.Terminate();
    host::windows::DestroyDialog(window);
    return FinishOutput();
}

} // namespace app
