// Recording and scripted answering of the kit's alerts.
#include "alerts.h"

#include "pdk_calls.h"
#include "texts/macroman.h"
#include "texts/quotedtext.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <utility>

// The kit's calls of this concern with C linkage, from the list, so the definitions cannot drift.
#define ALERTS_DECLARE(name, result, params) extern "C" result name params;
PDK_CALLS_PEOPLE(ALERTS_DECLARE)
#undef ALERTS_DECLARE

namespace host::alerts {
namespace {

// An answer matched by text or by the caller's number. `used` serves only UnusedAnswers: a used
// rule stays in force and can answer again, unlike a queued answer, which is removed when taken.
struct Rule {
    bool byText;
    std::string text;
    int tag;
    int button;
    size_t order; // among all the answers of the script, from 0
    bool used = false;
};

// An answer for the next question.
struct Next {
    int button;
    size_t order;
};

// Until a caller says otherwise, questions nobody answers fail.
constexpr Unanswered kPolicy = Unanswered::Fail;
constexpr int kDefaultButton = No;

// Everything the alert functions share. `answers` numbers queued answers and rules in one
// sequence, so a place identifies an answer whichever list holds it.
struct State {
    std::vector<Alert> transcript;
    std::deque<Next> next;
    std::vector<Rule> rules;
    size_t answers = 0; // given since the reset
    std::vector<std::string> failures;
    Unanswered policy = kPolicy;
    int defaultButton = kDefaultButton;
    bool printFailures = true;
};

State& state() {
    static State s;
    return s;
}

bool offered(const std::vector<int>& buttons, int b) {
    return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
}

// The answer that does the least: Cancel, else No, else the first button.
int safest(const std::vector<int>& buttons) {
    if (offered(buttons, Cancel)) return Cancel;
    if (offered(buttons, No)) return No;
    // Needs a list that is not empty; ButtonsOf returns at least one button for every style.
    return buttons.front();
}

std::string line(const Alert& a) {
    std::string s = "alert style " + std::to_string(a.style);
    if (a.tag) s += " #" + std::to_string(a.tag);
    s += ": " + a.text + " -> " + ButtonName(a.result) + " (" + a.how + ")";
    return s;
}

// Must run after the alert has joined the transcript, because the report copies the whole
// transcript and its last line should be the alert that failed.
void fail(const std::string& why) {
    State& st = state();
    std::string report = why + "\n" + TranscriptText();
    st.failures.push_back(report);
    if (st.printFailures)
        std::fprintf(stderr, "muvora host: %s\n",
                     QuotedText(report, std::string::npos, Shown::Text).c_str()); // an alert may quote a name
}

std::string Utf8(std::u16string_view text) {
    return host::Utf8FromUtf16(text);
}

// 8-bit texts are in the system encoding, Mac OS Roman.
std::string fromRoman(const char* text) {
    return text ? Utf8(host::Utf16FromMacRoman(text)) : std::string();
}

// The text must end in a zero unit, since the view finds its length by looking for one. Null gives
// an empty text.
std::string fromUtf16(const uint16_t* text) {
    if (!text) return {};
    std::u16string_view units(reinterpret_cast<const char16_t*>(text));
    return Utf8(units);
}

} // namespace

// Only the low four bits choose the buttons: style 36 is 0x24, so 4, Yes and No. Values without a
// case of their own get the single OK, which Show treats as a notice without a choice.
std::vector<int> ButtonsOf(int style) {
    switch (style & 0x0F) {
    case 1:
        return {OK, Cancel};
    case 2:
        return {Abort, Retry, Ignore};
    case 3:
        return {Yes, No, Cancel};
    case 4:
        return {Yes, No};
    case 5:
        return {Retry, Cancel};
    default:
        return {OK};
    }
}

int ParseButton(std::string_view word) {
    std::string w;
    for (char c : word)
        w += char(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, int> names[] = {
        {"ok", OK},         {"cancel", Cancel}, {"abort", Abort}, {"retry", Retry},
        {"ignore", Ignore}, {"yes", Yes},       {"no", No}};
    for (auto& [name, b] : names)
        if (w == name) return b;
    // Only a single digit from 1 to 7 counts, matching the Button values; "8" and "12" give 0,
    // which Show takes as no answer.
    if (w.size() == 1 && w[0] >= '1' && w[0] <= '7') return w[0] - '0';
    return 0;
}

const char* ButtonName(int button) {
    static const char* names[] = {"none", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
    return button >= 0 && button <= 7 ? names[button] : "none";
}

// Setting `answers` back to 0 goes with emptying both lists: the places of a new script start from
// 0 again.
void Reset() {
    // Emptied in place: a fuzzer or a test resets after every run, and the room is kept.
    State& st = state();
    st.transcript.clear();
    st.next.clear();
    st.rules.clear();
    st.answers = 0;
    st.failures.clear();
    st.policy = kPolicy;
    st.defaultButton = kDefaultButton;
}

void SetUnanswered(Unanswered policy, int defaultButton) {
    state().policy = policy;
    state().defaultButton = defaultButton;
}

// The counter's old value becomes the answer's place, here and in the two functions below. Calling
// AnswerNext, AnswerText and AnswerNext in turn hands out places 0, 1 and 2.
void AnswerNext(int button) {
    state().next.push_back({button, state().answers++});
}
void AnswerText(std::string text, int button) {
    state().rules.push_back({true, std::move(text), 0, button, state().answers++});
}
void AnswerNumber(int tag, int button) {
    state().rules.push_back({false, {}, tag, button, state().answers++});
}

// Whatever is still in the queue is unused, since Show removes what it takes; rules are judged by
// their flag.
std::vector<size_t> UnusedAnswers() {
    const State& st = state();
    std::vector<size_t> unused;
    for (const Next& n : st.next)
        unused.push_back(n.order);
    for (const Rule& r : st.rules)
        if (!r.used) unused.push_back(r.order);
    // The queue is walked before the rules, so the places come out of order: a rule given first
    // and a queued answer given second are collected as 1, 0.
    std::sort(unused.begin(), unused.end());
    return unused;
}

// Settles an alert in a fixed order: a lone button, then the first matching rule, then the queue,
// then the policy for unanswered questions. Each path records the alert in the transcript before
// returning.
int Show(const OpaqueCocoaWindow* owner, int style, int tag, std::string text, bool wide) {
    State& st = state();
    Alert a{owner, style, tag, std::move(text), wide, 0, {}};
    std::vector<int> buttons = ButtonsOf(style);
    // A style with one button is settled before the script is looked at, so a plain notice cannot
    // use up an answer queued for a later question.
    if (buttons.size() == 1) {
        a.result = buttons.front();
        a.how = "shown";
        st.transcript.push_back(std::move(a));
        return st.transcript.back().result;
    }
    int answer = 0;
    for (Rule& r : st.rules) {
        // Number 0 means the caller gave none, so it is kept from matching a rule made for number
        // 0.
        if (r.byText ? a.text.find(r.text) != std::string::npos : (r.tag == tag && tag != 0)) {
            answer = r.button;
            r.used = true;
            break;
        }
    }
    // The queue is touched only when no rule supplied an answer, so questions settled by a rule do
    // not shift the order of the queued ones.
    if (!answer && !st.next.empty()) {
        answer = st.next.front().button;
        st.next.pop_front();
    }
    std::string problem;
    // An answer the style lacks has still been used up. Clearing it while `problem` is set
    // bypasses the default branch: "ok" for a Yes/No question returns No, marked "unanswered", and
    // is recorded as a failure even under the Default policy.
    if (answer && !offered(buttons, answer)) {
        problem = std::string("the script's answer '") + ButtonName(answer) +
                  "' is not offered by alert style " + std::to_string(style);
        answer = 0;
    }
    if (answer) {
        a.result = answer;
        a.how = "script";
    } else if (problem.empty() && st.policy == Unanswered::Default) {
        // The default button is used only where the style offers it: with No as the default, a
        // Retry/Cancel question gets Cancel from safest.
        a.result = offered(buttons, st.defaultButton) ? st.defaultButton : safest(buttons);
        a.how = "default";
    } else {
        if (problem.empty()) problem = "a question was not answered by the script";
        a.result = safest(buttons);
        a.how = "unanswered";
    }
    // Copied out first, because the alert is moved into the transcript before fail builds its
    // report.
    const int result = a.result;
    st.transcript.push_back(std::move(a));
    if (!problem.empty()) fail(problem);
    return result;
}

// A reference to the live list, not a snapshot: later alerts are added to it, which may move its
// elements, and Reset empties it.
const std::vector<Alert>& Transcript() {
    return state().transcript;
}

std::string TranscriptText() {
    std::string s;
    for (const Alert& a : state().transcript)
        s += line(a) + "\n";
    return s;
}

void PrintFailures(bool onStderr) {
    state().printFailures = onStderr;
}

const std::vector<std::string>& Failures() {
    return state().failures;
}

} // namespace host::alerts

// The text is converted to UTF-8 before Show, so text rules compare against the same encoding for
// both calls; the last argument records which call was used.
extern "C" fxresult FX_AlertMessage(OpaqueCocoaWindow* owner, int16_t style, int32_t tag, const char* text,
                                    uint32_t) {
    return fxresult(host::alerts::Show(owner, style, tag, host::alerts::fromRoman(text), false));
}

extern "C" fxresult FX_AlertMessage_UTF16(OpaqueCocoaWindow* owner, int16_t style, int32_t tag,
                                          const uint16_t* text, uint32_t) {
    return fxresult(host::alerts::Show(owner, style, tag, host::alerts::fromUtf16(text), true));
}
