// muvora run: open the document, start the host with the plug-in, set the selection, the keyboard,
// the script of answers and the dialog script, invoke the command (with preset options unless the
// dialog is played), print the run's transcript and the dialogs shown, and write the document only
// when the command ran.
#include "command.h"
#include "runcommand.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "commandnames.h"
#include "callform.h"
#include "dialoglayout.h"
#include "dialogresource.h"
#include "commands/hostcommands.h"
#include "frames/entryframes.h"
#include "frames/frameinvariants.h"
#include "music/meter.h"
#include "playback/playback.h"
#include "doc/document.h"
#include "doc/selection.h"
#include "edits/edits.h"
#include "frames/rebar.h"
#include "invokecommand.h"
#include "loader/plugin.h"
#include "miscdialog.h"
#include "optionitems.h"
#include "optionstring.h"
#include "people/alerts.h"
#include "people/clock.h"
#include "people/dialogs.h"
#include "people/headlesswindow.h"
#include "people/keystate.h"
#include "people/menus.h"
#include "runreport.h"
#include "store/kitcalls.h"
#include "texts/macroman.h"
#include "texts/quotedtext.h"
#include "textencoding.h"
#include "tooltables.h"

namespace app {
namespace {

namespace alerts = host::alerts;
namespace dialogs = host::dialogs;

constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;

// "A" or "A-B" of numbers; positions "M@EDU" where edu is allowed.
bool Span(const std::string& text, bool withEdu, int& first, int& last, int& firstEdu, int& lastEdu) {
    const size_t dash = text.find('-');
    const std::string a = text.substr(0, dash), b = dash == std::string::npos ? a : text.substr(dash + 1);
    auto point = [&](const std::string& p, int& n, int& edu, int fallback) {
        const size_t at = p.find('@');
        edu = fallback;
        if (at != std::string::npos) {
            if (!withEdu) return false;
            std::optional<int> e = WholeNumber(p.substr(at + 1));
            if (!e || *e < 0) return false;
            edu = *e;
        }
        std::optional<int> v = WholeNumber(p.substr(0, at));
        if (!v || *v < 1 || *v > 32767) return false;
        n = *v;
        return true;
    };
    int unused = 0;
    return point(a, first, withEdu ? firstEdu : unused, 0) &&
           point(b, last, withEdu ? lastEdu : unused, kEndOfMeasure);
}

// --select SLOTS:MEASURES ("1-3:2-5", EDU positions as "2@512-5@1024") or "all".
bool ParseSelection(const std::string& text, EREGION& region, std::string& error) {
    if (text == "all") {
        region = host::selection::DocumentRegion();
        if (region.start.measure != 0 && host::selection::Select(region)) return true;
        error = "the document has no music to select";
        return false;
    }
    const size_t colon = text.find(':');
    int s1 = 0, s2 = 0, m1 = 0, m2 = 0, e1 = 0, e2 = kEndOfMeasure, unused1 = 0, unused2 = 0;
    if (colon == std::string::npos || !Span(text.substr(0, colon), false, s1, s2, unused1, unused2) ||
        !Span(text.substr(colon + 1), true, m1, m2, e1, e2)) {
        error = "--select takes SLOTS:MEASURES (like 1-2:3-4 or 1:2@512-2@1024) or all, not " + Given(text);
        return false;
    }
    if (s1 > s2 || m1 > m2 || (m1 == m2 && e1 > e2)) {
        error = "--select " + text + ": the " + (s1 > s2 ? "staff" : "measure") +
                " range is reversed; give the first one first";
        return false;
    }
    region.start = EMUSICPOINT{0, int16_t(s1), int16_t(m1), e1};
    region.end = EMUSICPOINT{0, int16_t(s2), int16_t(m2), e2};
    if (!host::selection::Select(region)) {
        const EREGION whole = host::selection::DocumentRegion();
        const auto span = [](int first, int last) {
            return first == last ? std::to_string(first)
                                 : std::to_string(first) + " to " + std::to_string(last);
        };
        error = "the selection " + text + " does not fit the document";
        if (whole.start.measure != 0)
            error += ", which has staff slot" + std::string(whole.end.slot > whole.start.slot ? "s " : " ") +
                     span(whole.start.slot, whole.end.slot) + " and measure" +
                     (whole.end.measure > whole.start.measure ? "s " : " ") +
                     span(whole.start.measure, whole.end.measure);
        return false;
    }
    // A position lies in its measure, from 0 to its end (the longest of the staves selected).
    const auto past = [&](int measure, int32_t edu) {
        int32_t longest = 0, shortest = 0;
        for (int slot = s1; slot <= s2; ++slot) {
            const int32_t length = host::music::MeasureDuration(host::frames::StaffAtSlot(0, slot), measure);
            longest = std::max(longest, length);
            shortest = slot == s1 ? length : std::min(shortest, length);
        }
        if (longest <= 0 || edu <= longest) return false;
        error = "--select " + text + ": position " + std::to_string(edu) + " is past the end of measure " +
                std::to_string(measure) + ", which lasts " + std::to_string(longest) + " EDUs" +
                (shortest != longest ? " on its longest staff selected" : "");
        return true;
    };
    if (past(m1, e1) || (e2 != kEndOfMeasure && past(m2, e2))) {
        host::selection::Clear();
        return false;
    }
    return true;
}

// --answer yes (the next question), --answer 11=no (message number), --answer "TEXT=yes".
bool ScriptAnswer(const std::string& text, std::string& error) {
    const size_t eq = text.rfind('=');
    const std::string word = eq == std::string::npos ? text : text.substr(eq + 1);
    const int button = alerts::ParseButton(word);
    if (button == 0) {
        error = "--answer takes yes, no, ok, cancel (or WHICH=yes), not " + Given(text);
        return false;
    }
    if (eq == std::string::npos)
        alerts::AnswerNext(button);
    else if (std::optional<int> n = WholeNumber(text.substr(0, eq)))
        alerts::AnswerNumber(*n, button);
    else
        alerts::AnswerText(text.substr(0, eq), button);
    return true;
}

bool PressKeys(const std::string& list, std::string& error) {
    size_t from = 0;
    while (from <= list.size()) {
        const size_t comma = list.find(',', from);
        const std::string key =
            list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (key == "option")
            host::keystate::Press(host::keystate::kKeyOption);
        else if (key == "shift")
            host::keystate::Press(host::keystate::kKeyShift);
        else if (key == "command")
            host::keystate::Press(host::keystate::kKeyCommand);
        else {
            error = "--keys takes option, shift and command, not " + Given(key);
            return false;
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return true;
}

// "1 (Auricle) and 2 (Midi)": the pages a run of the tool may start from.
std::string PageList(int tool, int lang) {
    std::vector<std::string> pages;
    for (int p = 1; p <= PageCount(tool); ++p)
        pages.push_back(PageText(tool, p, lang));
    return Joined(pages);
}

// --page N names a page the command has; false with the reason.
bool CheckPage(const SuiteCommand& command, int page, int lang, std::string& error) {
    const std::string& name = command.path[0];
    if (command.ToolCode() == 0) {
        error = "--page " + std::to_string(page) + ": " + name +
                " has a dialog of its own, with no pages to run from";
        return false;
    }
    const int tool = command.Tool();
    if (page <= PageCount(tool)) return true;
    error = "--page " + std::to_string(page) + ": " + name +
            (PageCount(tool) == 1 ? " has only page 1" : " has pages " + PageList(tool, lang));
    return false;
}

// --part N names the score (0) or one of the document's extracted parts; false with the parts it has.
bool CheckPart(int part, std::string& error) {
    const int parts = host::commands::PartCount();
    if (part <= parts) return true;
    error = "--part " + std::to_string(part) + ": the document has " +
            (parts == 0   ? std::string("no extracted parts")
             : parts == 1 ? std::string("one extracted part, 1")
                          : "extracted parts 1 to " + std::to_string(parts)) +
            " (one per staff; 0 is the score)";
    return false;
}

// A text as one word of the dialog script: in quotes, a quote doubled.
std::string ScriptText(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The item an ITEM=VALUE names, with `eq` set to the "=" its value follows: a label may hold "="
// itself ("Width for empty measures (0=don't set):=100"), so the longest text before an "=" that
// names an item wins. Nothing, with the reason, when none does.
std::optional<int> NamedItem(int tool, const std::string& item, size_t& eq, std::string& why) {
    std::vector<std::string> longer;
    for (size_t at = item.rfind('='); at != std::string::npos && at > item.find('=');
         at = item.rfind('=', at - 1)) {
        std::string unused;
        if (std::optional<int> index = FindItem(tool, item.substr(0, at), unused)) {
            eq = at;
            return index;
        }
        longer.insert(longer.begin(), Given(item.substr(0, at)));
    }
    eq = item.find('=');
    std::optional<int> index = FindItem(tool, item.substr(0, eq), why);
    if (!index && !longer.empty())
        why += "; " + Joined(longer) + (longer.size() == 1 ? " names" : " name") + " no item either";
    return index;
}

// One --set ITEM=VALUE read into values[item], checked against the item's kind and range: the
// item's index (and in `value` the text given for it), or nothing with the refusal.
std::optional<int> ReadSetItem(int tool, const std::string& item, TData (&values)[kOptionValues],
                               std::string& error, std::string* value = nullptr) {
    if (item.find('=') == std::string::npos) {
        error = "--set takes ITEM=VALUE, not " + Given(item);
        return std::nullopt;
    }
    std::string why;
    size_t eq = 0;
    std::optional<int> index = NamedItem(tool, item, eq, why);
    if (!index || !ParseItemValue(tool, *index, item.substr(eq + 1), values[*index], why)) {
        error = "--set " + item + ": " + why;
        return std::nullopt;
    }
    if (value) *value = item.substr(eq + 1);
    return index;
}

// The dialog script that gives the items as --set would and presses Go, or nothing (with the
// reason) when an item is not one of the tool's or its value does not fit. Option item k is the
// dialog's edit 3k + 5, its check box 3k + 6; a radio group is named by its label.
std::optional<std::string> ScriptOfItems(int tool, const std::vector<std::string>& items, int page,
                                         std::string& error) {
    std::string script = page > 1 ? "tab " + std::to_string(page) + "; " : "";
    TData values[kOptionValues];
    for (const std::string& item : items) {
        std::string given;
        const std::optional<int> index = ReadSetItem(tool, item, values, error, &given);
        if (!index) return std::nullopt;
        const TData& value = values[*index];
        const ddef& d = ItemDefinition(tool, *index);
        const int k = *index + 1;
        if (IsRadioKind(d.min)) // a script counts the choices from 1, --set from 0
            script += "set " + ScriptText(Utf8FromUtf32(ShownLabel(d.label[0]).c_str())) + "=" +
                      std::to_string(value.val + 1);
        else if (d.isText)
            script += "set " + std::to_string(3 * k + 5) + "=" + ScriptText(given);
        else if (CountsAsCheck(d))
            script += "set " + std::to_string(3 * k + 6) + "=" + (value.val ? "on" : "off");
        else
            script += "set " + std::to_string(3 * k + 5) + "=" + std::to_string(value.val);
        script += "; ";
    }
    return script + "press Go";
}

// The tool's saved options with the items given laid over them; the user's saved options stay. An
// item that the page being run does not read is refused: it would be ignored.
bool PresetOptions(const SuiteCommand& command, const std::vector<std::string>& items, int page, int lang,
                   TData (&set)[kOptionValues], std::string& error) {
    // The options of the tool the suite runs for the code, as the menu's road gets them.
    const int code = command.ToolCode();
    const int tool = code % 100;
    LoadOptions(Dialog[tool], tool, OptionsVariant(tool, code / 100), set, nullptr, nullptr, nullptr);
    if (!items.empty() && !ItemExists(Dialog[tool], 0)) {
        error = "--set " + items.front() + ": " + command.path[0] + " has no options";
        return false;
    }
    for (const std::string& item : items) {
        const std::optional<int> index = ReadSetItem(tool, item, set, error);
        if (!index) return false;
        if (!PageReads(tool, page, *index)) {
            const int sheet = SheetOf(tool, *index), reader = PageReading(tool, *index);
            error =
                "--set " + item + ": item " + std::to_string(*index + 1) + " is on page " +
                PageText(tool, sheet, lang) +
                (reader != sheet && reader != 0 ? ", which page " + PageText(tool, reader, lang) + " reads"
                                                : "") +
                "; this run is of page " + PageText(tool, page, lang) + ", which does not read it" +
                (reader != 0 ? " (give --page " + std::to_string(reader) + " to run that page)"
                             : "; no page of " + command.path[0] + " reads it");
            return false;
        }
    }
    return true;
}

void PrintTranscript(size_t editsBefore) {
    const std::vector<std::string>& edits = host::CommittedEdits();
    for (size_t i = editsBefore; i < edits.size(); ++i)
        PrintLine(stderr, "undo edit: " + edits[i]);
    // A tool's alert may quote a name from the document: no control character of it reaches the
    // terminal.
    std::fputs(host::QuotedText(alerts::TranscriptText(), std::string::npos, host::Shown::Text).c_str(),
               stderr);
    for (const host::commands::Executed& e : host::commands::Log())
        PrintLine(stderr, "host command: " + e.name + (e.done ? "" : " (refused)"));
    for (const host::frames::RebarCall& c : host::frames::RebarLog())
        std::fprintf(stderr, "host rebar: slots %d-%d measures %d-%d arguments %d %d %d %d\n",
                     c.region.start.slot, c.region.end.slot, c.region.start.measure, c.region.end.measure,
                     c.mode, c.arg2, c.arg3, c.arg4);
    for (const host::playback::Request& r : host::playback::Requests())
        PrintLine(stderr, "host " + host::playback::RequestText(r));
    // A failing step is quoted from the script as given, a file's path as the tool or the script named
    // it.
    for (const std::string& f : dialogs::Failures())
        PrintLine(stderr, "dialog: " + f);
    for (const TFileUse& use : RunReport().files)
        PrintLine(stderr, FileUseText(use));
}

// How the first question nobody answered is answered: by its number or its text, with the buttons
// it offers; a question for want of a selection is also answered by one.
std::string HowToAnswer() {
    for (const alerts::Alert& a : alerts::Transcript()) {
        if (a.how != "unanswered") continue;
        std::string which;
        if (a.tag != 0) {
            which = std::to_string(a.tag);
        } else {
            // The question's first words, enough to tell it from others, quoted for the shell.
            std::string words = a.text.substr(0, a.text.find('\n'));
            if (words.size() > 40) words = words.substr(0, words.rfind(' ', 40));
            which = words;
        }
        std::vector<std::string> ways;
        for (int button : alerts::ButtonsOf(a.style))
            ways.push_back("--answer " + ShellWord(which + "=" + alerts::ButtonName(button)));
        std::string text =
            " (\"" + a.text.substr(0, a.text.find('\n')) + "\"): answer it with " + Joined(ways, " or ");
        constexpr int kNoSelection = 11, kNoSelectionStart = 23;
        if (a.tag == kNoSelection || a.tag == kNoSelectionStart)
            text += ", or select the music it runs on with --select (--select all for the whole document)";
        return text;
    }
    return "";
}

// "progress call 4 (step 3 of 40, staff 1, measure 12)": where the scripted cancel struck.
std::string CancelPlace(const host::CancelledProgress& c) {
    std::string text = "progress call " + std::to_string(c.call) + " (step " + std::to_string(c.done + 1);
    // A tool may call progress more often than the steps it announced (once a staff where it counted
    // measures): a total it has passed says nothing.
    if (c.at.steps > c.done) text += " of " + std::to_string(c.at.steps);
    if (c.at.staff > 0) text += ", staff " + std::to_string(c.at.staff);
    if (c.at.measure > 0) text += ", measure " + std::to_string(c.at.measure);
    return text + ")";
}

// The "do this?" switches of the tool that are all off in the options the run had, as
// "1 'Make glissandi play back?', 8 '...'"; empty when the tool has none or one of them is on.
std::string SwitchesAllOff(int tool, const TData (&options)[kOptionValues]) {
    std::string list;
    for (int i = 0; i < DialogItems && ItemExists(Dialog[tool], i); ++i) {
        if (!IsSwitch(Dialog[tool][i])) continue;
        if (options[i].val != 0) return "";
        list += (list.empty() ? "" : ", ") + std::to_string(i + 1) + " '" +
                Utf8FromUtf32(ShownLabel(Dialog[tool][i].label[0]).c_str()) + "'";
    }
    return list;
}

// ": every switch that makes it act is off; ..." when the options the run had (null for a command
// with a dialog of its own) leave every "do this?" switch of the tool off, naming the switches;
// else empty.
std::string SwitchesOffReason(const SuiteCommand& command, const TData (*options)[kOptionValues]) {
    if (!options || command.ToolCode() == 0) return "";
    const std::string off = SwitchesAllOff(command.Tool(), *options);
    return off.empty() ? "" : ": every switch that makes it act is off; set one on (--set N=on): " + off;
}

// What is known of a run that returned failure, after the command's name: that it was cancelled
// and where; that it said why in a message of its own; the reason a tool gave or its options
// decide, which is then the run's message; or else that it ended without a message. `options` are
// the options the run had, null for a command with a dialog of its own.
std::string NotRun(const SuiteCommand& command, const host::CancelledProgress& cancel,
                   const TData (*options)[kOptionValues]) {
    if (cancel.call > 0) return " was cancelled at " + CancelPlace(cancel);
    if (!alerts::Transcript().empty()) return " did not run";
    const std::string text = " ended without changing anything";
    if (!RunReport().whyUnchanged.empty()) return text + ": " + RunReport().whyUnchanged;
    const std::string off = SwitchesOffReason(command, options);
    return text + (off.empty() ? " and without a message" : off);
}

// Why a run that went through a dialog did not happen, or nothing when it ran: the dialog was
// left unanswered (no script, or one that did not finish it), the script did not fit it, the user
// cancelled it, or the run its Go started failed (`notRun` says how, after the command's name).
std::optional<std::string> DialogOutcome(const SuiteCommand& command, bool scripted,
                                         const std::function<std::string()>& notRun) {
    const std::string& name = command.path[0];
    const std::vector<std::string>& failures = dialogs::Failures();
    if (!failures.empty()) {
        const std::string& f = failures.front();
        if (!scripted && f.rfind("dialog ", 0) == 0) // "dialog N: ..."
            return name + " showed its " + f.substr(0, f.find(':')) +
                   ", which nobody answered (give its steps with --dialog); it was cancelled";
        return name + ": the dialog " + (scripted ? "script did not go through" : "was not answered") + " (" +
               f + ")";
    }
    if (DialogRuns.started == 0) return name + " was cancelled in its dialog";
    // A run that did what it was asked with nothing to commit (Play) counts as one that ran.
    const int done = RunReport().doneUnchanged.empty() ? 0 : 1;
    if (DialogRuns.succeeded + done < DialogRuns.started) return name + notRun();
    return std::nullopt;
}

// Why the script's text for a field was refused: the option item the field is (an options dialog's
// edit 3k + 5 is item k) or else the dialog's item, with the character its 8 bits lack, and the
// step.
std::string RefusedTextReason(const SuiteCommand& command, const dialogs::RefusedText& refused) {
    const int tool = command.Tool(), k = (refused.item - 5) / 3;
    const bool option = command.ToolCode() != 0 && refused.resource == kDialogResourceBase + tool &&
                        refused.item >= 8 && refused.item % 3 == 2 && k <= ItemCount(tool) &&
                        ItemDefinition(tool, k - 1).isText;
    const std::string lacks =
        "in 8 bits, in Mac OS Roman, which has no " + host::CharacterNamed(refused.character);
    std::string why = "item " + std::to_string(refused.item) + " of dialog " +
                      std::to_string(refused.resource) + " takes its text " + lacks;
    // A file name is held as it is given; only the dialog's field is narrower.
    if (option && HoldsFileName(tool, k - 1))
        why = "item " + std::to_string(k) + " takes a file name from the dialog's field " + lacks +
              " (--set " + std::to_string(k) + "=NAME takes a name in any script)";
    else if (option)
        why = LacksCharacter(tool, k - 1, refused.character);
    return why + ": the script's " + refused.step + " is refused";
}

// --refuse CLASS:N: the N-th kit call of the class (load, write, any) the command makes is refused.
bool ParseRefusal(const std::string& text, host::CallClass& kind, long long& n, std::string& error) {
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    kind = name == "load"    ? host::CallClass::Load
           : name == "write" ? host::CallClass::Write
                             : host::CallClass::Any;
    n = colon == std::string::npos ? 0 : WholeNumber(text.substr(colon + 1)).value_or(0);
    if ((name != "load" && name != "write" && name != "any") || n < 1) {
        error = "--refuse takes CLASS:N with CLASS load, write or any and N from 1, not " + Given(text);
        return false;
    }
    return true;
}

// "options: tool 1 page 2 reads 5=1 6=100 7=100": the items the page of a tool run reads, with the
// values it had.
std::string RunOptionsText(const TRunOptions& run) {
    std::string text =
        "options: tool " + std::to_string(run.tool) + " page " + std::to_string(run.page) + " reads";
    for (int i = 0; i < ItemCount(run.tool) && i < int(run.values.size()); ++i) {
        if (!PageReads(run.tool, run.page, i)) continue;
        text += " " + std::to_string(i + 1) + "=" +
                (ItemDefinition(run.tool, i).isText
                     ? "\"" + host::QuotedText(ItemText(run.tool, i, run.texts[size_t(i)])) + "\""
                     : std::to_string(run.values[size_t(i)]));
    }
    return text;
}

// --audit: the run's kit calls by class, the options of its tool runs, and the store after it: its
// frames sound, and, when the command did not happen, the document as it was before.
void PrintAudit(const host::CallCounts& calls, const std::string& before, bool happened) {
    std::fprintf(stderr, "kit calls: %lld loads, %lld writes, %lld in all\n", calls.loads, calls.writes,
                 calls.all);
    for (const TRunOptions& run : RunReport().runs)
        PrintLine(stderr, RunOptionsText(run));
    for (const std::string& problem : host::frames::CheckFrameInvariants())
        PrintLine(stderr, "store: " + problem);
    if (!happened && host::DocumentText(host::TheStore()) != before)
        std::fputs("store: the command did not happen, yet the document changed\n", stderr);
}

// A window of texts with one button to close it.
bool AsksNothing(OpaqueCocoaWindow* window) {
    int buttons = 0;
    for (const auto& [item, control] : window->controls) {
        const host::windows::Role role = control->state.role;
        if (role == host::windows::Role::Button)
            ++buttons;
        else if (role != host::windows::Role::Text && role != host::windows::Role::Label)
            return false;
    }
    return buttons == 1;
}

// Stops the plug-in and drops the run's window; the status given.
int Stop(host::loader::Plugin& plugin, OpaqueCocoaWindow* window, int status) {
    plugin.Terminate();
    host::windows::DestroyDialog(window);
    return status;
}

} // namespace

bool SelectFromText(const std::string& text, std::string& error) {
    EREGION region{};
    return ParseSelection(text, region, error);
}

bool StartPlugin(const Args& args, host::loader::Plugin& plugin, OpaqueCocoaWindow*& window,
                 std::string& error) {
    const std::string path =
        host::loader::PluginPath(args.Option("--plugin").value_or(""), MUVORA_DEFAULT_PLUGIN);
    if (!plugin.Open(path, error)) return false;
    window = host::windows::CreateDialog({});
    return plugin.Start(window, error);
}

void PrintRunTranscript(size_t editsBefore) {
    PrintTranscript(editsBefore);
}

namespace {

// With --from the source is open first; the script's `front` step brings the target to the front.
std::string TargetPath;
bool TargetInFront = true;
// The target's text as the `front` step opened it: a document opened in the course of the run hides
// from the store's levels what the run changed, and the text tells it instead.
std::optional<std::string> TargetOpened;

bool BringTargetToFront(std::string& error) {
    if (TargetInFront) {
        error = "the script brings the target to the front a second time";
        return false;
    }
    if (!OpenInputDocument(TargetPath, error)) return false;
    TargetOpened = host::DocumentText(host::TheStore());
    TargetInFront = true;
    return true;
}

} // namespace

int RunCommand(const Args& args) {
    const std::string document = args.positional[0];
    const std::string lang = args.Option("--lang").value_or("en");
    if (lang != "en" && lang != "de") return Fail(kUsage, "--lang takes en or de, not " + Given(lang));
    const int labels = lang == "de" ? 1 : 0; // which of an item's labels the messages show
    std::string error;
    std::optional<SuiteCommand> command = ResolveCommand(args.positional[1], error);
    if (!command) return Fail(kUsage, error);
    std::optional<int> cancelAt = IntOption(args, "--cancel-at", 0, 1, 1000000); // 0 when not given
    std::optional<int> part = IntOption(args, "--part", 0, 0, 32767);
    std::optional<int> page = IntOption(args, "--page", 1, 1, 99);
    std::optional<int> callBound = IntOption(args, "--call-bound", 0, 0, 2000000000);
    if (!cancelAt || !part || !page || !callBound) return kUsage;
    host::CallClass refusedClass = host::CallClass::Any;
    long long refuseAt = 0;
    if (std::optional<std::string> r = args.Option("--refuse"))
        if (!ParseRefusal(*r, refusedClass, refuseAt, error)) return Fail(kUsage, error);
    const bool audit = args.Option("--audit").has_value();
    const std::vector<std::string> items = args.All("--set");
    const std::optional<std::string> script = args.Option("--dialog");
    const bool show = args.Option("--show-dialog").has_value();
    if ((script || show) && !items.empty())
        return Fail(kUsage, "--set runs without the dialog; with --dialog or --show-dialog set the items "
                            "in the dialog script");
    if ((script || show) && args.Option("--page"))
        return Fail(kUsage, "--page runs without the dialog; with --dialog choose the page with its tab");
    if (command->ToolCode() == 0 && !items.empty())
        return Fail(kUsage, command->path[0] +
                                " has a dialog of its own, which --set does not reach; give its steps with "
                                "--dialog SCRIPT (--show-dialog prints the dialog with its items)");
    // The dialog such a command always shows is where its items are given: the refusal gives the
    // script that gives them there.
    if (!items.empty() && !script && !show && AlwaysOpensDialog(*command)) {
        const std::string refusal =
            command->path[0] + " always opens its dialog, which --set does not reach; ";
        std::optional<std::string> steps = ScriptOfItems(command->Tool(), items, *page, error);
        if (!steps) return Fail(kUsage, refusal + "give its items with --dialog (" + error + ")");
        return Fail(kUsage, refusal + "give the items in its dialog: --dialog " + ShellWord(*steps));
    }
    if (args.Option("--page") && !CheckPage(*command, *page, labels, error)) return Fail(kUsage, error);
    if (script && !dialogs::SetScript(*script, error)) return Fail(kUsage, "--dialog: " + error);
    dialogs::ShowDialogs(show);

    const std::optional<std::string> from = args.Option("--from");
    if (document == "-" && from == "-")
        return Fail(kUsage, "DOC and --from SOURCE cannot both be standard input");
    if (from && !script)
        return Fail(kUsage,
                    "--from needs a --dialog script whose 'front' step brings the target to the front");
    // A document read as standard input goes to standard output unless -o names a file. The file the
    // result goes over (the document written in place, an existing file -o names) is held from here
    // to its save.
    ResultTarget result(args, document);
    if (!result.Prepare()) return kFailed;
    TargetPath = document;
    TargetInFront = !from;
    TargetOpened.reset();
    if (!OpenInputDocument(from.value_or(document), error))
        return Fail(kFailed, from ? "--from: " + error : error);
    dialogs::SetFrontSwitch(from ? &BringTargetToFront : nullptr);
    host::menus::StandardMainMenu(lang);
    host::clock::Reset();
    host::commands::Reset();
    host::frames::ClearRebarLog();
    host::keystate::Reset();
    alerts::Reset();
    alerts::SetUnanswered(alerts::Unanswered::Fail);
    alerts::PrintFailures(false); // the run's own failure says what was asked and how to answer it
    if (!CheckPart(*part, error)) return Fail(kUsage, error);
    host::commands::SetCurrentPart(*part);

    host::selection::Clear();
    if (std::optional<std::string> s = args.Option("--select"))
        if (!SelectFromText(*s, error)) return Fail(kUsage, error);
    if (std::optional<std::string> k = args.Option("--keys"))
        if (!PressKeys(*k, error)) return Fail(kUsage, error);
    const std::vector<std::string> answers = args.All("--answer");
    for (const std::string& a : answers)
        if (!ScriptAnswer(a, error)) return Fail(kUsage, error);

    host::loader::Plugin plugin;
    // $MUVORA_PLUGIN may name another bundle of this plug-in (its dialogs come from its resources);
    // a preset run calls the plug-in this program is linked with directly.
    OpaqueCocoaWindow* window = nullptr;
    if (!StartPlugin(args, plugin, window, error)) return Fail(kFailed, error);

    // A run from the command line has no one at a dialog: the command runs on its saved options (with
    // the items set laid over them) as a hot key runs it. Keys given decide as at the host's menu; a
    // dialog script, or the wish to see the dialog, goes the menu's road to the dialog.
    TData preset[kOptionValues];
    const bool byMenu = script || show || (args.Option("--keys").has_value() && items.empty());
    if (command->ToolCode() != 0 && !byMenu && !PresetOptions(*command, items, *page, labels, preset, error))
        return Stop(plugin, window, Fail(kUsage, error));
    const size_t editsBefore = host::CommittedEdits().size();
    ClearRunReport();
    const std::string before = audit ? host::DocumentText(host::TheStore()) : "";
    host::CancelAtProgress(*cancelAt);
    host::ResetCallCounts();
    host::RefuseAt(refusedClass, refuseAt);
    host::BoundCalls(*callBound);
    // The whole run is one journal level: a failed run leaves the store as it found it, the steps
    // of a job it started included.
    host::BeginCommandRun();
    EREGION doc = host::selection::DocumentRegion();
    EREGION sel = host::selection::Selected();
    const int16_t index = int16_t(command->record);
    EREGION* selected = sel.start.measure ? &sel : nullptr;
    DialogRuns = {};
    PresetPage = *page;
    // A command without a menu item has no index in the host's menu: the suite runs it by its code.
    // Every command that runs a tool of the table takes the preset, Beam Breaker's code 2 too; those
    // with a dialog of their own go the menu's road.
    const int16_t invoked =
        command->record < 0 ? InvokeCode(window, command->code, selected, &doc, byMenu ? nullptr : &preset)
        : byMenu || command->ToolCode() == 0 ? plugin.Invoke(index, selected, doc)
                                             : InvokeCommand(window, index, selected, &doc, &preset);
    // A window the command leaves open to show its results asks nothing: it is printed and closed
    // by its close box, as the user would after reading it.
    size_t reports = 0;
    if (!byMenu)
        while (OpaqueCocoaWindow* report = dialogs::FrontDialog()) {
            if (!AsksNothing(report)) break;
            // The window may show names from the document.
            std::string shown = dialogs::PrintDialog(report);
            if (!shown.empty() && shown.back() == '\n') shown.pop_back();
            PrintLine(stderr, "window: " + shown);
            dialogs::Play(report, dialogs::PressCloseBox());
            if (dialogs::IsOpen(report)) break;
            ++reports;
        }
    // The user goes on in a modeless dialog. One left open after its Go ran closes with the
    // document; one nobody answered is cancelled and reported.
    PresetPage = 1;
    dialogs::PlayScript();
    if (DialogRuns.started > 0) dialogs::CloseAll();
    dialogs::FinishScript();
    dialogs::CloseAll();
    const host::CancelledProgress cancel = host::LastCancel();
    const int progressCalls = host::ProgressCalls();
    host::CancelAtProgress(0);
    const host::CallCounts calls = host::CountedCalls();
    // An undo edit the plug-in left open (the host refused to end it) closes as the command returns:
    // kept when the command ran, rolled back when it did not.
    const bool ran = invoked == 1 || (DialogRuns.started > 0 && DialogRuns.succeeded == DialogRuns.started);
    while (host::UndoDepth() > 0)
        ran ? host::EndUndoEdit() : host::CancelUndoEdit();
    host::ResetCallCounts();
    Stop(plugin, window, kOk);
    std::optional<std::string> failed;
    const bool throughDialog =
        dialogs::Opened().size() > reports || DialogRuns.started > 0 || !dialogs::Failures().empty();
    // The options the run had: the preset, or those saved (by the dialog's Go) that a menu run reads;
    // null for a command with a dialog of its own. Only a run that did nothing needs them.
    TData used[kOptionValues];
    const auto runOptions = [&]() -> const TData(*)[kOptionValues] {
        if (command->ToolCode() == 0) return nullptr;
        if (!byMenu) return &preset;
        const int code = command->ToolCode(), tool = code % 100;
        LoadOptions(Dialog[tool], tool, OptionsVariant(tool, code / 100), used, nullptr, nullptr, nullptr);
        return &used;
    };
    // How a failed run did not happen, told with the options it had.
    const auto notRun = [&] { return NotRun(*command, cancel, runOptions()); };
    // A text the dialog's 8-bit field could not hold is the script's value refused, as --set refuses it.
    int failure = kFailed;
    if (const std::optional<dialogs::RefusedText>& refused = dialogs::TextRefused()) {
        failed = "--dialog: " + RefusedTextReason(*command, *refused) + "; the document is unchanged";
        failure = kUsage;
    } else if (!alerts::Failures().empty()) {
        failed = command->path[0] + " asked a question nobody answered" + HowToAnswer() +
                 "; the document is unchanged";
    } else if (throughDialog) {
        if (std::optional<std::string> why = DialogOutcome(*command, script.has_value(), notRun))
            failed = *why + "; the document is unchanged";
    } else if (invoked != 1 && RunReport().doneUnchanged.empty()) {
        failed = command->path[0] + notRun() + "; the document is unchanged";
    }
    dialogs::SetFrontSwitch(nullptr);
    if (!failed && !TargetInFront)
        failed = command->path[0] + ": the script never brought " + document +
                 " to the front; the document is unchanged";
    // Only a run that has not failed needs to know (comparing texts costs a pass over the document).
    const bool storeChanged = !failed && (TargetOpened ? host::DocumentText(host::TheStore()) != *TargetOpened
                                                       : host::CommandRunChanged());
    // A run that did nothing with every switch that makes its tool act off did not happen, as a tool
    // that says so itself (Playback) did not: the switches are named, and this line is its message.
    if (!failed && !storeChanged && RunReport().doneUnchanged.empty())
        if (const std::string off = SwitchesOffReason(*command, runOptions()); !off.empty())
            failed =
                command->path[0] + " ended without changing anything" + off + "; the document is unchanged";
    // The undo edits of a run that failed were rolled back with it: none is listed as kept.
    PrintTranscript(failed ? host::CommittedEdits().size() : editsBefore);
    // An answer no question took may have been meant for a question that read otherwise.
    for (size_t unused : alerts::UnusedAnswers())
        if (unused < answers.size())
            PrintLine(stderr, "warning: no question took --answer " + ShellWord(answers[unused]));
    // So may a cancel no progress call met: the run went on to its end.
    if (*cancelAt > 0 && cancel.call == 0)
        PrintLine(stderr, "warning: no progress call " + std::to_string(*cancelAt) + ": the run made " +
                              std::to_string(progressCalls));
    // What the fault injection did, with or without the audit: the reason a run that needed the call
    // failed.
    if (calls.refused) PrintLine(stderr, std::string("kit call refused: ") + calls.refused);
    // The dialogs shown go to standard output, or with the transcript where the document goes there.
    // A dialog may show names from the document (the staves' in a list): their control characters
    // as \xNN.
    for (const std::string& dialog : dialogs::Shown()) {
        const std::string shown = host::QuotedText(dialog, std::string::npos, host::Shown::Text);
        if (result.ToStandardOutput() ? std::fputs(shown.c_str(), stderr) < 0 : !WriteOut(shown)) break;
    }
    if (const int printed = FinishOutput(); printed != kOk) return printed;
    // Some commands stop one loop at a cancel and carry on with the rest; one that stops there and
    // keeps what it did says what that is.
    if (!failed && cancel.call > 0) {
        const std::string& kept = RunReport().keptAtCancel;
        PrintLine(stderr,
                  "progress: cancelled at " + CancelPlace(cancel) + "; " +
                      (kept.empty() ? "the command went on with the rest of its work"
                                    : "the command stopped there and kept what it had done: " + kept));
    }
    const bool changed = !failed && storeChanged;
    host::EndCommandRun(!failed);
    if (audit) PrintAudit(calls, before, !failed);
    if (failed) return Fail(failure, *failed);
    // A command whose work was not an edit (playing the music) says what it did instead.
    const std::string& done = RunReport().doneUnchanged;
    return result.Save(changed, command->path[0] + " " +
                                    (done.empty() ? "ran and changed nothing in the document" : done));
}

} // namespace app
