// The message dialog: plain alerts without its resource, remembered answers, long texts.
#include <gtest/gtest.h>

#include "eu16string.h"
#include "mvmsgs.h"
#include "people/dialogs.h"
#include "scriptedalerts.h"
#include "tmsgdlg.h"
#include "uilanguage.h"

#include <map>
#include <string>
#include <vector>

namespace d = host::dialogs;

namespace {

// What the dialog's items looked like once it had opened.
struct Probe : TMsgDlg {
    Probe() : TMsgDlg(nullptr) {}
    bool DlgHandler(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam) override {
        // The form's own handler runs first, so the copies below show the title, texts and hidden
        // items as it has set them.
        const bool handled = TMsgDlg::DlgHandler(window, message, wparam, lparam);
        if (message == kDlgMsgInit) {
            title = host::windows::PlatformOf(window)->title;
            // Needs items 1 to 7 in the dialog, as DefineResources supplies them. They are copied
            // so that a test can read them after ShowModal has returned.
            for (int item = 1; item <= 7; ++item)
                items[item] = *d::Item(window, item);
        }
        return handled;
    }
    std::u16string title;
    std::map<int, host::windows::ControlState> items;
    // The map is ordered by item number, so the result is ascending and can be compared directly
    // with the expected lists.
    std::vector<int> Hidden() {
        std::vector<int> hidden;
        for (auto& [item, s] : items)
            if (!s.shown) hidden.push_back(item);
        return hidden;
    }
};

class MessageDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        d::Reset();
        // These globals are the memory of the message dialog, with one character for each message
        // number. Left over, they would silence questions in later tests.
        ShowMessages = LastAnswers = AnsiString();
        language = 0;
    }
    void TearDown() override {
        for (const std::string& f : d::Failures())
            ADD_FAILURE() << f;
        d::Reset();
        ShowMessages = LastAnswers = AnsiString();
        language = 0;
    }
    // Called by the tests that need a real dialog and not by SetUp, because one test depends on
    // the resources being absent.
    static void DefineResources() {
        for (int resource : {kMsgDlgResource, kQuestionDlgResource})
            d::DefineResource(resource, {{1}, {2}, {3}, {4}, {5, "NSTextField"}, {6}, {7, "NSTextField"}});
    }
    ScriptedAlerts alerts;
};

} // namespace

TEST_F(MessageDialog, WithoutItsResourceTheTextIsAPlainAlert) {
    TMsgDlg dlg(nullptr);
    dlg.SetStyle(kMsgDlgMessage);
    dlg.SetText("Done.");
    EXPECT_EQ(dlg.Go(3), 1);
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_EQ(alerts.Transcript()[0].style, 0);
    EXPECT_EQ(alerts.Transcript()[0].text, "Done.");
    // Message 3 uses the third character, so both strings grow to that length. The places before
    // it are filled with 1, meaning show, and 0 as the answer; the new answer 1 then gives "001".
    EXPECT_EQ(ShowMessages, AnsiString("111"));
    EXPECT_EQ(LastAnswers, AnsiString("001"));
}

TEST_F(MessageDialog, AnswersAreRememberedPerMessage) {
    DefineResources();
    // The memory carries over from case to case, so their order matters. Go(2) uses the second
    // character. A cancel is stored as '/', the character just before '0', which stands for -1.
    // The third case ticks the box and answers Yes, giving "10" and "01", so the fourth returns 1
    // without opening. The fifth opens all the same because it has no check box, and sets the show
    // flag back to 1.
    struct Case {
        int style;
        std::vector<d::Step> steps; // empty: the dialog is not expected to open
        int answer;
        const char *show, *last;
    } cases[] = {
        {kMsgDlgQuestion, {d::ClickItem(4)}, 0, "11", "00"},
        {kMsgDlgQuestion | kMsgDlgCancel, {d::ClickItem(2)}, -1, "11", "0/"},
        {kMsgDlgQuestion, {d::SetValue(6, 1), d::ClickItem(6), d::ClickItem(3)}, 1, "10", "01"},
        {kMsgDlgQuestion, {}, 1, "10", "01"}, // silenced: the last answer, unasked
        {kMsgDlgQuestion | kMsgDlgNoCheck, {d::ClickItem(4)}, 0, "11", "00"}, // no check box: always asked
        {kMsgDlgMessage, {d::ClickItem(1)}, 1, "11", "01"},
    };
    for (const Case& c : cases) {
        // The host's list of opened dialogs keeps growing, so each case looks only at the
        // difference.
        const size_t opened = d::Opened().size();
        if (!c.steps.empty())
            d::Script(c.style & kMsgDlgQuestion ? kQuestionDlgResource : kMsgDlgResource, c.steps);
        TMsgDlg dlg(nullptr);
        dlg.SetStyle(c.style);
        dlg.SetText("Go on?");
        EXPECT_EQ(dlg.Go(2), c.answer) << c.style;
        EXPECT_EQ(d::Opened().size() - opened, c.steps.empty() ? 0u : 1u) << c.style;
        EXPECT_EQ(ShowMessages, AnsiString(c.show)) << c.style;
        EXPECT_EQ(LastAnswers, AnsiString(c.last)) << c.style;
    }
    // A cancelled answer comes back as -1 when the question is silenced.
    ShowMessages = "0";
    LastAnswers = "/";
    TMsgDlg dlg(nullptr);
    dlg.SetStyle(kMsgDlgQuestion);
    EXPECT_EQ(dlg.Go(1), -1);
    // Message number 0 has no memory.
    ShowMessages = LastAnswers = AnsiString();
    d::Script(kQuestionDlgResource, {d::ClickItem(4)});
    // The answer 0 is returned as usual, but neither string gains a character.
    EXPECT_EQ(dlg.Go(0), 0);
    EXPECT_EQ(ShowMessages, AnsiString());
    EXPECT_TRUE(alerts.Transcript().empty());
}

TEST_F(MessageDialog, OpeningSetsTitleControlsAndText) {
    DefineResources();
    // Item 1 is OK, 2 Cancel, 3 Yes, 4 No, 6 the check box and 7 the overflow text. A message
    // hides the question buttons, and a question hides OK and, unless asked for, Cancel. Item 7
    // stays hidden as the text is short. The labels in the last two columns are filled in for
    // German only.
    struct Case {
        int style, lang;
        std::vector<int> hidden;
        std::u16string cancel, check;
    } cases[] = {
        {kMsgDlgMessage, 0, {2, 3, 4, 7}, u"", u""},
        {kMsgDlgQuestion, 0, {1, 2, 7}, u"", u""},
        {kMsgDlgQuestion | kMsgDlgCancel | kMsgDlgNoCheck, 0, {1, 6, 7}, u"", u""},
        {kMsgDlgQuestion | kMsgDlgCancel, 1, {1, 7}, u"Abbruch", u"In Zukunft überspringen"},
    };
    for (const Case& c : cases) {
        language = c.lang;
        // OK is hidden in a question, so a click on it would not reach the dialog: Yes there.
        const bool question = c.style & kMsgDlgQuestion;
        d::Script(question ? kQuestionDlgResource : kMsgDlgResource, {d::ClickItem(question ? 3 : 1)});
        Probe p;
        p.SetStyle(c.style);
        p.SetTitle(MsgDlgTitle(2));
        p.SetText("Short.");
        // Opens the form directly, without a message number as Go would take.
        p.ShowModal();
        EXPECT_EQ(p.Hidden(), c.hidden) << c.style;
        EXPECT_EQ(p.items[5].text, u"Short.");
        EXPECT_EQ(p.items[2].text, c.cancel);
        EXPECT_EQ(p.items[6].text, c.check);
        EXPECT_EQ(p.title, c.lang ? u" Muvora Tastaturumbelegung " : u" Muvora Keyboard Remapper ");
    }
}

TEST_F(MessageDialog, ALongTextIsCutAfterASentenceAndTheRestShownBelow) {
    DefineResources();
    // This part has 200 + 2 + 40 + 1 = 243 characters. Both the full stop and the question mark
    // lie within the first 255, and the cut comes after the later one. The rest keeps its leading
    // blank.
    const std::string first = std::string(200, 'a') + ". " + std::string(40, 'b') + "?";
    const std::string tail = " " + std::string(100, 'c') + ".";
    const std::string endless(300, 'x');
    // The first part holds at most 255 characters. The 300 x's are split into 255 and 45, while a
    // text of exactly 255 fits and leaves item 7 hidden.
    struct Case {
        std::string text, shown, rest;
    } cases[] = {
        {first + tail, first, tail},
        {endless, endless.substr(0, 255), endless.substr(255)}, // no sentence end: nothing lost
        {std::string(255, 'y'), std::string(255, 'y'), ""},
    };
    for (const Case& c : cases) {
        d::Script(kMsgDlgResource, {d::ClickItem(1)});
        Probe p;
        p.SetStyle(kMsgDlgMessage);
        p.SetText(AnsiString(c.text));
        p.ShowModal();
        // The texts are plain ASCII, so narrowing each UTF-16 unit to a char loses nothing.
        EXPECT_EQ(std::string(p.items[5].text.begin(), p.items[5].text.end()), c.shown);
        EXPECT_EQ(std::string(p.items[7].text.begin(), p.items[7].text.end()), c.rest);
        EXPECT_EQ(p.items[7].shown, !c.rest.empty());
    }
}

TEST_F(MessageDialog, TheProcedureForwardsToItsFormAndUnknownItemsAreNotHandled) {
    // Without a form to forward to, the procedure reports the message as not handled.
    EXPECT_FALSE(TForm::DialogProc(nullptr, kDlgMsgCommand, 1, 0, nullptr));
    TMsgDlg dlg(nullptr);
    EXPECT_FALSE(TForm::DialogProc(nullptr, kDlgMsgCommand, 9, 0, &dlg));
    EXPECT_FALSE(TForm::DialogProc(nullptr, kDlgMsgTimer, 1, 0, &dlg));
    // Item 4 is the No button: the command is handled even without a window, and leaves 0 as the
    // result.
    EXPECT_TRUE(TForm::DialogProc(nullptr, kDlgMsgCommand, 4, 0, &dlg));
    EXPECT_EQ(dlg.Result, 0);
}

TEST_F(MessageDialog, TitlesByNumberAndLanguage) {
    // A number with a title of its own gives that title in the current language. The others, among
    // them 0, -1 and 51, give the program name with its version, in German too.
    struct Case {
        int number, lang;
        AnsiString title;
    } cases[] = {
        {1, 0, "Explorer for Text Expressions"},
        {1, 1, AnsiString(eu16string(L"Explorer für Vortragsbezeichnungen"))},
        {9, 1, "MV Neue Ausrichtung"},
        {5, 0, "Muvora 3.00rc11"},
        {10, 1, "Muvora 3.00rc11"},
        {0, 0, "Muvora 3.00rc11"},
        {51, 0, "Muvora 3.00rc11"},
        {-1, 0, "Muvora 3.00rc11"},
    };
    for (const Case& c : cases) {
        language = c.lang;
        EXPECT_EQ(MsgDlgTitle(c.number), c.title) << c.number << "/" << c.lang;
    }
}
