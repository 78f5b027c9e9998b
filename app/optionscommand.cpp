// Lists a command's option items from the suite's table: number, label, kind, range, saved value
// (the default where none is saved) and dependency, tab-separated. A read-only view: the
// preferences are read, never written, and no document is touched.
#include "optionscommand.h"

#include <cstdio>
#include <optional>
#include <string>

#include "commandnames.h"
#include "ddef.h"
#include "fielddeps.h"
#include "macprefs.h"
#include "optionitems.h"
#include "optionstring.h"
#include "suiteglobals.h"
#include "texts/quotedtext.h"
#include "tooltables.h"

namespace {

std::string Dependency(int tool, int index) {
    const int pair = FieldDeps(tool, index);
    std::string out;
    for (int part : {fdep1(pair), fdep2(pair)}) {
        if (part == 0) continue;
        out += out.empty() ? "enabled while " : ", ";
        out += std::to_string(part < 0 ? -part : part) + (part < 0 ? " off" : " on");
    }
    return out.empty() ? "always" : out;
}

} // namespace

int app::OptionsCommand(const Args& args) {
    FILE* out = stdout;
    const std::string& designation = args.positional[0];
    std::string error;
    // The tool form lists any tool of the table, those without a menu item of their own too.
    int tool = 0, defaultVariant = 1;
    if (IsToolForm(designation)) {
        std::optional<ToolDesignation> t = ParseToolForm(designation, error);
        if (!t) return Fail(kUsage, error);
        tool = t->tool;
        defaultVariant = t->variant;
    } else {
        std::optional<SuiteCommand> command = ResolveCommand(designation, error);
        if (!command) return Fail(kUsage, error);
        if (command->ToolCode() == 0) {
            std::string hint;
            if (std::optional<int> n = WholeNumber(designation); n && IsTool(*n) && ItemExists(Dialog[*n], 0))
                hint = " (tool " + designation + "'s items: muvora options tool:" + designation + ")";
            return Fail(kFailed, command->path[0] + " (code " + std::to_string(command->code) +
                                     ") has a dialog of its own, without option items" + hint);
        }
        tool = command->Tool();
        defaultVariant = command->Variant() == 2 ? 2 : 1;
    }
    std::optional<int> variant = IntOption(args, "--variant", defaultVariant, 1, 2);
    if (!variant) return kUsage;
    int lang = 0;
    if (std::optional<std::string> l = args.Option("--lang")) {
        if (*l == "de")
            lang = 1;
        else if (*l != "en")
            return Fail(kUsage, "the language must be en or de, not " + Given(*l));
    }
    const int keep = language;
    language = lang;
    const int optionsVariant = OptionsVariant(tool, *variant);
    TData set[kOptionValues];
    MacConfig.Load();
    LoadOptions(Dialog[tool], tool, optionsVariant, set, nullptr, nullptr, nullptr);
    const ddef* row = Dialog[tool];
    if (!ItemExists(row, 0)) std::fprintf(out, "tool %d has no options\n", tool);
    for (int i = 0; i < DialogItems && ItemExists(row, i); ++i) {
        const ddef& d = row[i];
        std::string value;
        if (d.isText)
            value = "\"" + ItemText(tool, i, set[i].str.std_str()) + "\"";
        else
            value = std::to_string(set[i].val);
        // A saved text is the user's: shown as a message quotes a word, each field alike, the tabs
        // between them kept.
        std::string line;
        for (const std::string& field : {std::to_string(i + 1), ItemLabel(d, lang), std::string(KindName(d)),
                                         Range(d), value, Dependency(tool, i)})
            line += (line.empty() ? "" : "\t") + host::QuotedText(field, std::string::npos);
        WriteOut(line + "\n");
    }
    language = keep;
    return FinishOutput();
}
