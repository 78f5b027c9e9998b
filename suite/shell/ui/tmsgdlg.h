// The suite's own message-and-question dialog: a text, up to four buttons and a check box to stop
// asking, with a memory per message number (`ShowMessages`, `LastAnswers`). The message functions
// use the host alert instead, so nothing creates it at run time; it keeps the memory's meaning.
#pragma once
#include "ansistring.h"
#include "pdk_types.h"

#include <cstdint>

// Control descriptions.
struct TComponent {
    int16_t Visible = 1;
    AnsiString Caption;
};
struct TBitBtn : TComponent {};
struct TLabel : TComponent {};
struct TCheckBox : TComponent {
    bool Checked = false;
};

// Base of the suite's own dialogs.
class TForm {
  public:
    explicit TForm(OpaqueCocoaWindow* owner) : Owner(owner) {}
    virtual ~TForm() = default;
    virtual bool DlgHandler(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam) = 0;
    // The procedure given to the host: forwards to the form in `user` (none: false).
    static bool DialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam,
                           void* user);

    OpaqueCocoaWindow* Owner;
    AnsiString Caption;
};

// Style bits.
constexpr int kMsgDlgQuestion = 1; // Yes and No instead of OK
constexpr int kMsgDlgCancel = 2;   // Cancel shown
constexpr int kMsgDlgMessage = 4;  // a message (no effect on the controls)
constexpr int kMsgDlgNoCheck = 8;  // no check box; always shown

// Dialog resources: the message and the question.
constexpr int16_t kMsgDlgResource = 20287;
constexpr int16_t kQuestionDlgResource = 20288;

class TMsgDlg : public TForm {
  public:
    explicit TMsgDlg(OpaqueCocoaWindow* owner);
    bool DlgHandler(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam) override;
    // Runs the host dialog; when it did not run, shows the text as a plain host alert and returns
    // the host's result. Otherwise 1 OK or Yes, 0 No, -1 Cancel.
    virtual int ShowModal();

    void SetStyle(int style);
    void SetText(AnsiString text);
    void SetTitle(AnsiString title);
    // Shows message n with its memory and returns the answer: 1 OK or Yes, 0 No, -1 Cancel. A
    // silenced message returns its last answer without asking.
    int Go(int n);

    TCheckBox CheckBox; // stop asking
    TBitBtn OK, Yes, No, Cancel;
    TLabel Label;
    int Result = 0;
    bool Ran = false;
    int Style = 0;
};

// The dialog's title for a title number: `CTitles` in the interface language, or "Muvora" and
// `MVVersion` without a number or for an empty title.
AnsiString MsgDlgTitle(int number);
