// Reading and writing the text form of dialog resources.
#include "people/dialogresource.h"

#include <charconv>
#include <sstream>

#include "texts/macroman.h"

namespace host::dialogs {
namespace {

// Turns the text of a dialog resource into a Resource and back. ParseResource goes line by line:
// Tokens splits the line, the first word picks the statement, and Number and RoleFromName check
// what follows. ResourceText writes the same statements, leaving out attributes at their defaults.
// Both directions share the kRoles table, so a role needs one entry there to be read and written.
constexpr int kMaxItem = 32767; // item numbers are 16-bit
constexpr size_t kMaxSheets = 64;

const struct {
    windows::Role role;
    const char* name;
} kRoles[] = {{windows::Role::Button, "button"}, {windows::Role::Check, "check"},
              {windows::Role::Radio, "radio"},   {windows::Role::Label, "label"},
              {windows::Role::Edit, "edit"},     {windows::Role::List, "list"},
              {windows::Role::Text, "text"},     {windows::Role::Stepper, "stepper"},
              {windows::Role::Scroll, "scroll"}};

// Splits a line into words and quoted texts ("..." with \" and \\); false for an open quote.
bool Tokens(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A carriage return counts as a blank, so lines ending in CR LF read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Reached outside quotes, so a '#' within a quoted text is kept as part of it.
            break;
        } else if (c == '"') {
            std::string t;
            ++i;
            for (;;) {
                if (i >= line.size()) return false;
                if (line[i] == '"') break;
                // The character after a backslash is taken as it stands, whichever it is, so \"
                // does not close the text.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                t += line[i++];
            }
            ++i;
            words.push_back(t);
            quoted.push_back(true);
        } else {
            // A word also ends at a quote or '#': 7#note gives the word 7 and a comment.
            const size_t end = line.find_first_of(" \t\r\"#", i);
            words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            quoted.push_back(false);
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return true;
}

// Accepts a word only when the whole of it is a number within low to high: "12x", "+5" and a
// number too big for an int are refused. `out` keeps its old value on refusal.
bool Number(const std::string& word, int low, int high, int& out) {
    int v = 0;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    if (r.ec != std::errc() || r.ptr != word.data() + word.size() || v < low || v > high) return false;
    out = v;
    return true;
}

// Escapes the two characters Tokens treats specially. Going byte by byte is fine in UTF-8, where
// the bytes of longer characters never equal '"' or '\'.
std::string Quote(const std::u16string& text) {
    std::string out = "\"";
    for (char c : Utf8FromUtf16(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

const char* RoleName(windows::Role role) {
    for (const auto& r : kRoles)
        if (r.role == role) return r.name;
    return "button";
}

bool RoleFromName(const std::string& name, windows::Role& role) {
    for (const auto& r : kRoles)
        if (name == r.name) {
            role = r.role;
            return true;
        }
    return false;
}

// When this returns false, `out` may hold the items read before the bad line, so callers must
// disregard it.
bool ParseResource(const std::string& text, Resource& out, std::string& error) {
    out = Resource();
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> w;
        std::vector<bool> q;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!Tokens(line, w, q)) return fail("a quoted text is not closed");
        if (w.empty()) continue;
        // The quoted flag matters: "tabs" in quotes is a text, not the statement.
        if (w[0] == "tabs" && !q[0]) {
            if (!out.tabs.empty()) return fail("a second tab view");
            if (w.size() < 2 || w.size() - 1 > kMaxSheets) return fail("a tab view needs 1 to 64 sheets");
            for (size_t i = 1; i < w.size(); ++i)
                out.tabs.push_back(Utf16FromUtf8(w[i]));
            continue;
        }
        if (w[0] != "item" || q[0]) return fail("unknown statement '" + w[0] + "'");
        int item = 0;
        if (w.size() < 3 || !Number(w[1], 1, kMaxItem, item))
            return fail("an item needs a number and a role");
        windows::Role role;
        if (!RoleFromName(w[2], role)) return fail("unknown role '" + w[2] + "'");
        ItemSpec spec(item, role == windows::Role::List ? windows::kListClass : windows::kButtonClass);
        spec.role = role;
        for (size_t i = 3; i < w.size(); ++i) {
            // Quoted words are tested first, so "hidden" in quotes becomes the item's text while
            // the bare word sets the flag. A later text replaces an earlier one.
            if (q[i]) {
                spec.text = Utf16FromUtf8(w[i]);
                continue;
            }
            if (w[i] == "hidden" || w[i] == "disabled") {
                (w[i] == "hidden" ? spec.hidden : spec.disabled) = true;
                continue;
            }
            int* field = w[i] == "sheet"   ? &spec.sheet
                         : w[i] == "for"   ? &spec.labelFor
                         : w[i] == "group" ? &spec.group
                                           : nullptr;
            // Sheets count from 0, but for `for` and `group` 0 means none, so their numbers start
            // at 1.
            const int low = field == &spec.sheet ? 0 : 1;
            if (!field || i + 1 >= w.size() || !Number(w[i + 1], low, kMaxItem, *field))
                return fail("bad attribute '" + w[i] + "' of item " + std::to_string(item));
            // Steps over the number just read, which would otherwise be taken for an attribute.
            ++i;
        }
        if (spec.sheet >= int(kMaxSheets)) return fail("item " + std::to_string(item) + " on no sheet");
        out.items.push_back(std::move(spec));
    }
    // Checked after the last line because the tabs statement may follow the items. The sheet count
    // is cast to int so that -1, on no sheet, stays below it; compared as unsigned, -1 would be
    // huge.
    for (const ItemSpec& spec : out.items)
        if (spec.sheet >= int(out.tabs.size())) {
            error = "item " + std::to_string(spec.item) + " sits on a sheet the dialog lacks";
            out = Resource();
            return false;
        }
    return true;
}

std::string ResourceText(const Resource& resource) {
    std::string out;
    if (!resource.tabs.empty()) {
        out += "tabs";
        for (const std::u16string& t : resource.tabs)
            out += " " + Quote(t);
        out += "\n";
    }
    for (const ItemSpec& s : resource.items) {
        out += "item " + std::to_string(s.item) + " " + RoleName(s.role);
        // Tested against 0 rather than for truth, since sheet 0 is a real sheet.
        if (s.sheet >= 0) out += " sheet " + std::to_string(s.sheet);
        if (s.labelFor) out += " for " + std::to_string(s.labelFor);
        if (s.group) out += " group " + std::to_string(s.group);
        if (s.hidden) out += " hidden";
        if (s.disabled) out += " disabled";
        if (!s.text.empty()) out += " " + Quote(s.text);
        out += "\n";
    }
    return out;
}

} // namespace host::dialogs
