// Messages and questions: numbered texts from `CMessages` and ad-hoc text pairs, in the language
// of the user interface, with numbers put in for "%1" and "%2", shown through the host's alert.
// The message memory (`ShowMessages`, `LastAnswers`) is kept in the preferences; the alerts here
// never consult it.
#pragma once
#include "ansistring.h"
#include "pdk_types.h"

// Host alert styles and the buttons the host reports.
constexpr int kStyleMessage = 48;        // warning with OK
constexpr int kStyleQuestion = 36;       // Yes, No
constexpr int kStyleQuestionCancel = 35; // Yes, No, Cancel
constexpr int kStylePlain = 0;           // plain message with OK
constexpr int kResultOK = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7;

// Numbered messages: message n (1 to 50) is entry n - 1, English then German, in the 8-bit system
// encoding. Entry 1 (message 2) holds the texts of the ad-hoc message being shown.
constexpr int kMessageCount = 50;
constexpr int kAdHocMessage = 2;
extern AnsiString CMessages[kMessageCount][2];
// Title texts; the host alert shows no title, so only the message dialog class uses them.
extern AnsiString CTitles[kMessageCount][2];

// The message memory: per message number, "0" = don't show again, and the last answer digit.
extern AnsiString ShowMessages;
extern AnsiString LastAnswers;

// A host result that counts as yes: Yes or OK.
inline bool IsYes(int hostResult) {
    return hostResult == kResultYes || hostResult == kResultOK;
}

// `text` with its first "%1" (or every one, when `all`) replaced by the number in decimal.
AnsiString FillNumber(AnsiString text, const char* mark, long number, bool all);

// Numbered message n (0 stands for 5), its first "%1" replaced by the number. The first and last
// arguments have no effect.
void AlertMessage(int, int n, int title, int number, bool);
// Numbered question n (0 stands for 5): every "%1" becomes number, every "%2" number2; Cancel is
// offered when asked. True for Yes or OK; *answer (when given) becomes 1 for those, else -1.
bool AQuestion(OpaqueCocoaWindow* owner, int n, int title, int number, bool, bool withCancel, int* answer,
               int number2);

// Ad-hoc messages and questions in 8-bit text, shown like numbered message 2.
void _AlertMessage(int, AnsiString english, AnsiString german, int title, int number);
void _AlertMessage(OpaqueCocoaWindow* owner, AnsiString english, AnsiString german, int title, int number);
bool _Question(int owner, AnsiString english, AnsiString german, int title, int number);
bool _Question(OpaqueCocoaWindow* owner, AnsiString english, AnsiString german, int title, int number);

// Wide forms, through the host's UTF-16 alert owned by the given window. The message is shown
// unchanged; the question has every "%1" replaced.
void _AlertMessage(OpaqueCocoaWindow* owner, wchar_t const* english, wchar_t const* german, int title,
                   int number);
bool _Question(OpaqueCocoaWindow* owner, wchar_t const* english, wchar_t const* german, int title,
               int number);

// "Internal error: " (German "Interner Fehler: ") followed by the text.
void InternalError(AnsiString text);
// Reports the text through InternalError when the condition is false; returns the condition.
bool CheckAssert(bool condition, char const* text);

// The general error message after an exception escaped a tool run: the 8-bit form (command
// invocation) and the wide form (the options dialog's Go button), both without owner window.
extern const char* const kSupportAddress;
void ShowGeneralError();
void ShowGeneralErrorWide();
// The host refused to store what a command wrote; the command's run was rolled back.
void ShowStoreRefused();
// A record the command needs and the document holds did not load; the command stops, changing nothing.
void ShowLoadRefused();
