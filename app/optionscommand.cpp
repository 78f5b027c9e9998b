// Lists a tool's option items from the suite's table: number, label, kind, range, default and
// dependency, tab-separated. A read-only view: no document and no preferences are touched.
#include "optionscommand.h"

#include <cstdio>
#include <optional>

#include "ddef.h"
#include "fielddeps.h"
#include "optionstring.h"
#include "suiteglobals.h"
#include "textencoding.h"
#include "tooltables.h"

#include <charconv>
#include <cstring>
#include <string>

namespace {

// One line per item: line breaks and tabs inside a label are shown escaped.
std::string Utf8(const char32_t* text) {
    std::string out;
    for (char c : Utf8FromUtf32(text)) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

const char* KindName(const ddef& d) {
    if (d.isText) {
        if (d.min == kindPitchName || d.editKind == editPitchName) return "pitch name";
        if (d.editKind == editFileBrowse) return "file name";
        if (d.min == kindShortText || d.editKind == editShortText) return "short text";
        return "text";
    }
    switch (d.min) {
    case kindRadio:
        return "radio";
    case kindRadio2:
        return "radio (second form)";
    case kindStaffList:
        return "staff list";
    case kindGroupList:
        return "group list";
    case kindMeasureList:
        return "measure-result list";
    case kindExpressionList:
        return "text-expression list";
    case kindFontList:
        return "font list";
    case kindFileList:
        return "file list";
    default:
        break;
    }
    if (d.isCheck || (d.min == 0 && d.max == 1)) return "check box";
    return d.editKind == editEVPU ? "EVPU distance" : "number";
}

bool IsList(const ddef& d) {
    return !d.isText && d.min != kindRadio && d.min != kindRadio2 && d.min < -1000000;
}

std::string Range(const ddef& d) {
    if (d.isText || IsList(d)) return "-";
    const int lo = d.min == kindRadio || d.min == kindRadio2 ? 0 : d.min;
    return std::to_string(lo) + ".." + std::to_string(d.max);
}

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

bool Number(const char* text, int& value) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && p == end && p != text;
}

} // namespace

int app::OptionsCommand(const Args& args) {
    FILE* out = stdout;
    int tool = -1;
    if (!Number(args.positional[0].c_str(), tool))
        return Fail(kUsage, "the tool must be a number, not '" + args.positional[0] + "'");
    std::optional<int> variant = IntOption(args, "--variant", 1, 1, 2);
    if (!variant) return kUsage;
    int lang = 0;
    if (std::optional<std::string> l = args.Option("--lang")) {
        if (*l == "de")
            lang = 1;
        else if (*l != "en")
            return Fail(kUsage, "the language must be en or de, not '" + *l + "'");
    }
    if (!IsTool(tool)) {
        return Fail(kUsage, "no tool " + std::to_string(tool) + " (tools are 0 to " +
                                std::to_string(DialogTools - 1) + ")");
    }
    const int keep = language;
    language = lang;
    const int optionsVariant = OptionsVariant(tool, *variant);
    TData set[kOptionValues];
    DataDefaults(Dialog[tool], tool, optionsVariant, set);
    const ddef* row = Dialog[tool];
    if (!ItemExists(row, 0)) std::fprintf(out, "tool %d has no options\n", tool);
    for (int i = 0; i < DialogItems && ItemExists(row, i); ++i) {
        const ddef& d = row[i];
        std::string def;
        if (d.isText)
            def = "\"" + Utf8(tool == 24 && i == 8 ? U"" : d.defText) + "\"";
        else
            def = std::to_string(set[i].val);
        std::fprintf(out, "%d\t%s\t%s\t%s\t%s\t%s\n", i + 1, Utf8(d.label[lang]).c_str(), KindName(d),
                     Range(d).c_str(), def.c_str(), Dependency(tool, i).c_str());
    }
    language = keep;
    return FinishOutput();
}
