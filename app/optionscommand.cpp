// Lists a tool's option items from the suite's table: number, label, kind, range, default and
// dependency, tab-separated. A read-only view: no document and no preferences are touched.
#include "optionscommand.h"

#include "ddef.h"
#include "fielddeps.h"
#include "optionstring.h"
#include "suiteglobals.h"
#include "tooltables.h"

#include <charconv>
#include <cstring>
#include <string>

namespace {

std::string Utf8(const char32_t* text) {
    std::string out;
    for (const char32_t* p = text; p && *p; ++p) {
        char32_t c = *p;
        if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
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

int Usage(FILE* err) {
    std::fputs("usage: muvora options TOOL [--variant 1|2] [--lang en|de]\n", err);
    return 2;
}

} // namespace

int OptionsCommand(int argc, char** argv, FILE* out, FILE* err) {
    int tool = -1, variant = 1, lang = 0;
    bool haveTool = false;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--variant") && i + 1 < argc) {
            if (!Number(argv[++i], variant) || variant < 1 || variant > 2) {
                std::fprintf(err, "muvora options: the variant must be 1 or 2, not '%s'\n", argv[i]);
                return 2;
            }
        } else if (!std::strcmp(a, "--lang") && i + 1 < argc) {
            const char* l = argv[++i];
            if (!std::strcmp(l, "en"))
                lang = 0;
            else if (!std::strcmp(l, "de"))
                lang = 1;
            else {
                std::fprintf(err, "muvora options: the language must be en or de, not '%s'\n", l);
                return 2;
            }
        } else if (!haveTool && Number(a, tool)) {
            haveTool = true;
        } else {
            return Usage(err);
        }
    }
    if (!haveTool) return Usage(err);
    if (!IsTool(tool)) {
        std::fprintf(err, "muvora options: no tool %d (tools are 0 to %d)\n", tool, DialogTools - 1);
        return 2;
    }
    const int keep = language;
    language = lang;
    const int optionsVariant = OptionsVariant(tool, variant);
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
    return 0;
}
