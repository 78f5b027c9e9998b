// The message dialog class over the host's dialog layer.
#include "tmsgdlg.h"

#include "eu16string.h"
#include "fxcalls.h"
#include "mvmsgs.h"
#include "mvwindowtitle.h"
#include "suiteglobals.h"
#include "uilanguage.h"

namespace {

// Dialog items.
constexpr int16_t kItemOK = 1, kItemCancel = 2, kItemYes = 3, kItemNo = 4, kItemText = 5, kItemCheck = 6,
                  kItemRest = 7;
constexpr int kTextRoom = 255; // characters item 5 shows

struct Title {
    int n;
    const wchar_t *en, *de;
};
// clang-format off
const Title kTitles[] = {
    {1, L"Explorer for Text Expressions", L"Explorer für Vortragsbezeichnungen"},
    {2, L"Muvora Keyboard Remapper", L"Muvora Tastaturumbelegung"},
    {3, L"mvsort.lst not found", L"mvsort.lst konnte nicht gefunden werden"},
    {4, L"ERROR - Sorting aborted", L"FEHLER - Sortieren abgebrochen"},
    {6, L"One measure not processed", L"Ein Takt wurde nicht verarbeitet"},
    {7, L"Muvora Beat Chart Optimizer", L"Muvora Optimierer für Taktschlagtabellen"},
    {8, L"MV Staff List Manager", L"Muvora Systemlisten-Manager"},
    {9, L"MV New Spacing", L"MV Neue Ausrichtung"},
};
// clang-format on

// Fills the title table once; titles 5 and 10 stay empty.
void LoadTitles() {
    // The initialiser of a function-local static runs on the first call only, so later calls leave
    // the table as it is.
    static const bool loaded = [] {
        for (const Title& t : kTitles) {
            // Title n goes to row n - 1, with English in column 0 and German in column 1;
            // MsgDlgTitle indexes the table the same way.
            CTitles[t.n - 1][0] = AnsiString(eu16string(t.en));
            CTitles[t.n - 1][1] = AnsiString(eu16string(t.de));
        }
        return true;
    }();
    (void)loaded;
}

bool German() {
    return language == 1;
}

void SetItemText(OpaqueCocoaWindow* window, int16_t item, const wchar_t* text) {
    FX_SetDlgString_UTF16(window, item, eu16string(text).c_str(), FX_VERSION);
}

// Where a long text is cut: after the last "." or "?" within the room, else at the room.
int CutAfter(const AnsiString& text) {
    // Positions count from 1, and the caller passes only texts longer than the room, so each index
    // exists. With a "?" at 200 and a "." at 240 the result is 240. A dot inside a number counts
    // as well.
    for (int i = kTextRoom; i >= 1; --i)
        if (text[i] == '.' || text[i] == '?') return i;
    return kTextRoom; // no sentence end: cut at the room rather than lose the rest
}

} // namespace

bool TForm::DialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam,
                       void* user) {
    // The pointer is the one ShowModal gives to FX_Dialog, which leads from the host's plain
    // callback back to the form object.
    auto* form = static_cast<TForm*>(user);
    return form ? form->DlgHandler(window, message, wparam, lparam) : false;
}

TMsgDlg::TMsgDlg(OpaqueCocoaWindow* owner) : TForm(owner) {
    LoadTitles();
}

// Call this before ShowModal, because DlgHandler reads the Visible flags when the dialog opens.
// Style 3 (question and cancel) gives Yes, No, Cancel and the check box without OK; style 8 leaves
// OK alone.
void TMsgDlg::SetStyle(int style) {
    Style = style;
    const bool question = (style & kMsgDlgQuestion) != 0;
    Yes.Visible = No.Visible = question;
    OK.Visible = !question;
    Cancel.Visible = (style & kMsgDlgCancel) != 0;
    CheckBox.Visible = (style & kMsgDlgNoCheck) == 0;
    if (question)
        CheckBox.Caption = German() ? AnsiString(eu16string(L"In Zukunft überspringen"))
                                    : AnsiString("Skip this question in the future");
    else if (German())
        CheckBox.Caption = AnsiString("Nicht mehr anzeigen");
    if (German()) {
        Yes.Caption = "&Ja";
        No.Caption = "&Nein";
        Cancel.Caption = "&Abbrechen";
    }
}

void TMsgDlg::SetText(AnsiString text) {
    Label.Caption = text;
}

void TMsgDlg::SetTitle(AnsiString title) {
    Caption = title;
}

bool TMsgDlg::DlgHandler(OpaqueCocoaWindow* window, unsigned int message, long wparam, long) {
    if (message == kDlgMsgInit) {
        // Tells ShowModal that the dialog really opened.
        Ran = true;
        MVWindowTitle(window, Caption.std_str().c_str(), false);
        if (German()) {
            SetItemText(window, kItemCancel, L"Abbruch");
            SetItemText(window, kItemYes, L"Ja");
            SetItemText(window, kItemNo, L"Nein");
            SetItemText(window, kItemCheck, L"In Zukunft überspringen");
        }
        const struct {
            int16_t item;
            const TComponent& c;
        } controls[] = {
            {kItemOK, OK}, {kItemCancel, Cancel}, {kItemYes, Yes}, {kItemNo, No}, {kItemCheck, CheckBox}};
        // Items are only hidden here, so the dialog resource must contain each control that a
        // style can ask for.
        for (const auto& c : controls)
            if (!c.c.Visible) FX_ShowHideDlgItem(window, c.item, 0, FX_VERSION);
        AnsiString text = Label.Caption, rest;
        if (text.Length() > kTextRoom) {
            const int cut = CutAfter(text);
            // A text of 300 characters cut at 240 puts characters 1 to 240 in item 5 and the other
            // 60 in item 7. The rest is taken first, because the next line shortens the text it is
            // copied from.
            rest = text.SubString(cut + 1, text.Length() - cut);
            text = text.SubString(1, cut);
        }
        FX_SetDlgString(window, kItemText, text.std_str().c_str(), FX_VERSION);
        if (rest.IsEmpty())
            FX_ShowHideDlgItem(window, kItemRest, 0, FX_VERSION);
        else
            FX_SetDlgString(window, kItemRest, rest.std_str().c_str(), FX_VERSION);
        return true;
    }
    if (message != kDlgMsgCommand) return false;
    switch (wparam) {
    case kItemOK:
    case kItemYes:
        Result = 1;
        break;
    case kItemCancel:
        Result = -1;
        break;
    case kItemNo:
        Result = 0;
        break;
    case kItemCheck:
        // Returns before FX_EndDialog, so ticking the box leaves the dialog open; Go reads the
        // stored state after the dialog has closed.
        CheckBox.Checked = FX_GetDlgItemVal(window, kItemCheck, 1, FX_VERSION) != 0;
        return true;
    default:
        return false;
    }
    FX_EndDialog(window, FX_VERSION);
    return true;
}

int TMsgDlg::ShowModal() {
    // Cleared before each run, since a value left from an earlier run would hide that the dialog
    // failed to open this time.
    Ran = false;
    const int16_t resource = (Style & kMsgDlgQuestion) ? kQuestionDlgResource : kMsgDlgResource;
    FX_Dialog(resource, &TForm::DialogProc, Owner, 0x3000 | kDlgFlagModal, this, FX_VERSION);
    if (!Ran) return FX_AlertMessage(Owner, 0, 0, Label.Caption.std_str().c_str(), FX_VERSION);
    return Result;
}

// Position n in both memory strings belongs to message n. With ShowMessages "110" and LastAnswers
// "01/", Go(3) shows nothing and returns '/' - '0', which is -1 for Cancel. A number of 0 or less
// is shown without being remembered, and a message with no stored entry is shown.
int TMsgDlg::Go(int n) {
    bool show = true;
    if (n > 0 && ShowMessages.Length() >= n) show = ShowMessages[n] != '0';
    // Without a check box the user could not have silenced this message, so a stored "0" is
    // overridden.
    if (Style & kMsgDlgNoCheck) show = true;
    int answer = 1;
    if (n > 0 && LastAnswers.Length() >= n) answer = LastAnswers[n] - '0';
    if (show) {
        answer = ShowModal();
        // Set only after a real showing; a silenced message keeps false and so stays silenced when
        // written back below.
        show = !CheckBox.Checked;
    }
    if (n > 0) {
        // Both strings must reach position n before the writes below, because the writing index
        // operator turns a position outside the text into 1 and would overwrite the entry of
        // message 1. With length 2 and n = 5, three "1" are added, which leaves messages 3 and 4
        // shown.
        while (ShowMessages.Length() < n)
            ShowMessages += "1";
        while (LastAnswers.Length() < n)
            LastAnswers += "0";
        ShowMessages[n] = show ? '1' : '0';
        LastAnswers[n] = char('0' + answer); // -1 (Cancel) is kept as the character before "0"
    }
    return answer;
}

AnsiString MsgDlgTitle(int number) {
    // Needed here too, as a title may be asked for before any dialog object has been constructed.
    LoadTitles();
    if (number >= 1 && number <= kMessageCount) {
        const AnsiString& t = CTitles[number - 1][German() ? 1 : 0];
        if (!t.IsEmpty()) return t;
    }
    return AnsiString("Muvora") + MVVersion;
}
