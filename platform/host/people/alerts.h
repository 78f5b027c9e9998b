// Alerts and questions of the headless host: every alert is recorded with its style and text and
// answered from a script (by order, by matching text or by the caller's number). A question the
// script does not answer either takes a default (the command line) or is recorded as a failure and
// given its safest answer (tests), so nothing ever waits for a person.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct OpaqueCocoaWindow;

namespace host::alerts {

// The buttons as the kit reports them.
enum Button : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The buttons an alert style offers (its low four bits, as in the platform's message boxes:
// 0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel).
std::vector<int> ButtonsOf(int style);
// "yes", "no", "ok", "cancel", "abort", "retry", "ignore" (any case) or the button's number; 0 when none.
int ParseButton(std::string_view word);
const char* ButtonName(int button);

struct Alert {
    const OpaqueCocoaWindow* owner = nullptr;
    int style = 0;
    int tag = 0;       // the caller's number (0 = none)
    std::string text;  // UTF-8
    bool wide = false; // came through the UTF-16 call
    int result = 0;    // the button reported
    std::string how;   // "shown" (no choice), "script", "default" or "unanswered"
};

enum class Unanswered {
    Fail,   // record a failure, answer Cancel, else No, else OK
    Default // answer the default button (or the safest one when the style lacks it)
};

// Forgets the transcript, the script and the failures; unanswered questions fail again.
void Reset();
void SetUnanswered(Unanswered policy, int defaultButton = No);

// Script: answers taken in order by the next questions not matched otherwise...
void AnswerNext(int button);
// ...and answers for every question whose text holds the given text, or whose caller's number
// is the given one; the first matching rule wins.
void AnswerText(std::string text, int button);
void AnswerNumber(int tag, int button);
// The answers no question took, by their places (from 0) among all the answers given, in order.
std::vector<size_t> UnusedAnswers();

// Shows an alert (text as UTF-8) and returns the button pressed.
int Show(const OpaqueCocoaWindow* owner, int style, int tag, std::string text, bool wide);

const std::vector<Alert>& Transcript();
// One line per alert: "alert style 36 #11: No region selected... -> yes (script)".
std::string TranscriptText();
// Questions nobody answered and script answers a style did not offer, each with the transcript.
const std::vector<std::string>& Failures();
// Whether each failure is also printed on stderr as it happens (on at the start; the command line,
// which reports them in its own words, turns it off). Reset leaves it as it is.
void PrintFailures(bool onStderr);

} // namespace host::alerts
