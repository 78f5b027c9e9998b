// The dialog script: its steps parsed and played on modal and modeless dialogs, mistakes reported.
#include <gtest/gtest.h>

#include "people/clock.h"
#include "people/dialogs.h"
#include "store/kitcalls.h"

#include <algorithm>
#include <string>
#include <vector>

namespace d = host::dialogs;
namespace w = host::windows;
// Turns script text into steps, plays them on the sample dialog 900 and checks three witnesses:
// the messages its procedure logged, the failures reported and the state of the items.
// DialogScript::Run queues the text and opens the dialog; a modal dialog takes its steps inside
// FX_Dialog, a modeless one waits for PlayScript or FinishScript. Dialogs, queued steps and timers
// are shared state, so the fixture resets them around each test and registers the sample again.
// Nesting and Movements are further procedures, for a dialog opened inside another one's command
// and for steppers and scroll bars.
constexpr uint32_t V = 0x19000000u;

namespace {

// A dialog with two sheets: an edit and a check box with their labels, a radio group, a list.
d::Resource Sample() {
    d::Resource r;
    std::string error;
    // Scripts find an item by its label in two ways: 'Width:' and 'Stems?' name their item with
    // `for`, while 'Side:' is item 165, the number both radio buttons give as their group.
    d::ParseResource("tabs \"Main\" \"More\"\n"
                     "item 1 button \"Go\"\nitem 2 button \"Cancel\"\n"
                     "item 7 label sheet 0 for 8 \"Width:\"\nitem 8 edit sheet 0 \"10\"\n"
                     "item 10 label sheet 1 for 12 \"Stems?\"\nitem 12 check sheet 1\n"
                     "item 162 radio group 165 \"left\"\nitem 163 radio group 165 \"right\"\n"
                     "item 165 label \"Side:\"\n"
                     "item 174 list\n",
                     r, error);
    return r;
}

// Records the messages and ends on 1 and 2; on the timer message it kills the timer.
struct Recorder {
    std::vector<std::string> seen;
    OpaqueCocoaWindow* dialog = nullptr;
    static bool Proc(OpaqueCocoaWindow* dialog, unsigned int message, long wparam, long, void* user) {
        auto* r = static_cast<Recorder*>(user);
        r->dialog = dialog;
        // The lparam is left out, so an entry here has two parts, as in "273:12".
        r->seen.push_back(std::to_string(message) + ":" + std::to_string(wparam));
        if (message == kDlgMsgInit) {
            // The rows have to exist from the first message on: a modal dialog plays its steps
            // before FX_Dialog returns, too early for the test to fill the list.
            d::MakeList(dialog, 174, {u"Flute", u"Oboe", u"Horn"});
            // Each opening starts one timer. It is what `wait 1` lets fire, and what the destroy
            // test counts.
            FX_SetTimer(dialog, 1, 250, V);
        }
        // Stopping the timer at its first message keeps a single "275:1" in the log.
        if (message == kDlgMsgTimer) FX_KillTimer(dialog, int32_t(wparam), V);
        if (message == kDlgMsgCommand && (wparam == 1 || wparam == 2)) FX_EndDialog(dialog, V);
        return true;
    }
};

struct DialogScript : testing::Test {
    // Also called by hand between the cases of one test, so it must give a clean start at any
    // time, not just on a new fixture.
    void SetUp() override {
        d::Reset();
        host::clock::Reset();
        d::SetResource(900, Sample());
    }
    void TearDown() override {
        d::Reset();
        host::clock::Reset();
    }
    // Entries pile up over several dialogs, so a test that opens more than one uses a new Recorder
    // for each.
    Recorder r;
    void Run(const std::string& script, int16_t flags) {
        std::string error;
        // A failed ASSERT in a helper leaves the helper alone; the calling test runs on.
        ASSERT_TRUE(d::SetScript(script, error)) << error;
        ASSERT_EQ(FX_Dialog(900, &Recorder::Proc, nullptr, flags, &r, V), 1);
    }
};

} // namespace

TEST_F(DialogScript, ParsesEveryStepAndRefusesBadOnes) {
    std::vector<d::Step> steps;
    std::string error;
    ASSERT_TRUE(d::ParseScript("set 'Width'=12.5; set 8 = a b\ncheck 'Stems?'; check 12=off; pick 'Side'=2;"
                               "tab 2; tab 'More'; rows 1,3; rows 'Oboe','It''s'; wait 3; file '/tmp/a b';"
                               "press Go; click 176; close; show; region 2-3 1-2; ;",
                               steps, error))
        << error;
    // Semicolons and line ends both separate steps, and the empty ones at the end are not counted.
    ASSERT_EQ(steps.size(), 16u);
    EXPECT_EQ(steps[0].label, u"Width");
    EXPECT_EQ(steps[0].text, u"12.5");
    EXPECT_EQ(steps[1].item, 8);
    // Blanks around the equals sign are dropped, the one inside the value stays.
    EXPECT_EQ(steps[1].text, u"a b");
    // Without a value, `check` is a plain click; with one, as in steps[3], the wanted state is
    // kept as text.
    EXPECT_EQ(steps[2].kind, d::Step::Click);
    EXPECT_EQ(steps[3].text, u"off");
    // Numbers are stored as the script writes them, counted from 1.
    EXPECT_EQ(steps[5].value, 2);
    EXPECT_EQ(steps[6].label, u"More");
    // Rows are joined by line breaks whether given by number or by text. A doubled quote inside
    // quotes stands for one, so 'It''s' gives It's.
    EXPECT_EQ(steps[7].text, u"1\n3");
    EXPECT_EQ(steps[8].text, u"Oboe\nIt's");
    EXPECT_EQ(steps[9].value, 3);
    EXPECT_EQ(steps[10].text, u"/tmp/a b");
    EXPECT_EQ(steps[11].label, u"Go");
    EXPECT_EQ(steps[12].item, 176);
    EXPECT_EQ(steps[13].kind, d::Step::CloseBox);
    // The first pair of `region 2-3 1-2` gives measures 2 to 3, the second slots 1 to 2.
    EXPECT_EQ(steps[15].region.start.measure, 2);
    EXPECT_EQ(steps[15].region.end.slot, 2);

    const struct {
        const char* text;
        const char* why;
    } bad[] = {{"set 'a", "step 1: a quoted text is not closed"},
               {"press Go; jump 3", "step 2: unknown step 'jump'"},
               {"set 8", "step 1: 'set' needs the form: set ITEM=VALUE"},
               {"wait x", "step 1: 'wait' needs the form: wait N"},
               {"region 4-2", "step 1: 'region' needs the form: region M1-M2 [S1-S2]"},
               {"press", "step 1: 'press' needs the form: press ITEM"}};
    for (const auto& c : bad) {
        EXPECT_FALSE(d::SetScript(c.text, error)) << c.text;
        EXPECT_EQ(error, c.why);
    }
    // "press Go; jump 3" begins with a good step, so this shows that the whole text is parsed
    // before anything is queued.
    EXPECT_EQ(d::PendingSteps(), 0u); // nothing of a refused script is queued
}

TEST_F(DialogScript, AModalDialogPlaysTheQueueByLabelsTabsRowsAndTimers) {
    // Labels match with or without their closing mark: 'Width' finds "Width:", 'Stems' finds
    // "Stems?", and 'Side:' works as written. The rows step mixes a text with a number.
    Run("set 'Width'=12; tab 'More'; check 'Stems'; pick 'Side:'=right; rows 'Oboe',3; wait 1; file '/x';"
        "press Go; press Cancel",
        kDlgFlagModal);
    // The set, tab and file steps leave no entry. Picking 'right' clicks item 163, and two rows
    // chosen in one step send one command.
    EXPECT_EQ(r.seen,
              (std::vector<std::string>{"272:0", "273:12", "273:163", "273:174", "275:1", "273:1", "2:0"}));
    EXPECT_EQ(d::PendingSteps(), 1u); // the Cancel waits for another dialog
    EXPECT_TRUE(d::Failures().empty()) << d::Failures()[0];
    // The procedure killed its timer when `wait 1` let it fire.
    EXPECT_EQ(host::clock::TimerCount(), 0u);
    char path[8];
    // The file step was played while the dialog was open, yet its answer waits for the next file
    // call. The result 2 is the length of "/x".
    EXPECT_EQ(FX_SelectFileToOpen(nullptr, path, sizeof path, 3, V), 2);
    EXPECT_STREQ(path, "/x");
}

TEST_F(DialogScript, StepsChangeWhatThePrinterShows) {
    d::ShowDialogs(true);
    Run("set 'Width'=12; tab 2; check 12=on; pick 'Side'=1; rows 2; show; press Go", kDlgFlagModal);
    // One print from the opening and one from the `show` step, which has to stand before `press
    // Go` because that ends the dialog.
    ASSERT_EQ(d::Shown().size(), 2u);
    // Items on no sheet come first, then each tab with its own. `pick 'Side'=1` marks 162, the
    // first of the group, and `rows 2` marks "Oboe", so both count from 1.
    EXPECT_EQ(d::Shown()[1], "dialog 900 \"\"\n"
                             "  1 button \"Go\"\n"
                             "  2 button \"Cancel\"\n"
                             "  162 radio (o) \"left\"\n"
                             "  163 radio ( ) \"right\"\n"
                             "  165 label \"Side:\"\n"
                             "  174 list 3 row(s)\n"
                             "      [ ] 1 \"Flute\"\n"
                             "      [x] 2 \"Oboe\"\n"
                             "      [ ] 3 \"Horn\"\n"
                             "tab 1 \"Main\"\n"
                             "  7 label \"Width:\" for 8\n"
                             "  8 edit \"12\"\n"
                             "tab 2 \"More\" (shown)\n"
                             "  10 label \"Stems?\" for 12\n"
                             "  12 check [x]\n");
    // The first print still holds the resource's own text, from before any step.
    EXPECT_NE(d::Shown()[0].find("8 edit \"10\""), std::string::npos);
}

// A step the dialog cannot take is reported with where it stands in the script, and ends the
// script: the Go after it is never pressed, so the dialog is cancelled; on a modeless dialog the
// steps still queued go too.
TEST_F(DialogScript, AScriptMistakeIsReportedAndNothingAfterItIsPlayed) {
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"set 'Colour'=red; press Go", "the script names 'Colour', which the dialog lacks, at step 1 "
                                       "(set 'Colour'=red); the script stops there: the step after it is "
                                       "not played"},
        {"set 8=3; check 'Stems'=maybe; rows 1; press Go",
         "the script sets the check box 'Stems' to neither on nor off, at step 2 (check 'Stems'=maybe); "
         "the script stops there: 2 steps after it are not played"},
        {"pick 'Side'=middle; press Go",
         "the script picks a choice that 'Side' lacks (it takes 1 to 2, counted "
         "from 1: 1 'left', 2 'right'; or a choice's text), at step 1"},
        {"pick 'Side'=0; press Go", "the script picks a choice that 'Side' lacks (it takes 1 to 2"},
        // A field's text reaches the plug-in in Mac OS Roman only.
        {"set 'Width'='\xD0\xA0'; press Go",
         "the script types '\xD0\xA0' (U+0420) into 'Width', a field whose text "
         "reaches the plug-in in 8 bits, in Mac OS Roman, which has no such "
         "character, at step 1"},
        {"rows 'Tuba'; press Go", "the script picks a row the list lacks, at step 1"},
        {"tab 5; press Go", "the script picks a tab sheet the dialog lacks, at step 1"},
        // A button is pressed and a label names another item: neither takes a value.
        {"set 2=4; press Go", "item 2 is a button; `press 2` presses it, at step 1 (set 2=4)"},
        {"check 'Cancel'=on; press Go", "'Cancel' is a button; `press 'Cancel'` presses it, at step 1"},
        {"set 7=4; press Go",
         "item 7 is a label, which takes no value; `set 8=VALUE` sets the item it names, at step 1"},
        {"set 165=left; press Go", "item 165 is a label, which takes no value, at step 1"},
        {"press Go", ""}, // the same dialog goes through when nothing is wrong
    };
    // Each case runs modal and modeless, and both must end in the same failures and the same last
    // messages.
    for (int16_t flags : {int16_t(kDlgFlagModal), int16_t(0)})
        for (const auto& c : cases) {
            // The framework calls SetUp once per test, not per case; without this call the
            // failures of one case would be counted in the next.
            SetUp();
            r = Recorder();
            Run(c.script, flags);
            // A modeless dialog has played nothing yet: this call plays its steps and cancels what
            // is still open. After a modal run it must add no failure.
            d::FinishScript();
            EXPECT_FALSE(d::IsOpen(r.dialog)) << c.script;
            EXPECT_EQ(d::PendingSteps(), 0u) << c.script;
            const std::vector<std::string>& failures = d::Failures();
            // An empty text marks the case that has to succeed. The last message is the destroy,
            // so the one before it must be the Go.
            if (*c.failure == 0) {
                EXPECT_TRUE(failures.empty()) << failures[0];
                EXPECT_EQ(r.seen[r.seen.size() - 2], "273:1") << c.script;
                continue;
            }
            ASSERT_EQ(failures.size(), 2u) << c.script;
            // A refused text is expected for the one case whose character cannot be typed,
            // recognised here by the start of its message.
            EXPECT_EQ(d::TextRefused().has_value(), std::string(c.failure).starts_with("the script types"))
                << c.script;
            // Searching backwards from position 0 can match nowhere but at the start, so this is a
            // prefix test. It lets a table entry stop before the part that says where the step
            // stands.
            EXPECT_EQ(failures[0].rfind(std::string("dialog 900: ") + c.failure, 0), 0u) << failures[0];
            EXPECT_EQ(failures[1], "dialog 900: left open by the script and cancelled");
            // Cancel, never Go, then the destroy message.
            EXPECT_EQ(std::count(r.seen.begin(), r.seen.end(), "273:1"), 0) << c.script;
            EXPECT_EQ(r.seen[r.seen.size() - 2], "273:2") << c.script;
        }
}

TEST_F(DialogScript, AModelessDialogTakesTheStepsLeftAndIsCancelledWhenTheyEnd) {
    Run("set 8=3; rows 1", 0);
    ASSERT_TRUE(d::IsOpen(r.dialog));
    EXPECT_EQ(d::PendingSteps(), 2u); // nothing played while the command runs
    // Plays the queued steps but leaves the dialog open; FinishScript below also cancels it.
    d::PlayScript();
    EXPECT_EQ(d::Item(r.dialog, 8)->text, u"3");
    EXPECT_TRUE(d::IsOpen(r.dialog));
    d::FinishScript();
    EXPECT_FALSE(d::IsOpen(r.dialog));
    // A single entry, since both steps worked and just the missing end is reported.
    EXPECT_EQ(d::Failures(), std::vector<std::string>{"dialog 900: left open by the script and cancelled"});
    EXPECT_EQ(r.seen.back(), "2:0");
    std::string error;
    ASSERT_TRUE(d::SetScript("press Go", error));
    // With no dialog open, the leftover step is reported instead of waiting for some later dialog.
    d::FinishScript();
    EXPECT_EQ(d::Failures().back(), "1 script step(s) found no open dialog");
}

TEST_F(DialogScript, EveryWayADialogGoesSendsDestroyOnceAndStopsItsTimers) {
    // The three ways are closing all dialogs, ending one from outside its procedure, and a click
    // on Cancel, which ends it from inside.
    for (int way = 0; way < 3; ++way) {
        Recorder one;
        ASSERT_EQ(FX_Dialog(900, &Recorder::Proc, nullptr, 0, &one, V), 1);
        EXPECT_EQ(host::clock::TimerCount(), 1u);
        if (way == 0) d::CloseAll();
        if (way == 1) FX_EndDialog(one.dialog, V);
        if (way == 2) d::Click(one.dialog, 2);
        // An exact count, because a destroy message sent twice is as wrong as one left out.
        EXPECT_EQ(std::count(one.seen.begin(), one.seen.end(), "2:0"), 1) << way;
        EXPECT_EQ(host::clock::TimerCount(), 0u) << way;
        // The closed dialog has no timer left to kill and must not get a new one, which would fire
        // for a dialog that is gone.
        EXPECT_EQ(FX_KillTimer(one.dialog, 1, V), 0);
        EXPECT_EQ(FX_SetTimer(one.dialog, 1, 250, V), 0);
    }
}

TEST_F(DialogScript, FileDialogsAnswerFromTheScriptAndRefuseWhatDoesNotFit) {
    // Answers are used in the order given, one per call, even when the path does not fit. That is
    // why the third call finds none.
    d::AnswerFileToOpen("/a/long/path");
    d::AnswerFileToOpen("");
    char path[6] = "xxxxx";
    // The result 12 is the length of the path, not of anything copied, so a caller learns that it
    // needs 13 bytes with the closing zero.
    EXPECT_EQ(FX_SelectFileToOpen(nullptr, path, sizeof path, 3, V), 12);
    EXPECT_STREQ(path, "xxxxx");                                         // not copied: it does not fit
    EXPECT_EQ(FX_SelectFileToOpen(nullptr, path, sizeof path, 3, V), 0); // the user cancelled
    EXPECT_TRUE(d::Failures().empty());
    EXPECT_EQ(FX_SelectFileToOpen(nullptr, path, sizeof path, 3, V), 0);
    // This call returned 0 just like the cancelled one; the failure list is what tells them apart.
    EXPECT_EQ(d::Failures().size(), 1u); // nobody said which file
}

TEST_F(DialogScript, TabViewsAreTheGrandparentsOfTheirControls) {
    Recorder one;
    FX_Dialog(900, &Recorder::Proc, nullptr, 0, &one, V);
    void* label = FX_GetDlgCntl(one.dialog, 7, V);
    // Two steps up from a control on a sheet: first the sheet, then the tab view, which has
    // nothing above it.
    void* sheet = MacView_Superview(label, V);
    void* tabs = MacView_Superview(sheet, V);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(MacView_Superview(tabs, V), nullptr);
    EXPECT_EQ(MacView_Superview(FX_GetDlgCntl(one.dialog, 1, V), V), nullptr); // on no sheet
    char cls[16];
    MacView_ClassName(tabs, cls, sizeof cls, V);
    EXPECT_STREQ(cls, "NSTabView");
    EXPECT_EQ(MacTabView_Count(tabs, V), 2);
    EXPECT_EQ(MacTabView_Selected(tabs, V), 0);
    // The kit counts sheets from 0 and the script from 1, so this is the sheet that `tab 2` shows.
    // Index 2 is past the end, and refusing it leaves the selection at 1.
    EXPECT_EQ(MacTabView_Select(tabs, 1, V), 1);
    EXPECT_EQ(MacTabView_Select(tabs, 2, V), 0);
    EXPECT_EQ(MacTabView_Selected(tabs, V), 1);
    const uint16_t name[] = {'N', 0};
    EXPECT_EQ(MacTabView_SetLabel(tabs, 0, name, V), 1);
    EXPECT_EQ(one.dialog->tabs->labels[0], u"N");
    EXPECT_EQ(MacTabView_Count(label, V), 0);
    d::CloseAll();
    EXPECT_EQ(MacTabView_Count(tabs, V), 0); // the handle died with its dialog
}

namespace {

// A dialog whose item 4 opens a modal dialog from inside its command, as a sub-dialog does.
struct Nesting {
    std::vector<std::string> seen; // what the inner dialog got, and when FX_Dialog returned
    static bool Inner(OpaqueCocoaWindow* dialog, unsigned int message, long wparam, long, void* user) {
        static_cast<Nesting*>(user)->seen.push_back(std::to_string(message));
        if (message == kDlgMsgCommand && wparam == 1) FX_EndDialog(dialog, V);
        return true;
    }
    static bool Outer(OpaqueCocoaWindow*, unsigned int message, long wparam, long, void* user) {
        auto* n = static_cast<Nesting*>(user);
        if (message == kDlgMsgCommand && wparam == 4) {
            // Runs the inner dialog to its end within the outer one's command. Passing n on puts
            // both procedures' entries into one log, so their order can be compared.
            FX_Dialog(900, &Inner, nullptr, kDlgFlagModal, n, V);
            n->seen.push_back("returned");
        }
        return true;
    }
};

} // namespace

TEST_F(DialogScript, AModalDialogOpenedInsideAnotherGoesBeforeItsCallReturns) {
    d::DefineResource(901, {{1}, {2}, {4}});
    Nesting n;
    std::string error;
    ASSERT_TRUE(d::SetScript("press 4; press Go; press Cancel", error)) << error;
    // The outer dialog is modeless, so its steps wait for FinishScript. `press 4` then opens the
    // inner dialog, which takes `press Go` from the same queue.
    ASSERT_EQ(FX_Dialog(901, &Nesting::Outer, nullptr, 0, &n, V), 1);
    d::FinishScript();
    // The outer dialog's own messages are not logged. If the inner one were destroyed late, "2"
    // would come after "returned".
    EXPECT_EQ(n.seen, (std::vector<std::string>{"272", "273", "2", "returned"}));
}

namespace {

// Records each message with its lparam and the control's value it names.
struct Movements {
    // Static because the test passes no user pointer to FX_Dialog. It outlives the test and so
    // must be cleared before use.
    static std::vector<std::string> seen;
    static bool Proc(OpaqueCocoaWindow* dialog, unsigned int message, long wparam, long lparam, void*) {
        // A stepper message carries the item number in the upper 16 bits of lparam, a command
        // carries it in wparam. For item 108 the upper half is worth 7077888, and shifting that
        // right by 16 gives 108.
        const long item = message == kDlgMsgStepper ? lparam >> 16 : wparam;
        if (message == kDlgMsgStepper || message == kDlgMsgCommand)
            seen.push_back(std::to_string(message) + ":" + std::to_string(item) + "=" +
                           std::to_string(FX_GetDlgItemVal(dialog, int16_t(item), 0, V)));
        if (message == kDlgMsgCommand && wparam == 1) FX_EndDialog(dialog, V);
        return true;
    }
};
std::vector<std::string> Movements::seen;

} // namespace

TEST_F(DialogScript, SteppersAndScrollBarsMoveAndSayWhichMoved) {
    d::Resource r;
    std::string error;
    ASSERT_TRUE(
        d::ParseResource("item 1 button \"OK\"\nitem 103 scroll\nitem 108 stepper\nitem 8 edit\n", r, error))
        << error;
    d::SetResource(901, r);
    Movements::seen.clear();
    ASSERT_TRUE(
        d::SetScript("step 108 up; step 108 up; step 108 down; step 108=7; scroll 103=4; press OK", error))
        << error;
    ASSERT_EQ(FX_Dialog(901, &Movements::Proc, nullptr, kDlgFlagModal, nullptr, V), 1);
    // From 0 the stepper goes to 1, 2, back to 1 and then straight to 7, with a message for each
    // move. The scroll bar reports as an ordinary command, and the button has the value 0.
    EXPECT_EQ(Movements::seen, (std::vector<std::string>{"3981:108=1", "3981:108=2", "3981:108=1",
                                                         "3981:108=7", "273:103=4", "273:1=0"}));
    EXPECT_TRUE(d::Failures().empty());

    // The wrong kind of control, or a step without its value, is refused or reported.
    const char* refused[] = {"step 108", "step 108 sideways", "scroll 103", "scroll 103=x"};
    for (const char* text : refused)
        EXPECT_FALSE(d::SetScript(text, error)) << text;
    // These scripts are well formed, so SetScript accepts them; the kind of the control is checked
    // when the step is played.
    for (const char* script : {"step 103 up; press OK", "scroll 8=2; press OK"}) {
        ASSERT_TRUE(d::SetScript(script, error));
        ASSERT_EQ(FX_Dialog(901, &Movements::Proc, nullptr, kDlgFlagModal, nullptr, V), 1);
    }
    // Each script adds two entries, so the mistakes themselves are at 0 and 2.
    ASSERT_EQ(d::Failures().size(), 4u); // each also left open and cancelled
    EXPECT_NE(d::Failures()[0].find("which is no stepper"), std::string::npos);
    EXPECT_NE(d::Failures()[2].find("which is no scroll bar"), std::string::npos);
}
