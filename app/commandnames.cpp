// Menu commands by label path, code or tool number.
#include "commandnames.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "command.h"
#include "extensions.h"
#include "namesunicode.h"
#include "pdk_entrypoints.h"
#include "textencoding.h"

namespace app {
namespace {

constexpr size_t kMostNearMatches = 8;
// Tools the suite runs that have no menu item.
constexpr int kWithoutMenuItem[] = {177, 178};

// A label as the menu shows it: without the "MV " prefix and the first '&'.
std::string MenuText(const wchar_t* label) {
    std::u32string text;
    for (const wchar_t* p = label; p && *p; ++p)
        text += char32_t(*p);
    if (text.rfind(U"MV ", 0) == 0) text.erase(0, 3);
    if (size_t amp = text.find(U'&'); amp != std::u32string::npos) text.erase(amp, 1);
    return Utf8FromUtf32(text.c_str());
}

// For comparing: ASCII letters in lower case, no trailing dots or blanks, "Muvora/" dropped.
std::string Folded(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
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

std::string Leaf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

size_t Distance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string Describe(const SuiteCommand& c) {
    std::string text = "  " + c.path[0] + " (" + c.path[1] + "): code " + std::to_string(c.code);
    if (c.code >= 100)
        text += ", tool " + std::to_string(c.Tool()) + " variant " + std::to_string(c.Variant());
    return text;
}

std::string Listed(const std::vector<SuiteCommand>& list) {
    std::string text;
    for (size_t i = 0; i < list.size() && i < kMostNearMatches; ++i)
        text += "\n" + Describe(list[i]);
    if (list.size() > kMostNearMatches) text += "\n  ...";
    return text;
}

SuiteCommand WithoutMenuItem(int code) {
    SuiteCommand c;
    c.record = -1;
    c.code = code;
    for (int lang = 0; lang < 2; ++lang)
        c.path[lang] = MenuText(NamesUnicode[lang][code / 100][code % 100]);
    return c;
}

} // namespace

int ToolCodeOf(int code) {
    return code >= 100 ? code : code == 2 ? 108 : code == 4 ? 109 : 0;
}

std::vector<SuiteCommand> SuiteCommands() {
    // Some labels depend on the host's version: name the commands as the host's menu lists them.
    FinaleExtensionVersion(FX_VERSION);
    std::vector<SuiteCommand> out;
    std::string submenu[2];
    for (int r = 0; r < kExtensionSlots; ++r) {
        const TExtension& e = extensions[size_t(r)];
        if (e.code == 0) break;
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
        if (e.endsSubmenu) submenu[0].clear(), submenu[1].clear();
    }
    return out;
}

std::optional<SuiteCommand> ResolveCommand(const std::string& designation, std::string& error) {
    const std::vector<SuiteCommand> all = SuiteCommands();
    std::vector<SuiteCommand> found;
    if (std::optional<int> n = WholeNumber(designation)) {
        for (const SuiteCommand& c : all)
            if (c.code == *n || (*n >= 0 && *n < 100 && c.ToolCode() != 0 && c.Tool() == *n))
                found.push_back(c);
        for (int code : kWithoutMenuItem)
            if (found.empty() && code == *n) return WithoutMenuItem(code);
        if (found.size() == 1) return found[0];
        error = found.empty() ? "no command has code or tool number " + designation
                              : designation + " names more than one command (a code or a tool number):" +
                                    Listed(found) + "\nuse a code or a label path";
        return std::nullopt;
    }
    const std::string wanted = Folded(designation);
    for (const SuiteCommand& c : all)
        for (const std::string& path : c.path)
            if (Folded(path) == wanted) {
                found.push_back(c);
                break;
            }
    if (found.empty())
        for (const SuiteCommand& c : all)
            for (const std::string& path : c.path)
                if (Folded(Leaf(path)) == wanted) {
                    found.push_back(c);
                    break;
                }
    if (found.size() == 1) return found[0];
    if (!found.empty()) {
        error = "'" + designation + "' names more than one command:" + Listed(found);
        return std::nullopt;
    }
    // Near matches: a label holding the text, or one a few letters away.
    std::vector<std::pair<size_t, SuiteCommand>> near;
    for (const SuiteCommand& c : all) {
        size_t best = std::string::npos;
        for (const std::string& path : c.path) {
            const std::string leaf = Folded(Leaf(path)), whole = Folded(path);
            const std::string wantedLeaf = Folded(Leaf(designation));
            if (!wantedLeaf.empty() && leaf.find(wantedLeaf) != std::string::npos) best = 0;
            best = std::min({best, Distance(whole, wanted), Distance(leaf, wantedLeaf)});
        }
        if (best <= 3) near.push_back({best, c});
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SuiteCommand> list;
    for (const auto& n : near)
        list.push_back(n.second);
    error =
        "no command '" + designation + "'" +
        (list.empty() ? std::string(" (see muvora menu)") : std::string("; did you mean:") + Listed(list));
    return std::nullopt;
}

} // namespace app
