// The dialog script's text form: statements separated by ';' or new lines, each a step.
#include "people/dialogs.h"

#include <charconv>

#include "doc/selection.h"
#include "texts/macroman.h"

namespace host::dialogs {
namespace {

// A statement's words: quoted texts ('...' with '' for a quote), '=' and ',' as words of their
// own, and bare words. `quoted` tells them apart.
struct Word {
    std::string text;
    // Tested where a bare word has a meaning of its own: 3 names item 3, while '3' names the item
    // labelled 3.
    bool quoted = false;
};

// Scans the statement once, left to right. It fails only on a quote left open, and out may then
// already hold the words before it, so callers must go by the result.
bool Words(const std::string& s, std::vector<Word>& out, std::string& error) {
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '\'') {
            std::string t;
            for (++i;; ++i) {
                if (i >= s.size()) {
                    error = "a quoted text is not closed";
                    return false;
                }
                if (s[i] == '\'') {
                    // Looks one character ahead: a doubled quote adds one quote and the text goes
                    // on, so 'it''s' becomes it's, while a single one ends the text.
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        t += '\'';
                        ++i;
                        continue;
                    }
                    break;
                }
                t += s[i];
            }
            ++i;
            // Pushed even when empty, so '' counts as a word and can serve as an empty value.
            out.push_back({t, true});
        } else if (c == '=' || c == ',') {
            out.push_back({std::string(1, c), false});
            ++i;
        } else {
            // The character at i is no delimiter here, so end lies past i and the loop advances.
            // The min turns npos into the end of the statement for the last word.
            const size_t end = std::min(s.find_first_of(" \t\r'=,", i), s.size());
            out.push_back({s.substr(i, end - i), false});
            i = end;
        }
    }
    return true;
}

// Statements split at ';' and new lines outside quotes.
std::vector<std::string> Statements(const std::string& text) {
    // Starts with one empty statement so that out.back() is valid from the first character. Empty
    // statements are kept here and skipped by ParseScript.
    std::vector<std::string> out(1);
    bool inQuote = false;
    for (char c : text) {
        // A doubled quote flips the flag twice and so leaves it as it was, with no look ahead. An
        // unclosed quote takes all the remaining text into its statement, which Words then
        // rejects.
        if (c == '\'') inQuote = !inQuote;
        if (!inQuote && (c == ';' || c == '\n')) {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// The statement as written, without the blanks around it.
std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The whole text must be a decimal number: "-3" passes, "", "+3" and "12a" fail. With "12a" v has
// already become 12, so v counts only when the result is true.
bool Int(const std::string& t, int& v) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// "a-b" or "a" as a range from 1 to 32767.
bool Range(const std::string& t, int& first, int& last) {
    const size_t dash = t.find('-');
    if (dash == std::string::npos) {
        if (!Int(t, first)) return false;
        last = first;
    } else if (!Int(t.substr(0, dash), first) || !Int(t.substr(dash + 1), last)) {
        return false;
    }
    // The upper bound lets the region step narrow these numbers to int16_t without loss. "4" gives
    // 4 to 4, "2-3" gives 2 to 3, and "3-1" is refused.
    return first >= 1 && last >= first && last <= 32767;
}

// The item a word names: a number, else a label.
void Name(const Word& w, Step& step) {
    int n = 0;
    if (!w.quoted && Int(w.text, n))
        step.item = n;
    else
        step.label = Utf16FromUtf8(w.text);
}

// Everything after the first '=' as one value: quoted words as they are, bare ones joined by blanks.
bool Value(const std::vector<Word>& w, size_t from, std::u16string& value) {
    // The word at from must be a bare '='; a quoted one is text.
    if (from >= w.size() || w[from].text != "=" || w[from].quoted) return false;
    std::string v;
    for (size_t i = from + 1; i < w.size(); ++i)
        v += (v.empty() || w[i].text == "," ? "" : " ") + w[i].text;
    value = Utf16FromUtf8(v);
    // Fails when nothing follows the '=', but a quoted empty text is a word and passes, giving an
    // empty value.
    return from + 1 < w.size();
}

// Needs at least one word, as w[0] is read unchecked; ParseScript skips empty statements before
// calling. The keyword is matched without regard to ASCII case.
bool Statement(const std::vector<Word>& w, Step& step, std::string& error) {
    const std::string key = Lower(w[0].text);
    // Returns false so that it can end a chain of || tests: it runs, and sets the error, only when
    // the tests before it failed.
    const auto need = [&](const char* form) {
        error = "'" + key + "' needs the form: " + form;
        return false;
    };
    if (key == "set" || key == "pick") {
        step.kind = Step::SetText;
        if (w.size() < 2) return need("set ITEM=VALUE");
        Name(w[1], step);
        return Value(w, 2, step.text) || need(key == "set" ? "set ITEM=VALUE" : "pick ITEM=CHOICE");
    }
    if (key == "click" || key == "press") {
        step.kind = Step::Click;
        if (w.size() != 2) return need("press ITEM");
        Name(w[1], step);
        return true;
    }
    if (key == "check") {
        if (w.size() < 2) return need("check ITEM[=on|off]");
        Name(w[1], step);
        // Without a value the step is a click, which toggles; with one, as in check 4=on, it sets
        // the state whatever it was.
        step.kind = w.size() == 2 ? Step::Click : Step::SetText;
        return w.size() == 2 || Value(w, 2, step.text) || need("check ITEM[=on|off]");
    }
    if (key == "tab") {
        step.kind = Step::Tab;
        if (w.size() != 2) return need("tab N|'name'");
        if (w[1].quoted || !Int(w[1].text, step.value)) step.label = Utf16FromUtf8(w[1].text);
        return true;
    }
    if (key == "rows") {
        step.kind = Step::SetText;
        step.item = -1; // the dialog's list
        std::string rows;
        for (size_t i = 1; i < w.size(); ++i) {
            // Bare commas only separate, so rows 1,3 gives "1" and "3" on two lines; a quoted ','
            // stays as a row's text.
            if (w[i].text == "," && !w[i].quoted) continue;
            rows += (rows.empty() ? "" : "\n") + w[i].text;
        }
        if (w.size() < 2) return need("rows N,N...|'text',...|none");
        step.text = Utf16FromUtf8(rows);
        return true;
    }
    if (key == "step") {
        step.kind = Step::Stepper;
        if (w.size() < 2) return need("step ITEM up|down|=N");
        Name(w[1], step);
        // "step 7 up" has three words, but "step 7=5" has four (step, 7, =, 5), so how stays empty
        // and the number form is tried below.
        const std::string how = w.size() == 3 ? Lower(w[2].text) : "";
        step.value = how == "up" ? 1 : how == "down" ? -1 : 0;
        if (step.value != 0) return true;
        int n = 0;
        // The number is checked here but stays in step.text, since step.value holds the direction;
        // its 0 marks this form.
        return (Value(w, 2, step.text) && Int(Utf8FromUtf16(step.text), n)) || need("step ITEM up|down|=N");
    }
    if (key == "scroll") {
        step.kind = Step::Scroll;
        if (w.size() < 2) return need("scroll ITEM=N");
        Name(w[1], step);
        std::u16string v;
        return (Value(w, 2, v) && Int(Utf8FromUtf16(v), step.value)) || need("scroll ITEM=N");
    }
    if (key == "wait") {
        step.kind = Step::Wait;
        return (w.size() == 2 && Int(w[1].text, step.value) && step.value >= 0) || need("wait N");
    }
    if (key == "file") {
        step.kind = Step::File;
        if (w.size() != 2) return need("file 'path'|none");
        // A bare none leaves the text empty, which cancels the file dialog; a quoted 'none' is
        // taken as a path.
        if (w[1].quoted || Lower(w[1].text) != "none") step.text = Utf16FromUtf8(w[1].text);
        return true;
    }
    if (key == "close" || key == "closebox") {
        step.kind = Step::CloseBox;
        return w.size() == 1 || need("close");
    }
    if (key == "front") {
        step.kind = Step::Front;
        return w.size() == 1 || need("front");
    }
    if (key == "show") {
        step.kind = Step::Show;
        return w.size() == 1 || need("show");
    }
    if (key == "region") {
        step.kind = Step::Region;
        int m1 = 0, m2 = 0, s1 = 1, s2 = 32767;
        // The word count is tested first, so w[1] and w[2] are read only when they exist.
        if (w.size() < 2 || w.size() > 3 || !Range(w[1].text, m1, m2) ||
            (w.size() == 3 && !Range(w[2].text, s1, s2)))
            return need("region M1-M2 [S1-S2]");
        // Replaces the default only when no staves were given, so an explicit range keeps its own
        // end.
        if (w.size() == 2) s2 = 0; // all staves of the document the step is played on
        step.region.start = {0, int16_t(s1), int16_t(m1), 0};
        step.region.end = {0, int16_t(s2), int16_t(m2), 0x7FFFFFFF};
        return true;
    }
    error = "unknown step '" + w[0].text + "'";
    return false;
}

} // namespace

// Steps are gathered in a local list and handed over at the end, so an error in a late statement
// leaves the caller's steps untouched.
bool ParseScript(const std::string& text, std::vector<Step>& steps, std::string& error) {
    std::vector<Step> out;
    int number = 0;
    for (const std::string& statement : Statements(text)) {
        std::vector<Word> w;
        std::string why;
        ++number;
        if (!Words(statement, w, why)) {
            error = "step " + std::to_string(number) + ": " + why;
            return false;
        }
        if (w.empty()) {
            // Takes back the count for a blank statement: in "press 1;; press 2" the second press
            // is step 2.
            --number;
            continue;
        }
        Step step{Step::Click, 0, {}, 0, {}, {}, {}, {}};
        if (!Statement(w, step, why)) {
            error = "step " + std::to_string(number) + ": " + why;
            return false;
        }
        step.source = "step " + std::to_string(number) + " (" + Trimmed(statement) + ")";
        out.push_back(std::move(step));
    }
    steps = std::move(out);
    return true;
}

} // namespace host::dialogs
