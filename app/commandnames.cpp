// Menu commands by label path, code or tool number.
#include "commandnames.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "callform.h"
#include "command.h"
#include "extensions.h"
#include "namesunicode.h"
#include "pdk_entrypoints.h"
#include "textencoding.h"
#include "tooltables.h"

namespace app {
namespace {

// Turns what a user types for a menu command into one SuiteCommand, or into an error text that
// lists the candidates. SuiteCommands rebuilds the command list from the extension table, with one
// label path per language. ResolveCommand searches that list by tool form, then by number, then by
// full label path, then by the label alone. Label comparisons fold both sides first, so case,
// trailing dots and blanks around a slash don't count. A near match is only suggested, never run
// in place of what was typed.
constexpr size_t kMostNearMatches = 8;
// Tools the suite runs that have no menu item.
constexpr int kWithoutMenuItem[] = {177, 178};

// A label as the menu shows it: without the "MV " prefix and the first '&'.
std::string MenuText(const wchar_t* label) {
    // A null label gives an empty string. The prefix goes before the '&', so it is found only at
    // the very start: "MV &Respell" becomes "Respell".
    std::u32string text;
    for (const wchar_t* p = label; p && *p; ++p)
        text += char32_t(*p);
    if (text.rfind(U"MV ", 0) == 0) text.erase(0, 3);
    if (size_t amp = text.find(U'&'); amp != std::u32string::npos) text.erase(amp, 1);
    return Utf8FromUtf32(text.c_str());
}

// The cast matters: std::tolower is undefined for negative values, which the bytes of UTF-8 text
// can be where char is signed.
std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// For comparing: ASCII letters in lower case, no trailing dots or blanks, "Muvora/" dropped.
std::string Folded(std::string text) {
    // Lowering comes first because the prefix test below is in lower case. "Muvora/Music / Respell
    // Notes..." ends as "music/respell notes".
    text = Lower(std::move(text));
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    if (text.rfind("muvora/", 0) == 0) text.erase(0, 7);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // "Music / Respell Notes" reads as "Music/Respell Notes".
        if (text[i] == ' ' &&
            ((i + 1 < text.size() && text[i + 1] == '/') || (!out.empty() && out.back() == '/')))
            continue;
        out += text[i];
    }
    return out;
}

// A path without a slash is its own leaf; one that ends in a slash has an empty leaf, which
// ResolveCommand has to guard against.
std::string Leaf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "tool:8", "tool:5/2": the tool form of a tool code.
std::string ToolForm(int toolCode) {
    // A tool code is 100 times the variant plus the tool: 108 gives "tool:8" and 205 gives
    // "tool:5/2".
    return "tool:" + std::to_string(toolCode % 100) + (toolCode / 100 == 2 ? "/2" : "");
}

std::string Describe(const SuiteCommand& c) {
    std::string text = "  " + c.path[0] + " (" + c.path[1] + "): code " + std::to_string(c.code);
    if (c.ToolCode() != 0) text += ", " + ToolForm(c.ToolCode());
    return text;
}

// Each entry starts with its own line break, so the result is appended straight after a colon.
// Past kMostNearMatches entries, "..." stands for the rest.
std::string Listed(const std::vector<SuiteCommand>& list) {
    std::string text;
    for (size_t i = 0; i < list.size() && i < kMostNearMatches; ++i)
        text += "\n" + Describe(list[i]);
    if (list.size() > kMostNearMatches) text += "\n  ...";
    return text;
}

// Builds the entry from the name table instead of a menu record, hence record -1 and a path
// without a submenu. Code 177 reads row 1, entry 77 in each language.
SuiteCommand WithoutMenuItem(int code) {
    SuiteCommand c;
    c.record = -1;
    c.code = code;
    for (int lang = 0; lang < 2; ++lang)
        c.path[lang] = MenuText(NamesUnicode[lang][code / 100][code % 100]);
    return c;
}

// Where a tool without a command of its own has option items, how to list them.
std::string ItemsHint(int tool) {
    // IsTool has to be tested first, since it guards the index into Dialog.
    if (!IsTool(tool) || !ItemExists(Dialog[tool], 0)) return "";
    return " (its option items: muvora options tool:" + std::to_string(tool) + ")";
}

// Callers handle an empty `found` themselves: anything but exactly one entry is reported here as
// ambiguous.
std::optional<SuiteCommand> OneOf(const std::vector<SuiteCommand>& found, const std::string& designation,
                                  const std::string& how, std::string& error) {
    if (found.size() == 1) return found[0];
    error = designation + " names more than one command (" + how + "):" + Listed(found) +
            "\nname one by its code, its tool form or its label path";
    return std::nullopt;
}

} // namespace

// True also for a command that runs no tool. For the others it takes a dialog to open and options
// that cannot be skipped, either by the table or by the test.
bool AlwaysOpensDialog(const SuiteCommand& command) {
    if (command.ToolCode() == 0) return true;
    const int tool = command.Tool();
    // As the suite decides at a run with the dialog skipped: a tool without items has no dialog.
    const bool noDialog =
        (command.Variant() > 1 && VariantsHaveNoMenu[size_t(tool)]) || !ItemExists(Dialog[tool], 0);
    return !noDialog && (CannotSkipOptions[size_t(tool)] || !TestCanSkipOptions(tool));
}

// PrintCommandUsage prints this for commands whose usage mentions COMMAND. The precedence it
// promises, code before bare tool number, is the one ResolveCommand applies, so change both
// together.
const char* const kDesignationHelp =
    "A COMMAND is its label path as `muvora menu` prints it (\"Music/Respell Notes\"), its label\n"
    "alone where no other command has it, its code (a number the menu prints as a code always\n"
    "names that command: 2 is Beam Breaker), or the tool it runs as tool:N (tool:N/2 for variant 2);\n"
    "a bare number is a tool number only where no command has that code.\n";

int ToolCodeOf(int code) {
    return ToolCodeToRun(code);
}

std::vector<SuiteCommand> SuiteCommands() {
    // Some labels depend on the host's version: name the commands as the host's menu lists them.
    HostExtensionVersion(FX_VERSION);
    std::vector<SuiteCommand> out;
    std::string submenu[2];
    for (int r = 0; r < kExtensionSlots; ++r) {
        const TExtension& e = extensions[size_t(r)];
        // A zero code marks the end of the table before its last slot.
        if (e.code == 0) break;
        // A submenu title stands on the item that opens the submenu and is carried over to the
        // items after it, whose own title is null.
        for (int lang = 0; lang < 2; ++lang)
            if (e.submenuTitle[lang]) submenu[lang] = MenuText(e.submenuTitle[lang]);
        SuiteCommand c;
        c.record = r;
        c.code = e.code;
        for (int lang = 0; lang < 2; ++lang) {
            const std::string label = MenuText(ExtensionLabel(r, lang));
            c.path[lang] = submenu[lang].empty() ? label : submenu[lang] + "/" + label;
        }
        out.push_back(c);
        // Cleared only after the push, so the closing item still gets the submenu in its path.
        if (e.endsSubmenu) submenu[0].clear(), submenu[1].clear();
    }
    return out;
}

bool IsToolForm(const std::string& designation) {
    return Lower(designation).rfind("tool:", 0) == 0;
}

std::optional<ToolDesignation> ParseToolForm(const std::string& designation, std::string& error) {
    // Skips "tool:", so call this only when IsToolForm holds; substr throws on a text shorter than
    // five characters.
    const std::string rest = designation.substr(5);
    const size_t slash = rest.find('/');
    std::optional<int> tool = WholeNumber(rest.substr(0, slash));
    // No slash means variant 1. "tool:5/2" gives tool 5, variant 2, while "tool:5/" fails because
    // an empty text is no whole number.
    std::optional<int> variant = slash == std::string::npos ? 1 : WholeNumber(rest.substr(slash + 1));
    if (tool && IsTool(*tool) && variant && (*variant == 1 || *variant == 2))
        return ToolDesignation{*tool, *variant};
    error = "the tool form is tool:N (variant 1) or tool:N/2, N a tool number from 0 to " +
            std::to_string(DialogTools - 1) + ", not " + Given(designation);
    return std::nullopt;
}

std::optional<SuiteCommand> ResolveCommand(const std::string& designation, std::string& error) {
    const std::vector<SuiteCommand> all = SuiteCommands();
    // By number the tools without a menu item are named too.
    std::vector<SuiteCommand> numbered = all;
    for (int code : kWithoutMenuItem)
        numbered.push_back(WithoutMenuItem(code));
    if (IsToolForm(designation)) {
        std::optional<ToolDesignation> t = ParseToolForm(designation, error);
        if (!t) return std::nullopt;
        std::vector<SuiteCommand> found;
        for (const SuiteCommand& c : numbered)
            if (c.ToolCode() != 0 && c.ToolCode() == t->tool + 100 * t->variant) found.push_back(c);
        if (found.empty())
            error = "no command runs tool " + std::to_string(t->tool) + " variant " +
                    std::to_string(t->variant) + ItemsHint(t->tool);
        return found.empty() ? std::nullopt : OneOf(found, designation, "the same tool", error);
    }
    // A designation that is a whole number is settled in this block and never compared with
    // labels.
    if (std::optional<int> n = WholeNumber(designation)) {
        // A code as the menu prints it names its command, whatever tool has that number.
        std::vector<SuiteCommand> found;
        for (const SuiteCommand& c : numbered)
            if (c.code == *n) found.push_back(c);
        if (!found.empty()) return OneOf(found, designation, "the same code", error);
        // Where no command has that code, a number below 100 is the tool it runs.
        if (*n >= 0 && *n < 100)
            for (const SuiteCommand& c : numbered)
                if (c.ToolCode() != 0 && c.Tool() == *n) found.push_back(c);
        if (!found.empty())
            return OneOf(found, designation, "no command has code " + designation + "; a tool number", error);
        // Picks the tool for the hint: 57 is taken as tool 57, 205 as tool 5, and -1 means no
        // hint.
        const int tool = *n >= 0 && *n < 100 ? *n : *n >= 100 && *n < 300 ? *n % 100 : -1;
        error = "no command has code " + std::string(*n >= 0 && *n < 100 ? "or tool number " : "") +
                designation + (tool >= 0 ? ItemsHint(tool) : "") +
                "; muvora menu lists the commands with their codes";
        return std::nullopt;
    }
    // Labels are looked up in `all`, not `numbered`, so the tools without a menu item cannot be
    // reached by name.
    const std::string wanted = Folded(designation);
    std::vector<SuiteCommand> found;
    for (const SuiteCommand& c : all)
        for (const std::string& path : c.path)
            if (Folded(path) == wanted) {
                found.push_back(c);
                // One match is enough: a command whose paths are alike in both languages would
                // otherwise be listed twice and look ambiguous.
                break;
            }
    // Tried only when no full path matched, so an exact path wins over a label of the same name
    // inside a submenu. `wanted` keeps its slashes, so a right label under a wrong submenu is not
    // accepted here.
    if (found.empty())
        for (const SuiteCommand& c : all)
            for (const std::string& path : c.path)
                if (Folded(Leaf(path)) == wanted) {
                    found.push_back(c);
                    break;
                }
    if (found.size() == 1) return found[0];
    if (!found.empty()) {
        error = Given(designation) + " names more than one command:" + Listed(found);
        return std::nullopt;
    }
    // Near matches: a label holding the text, or one a few letters away.
    std::vector<std::pair<size_t, SuiteCommand>> near;
    for (const SuiteCommand& c : all) {
        size_t best = std::string::npos;
        for (const std::string& path : c.path) {
            const std::string leaf = Folded(Leaf(path)), whole = Folded(path);
            const std::string wantedLeaf = Folded(Leaf(designation));
            // Without the empty check a designation such as "Music/" would match every command,
            // because an empty text is found in any label.
            if (!wantedLeaf.empty() && leaf.find(wantedLeaf) != std::string::npos) best = 0;
            // The closest of both languages counts, by whole path or by label alone: "Respel
            // Notes" is one edit from "Respell Notes".
            best = std::min({best, EditDistance(whole, wanted), EditDistance(leaf, wantedLeaf)});
        }
        if (best <= 3) near.push_back({best, c});
    }
    // A stable sort keeps menu order among equal distances; the order decides which entries Listed
    // still shows.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SuiteCommand> list;
    for (const auto& n : near)
        list.push_back(n.second);
    error =
        "no command " + Given(designation) +
        (list.empty() ? std::string(" (see muvora menu)") : std::string("; did you mean:") + Listed(list));
    return std::nullopt;
}

} // namespace app
