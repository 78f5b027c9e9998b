// One menu command from the host's invoke to the tool's work on the document: the item's code,
// the keyboard, the options dialog skipped or not, the engine, dispatch, the region driver, one
// undo edit named after the tool; what the host is asked to do around it; the failures on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "../../score/scorefixture.h"
#include "commandglobals.h"
#include "commandqueue.h"
#include "commands/hostcommands.h"
#include "doc/document.h"
#include "doc/selection.h"
#include "edits/edits.h"
#include "extensions.h"
#include "macprefs.h"
#include "hostyear.h"
#include "frames/entryframes.h"
#include "frames/shownlayers.h"
#include "freshlifecycle.h"
#include "miscdialog.h"
#include "optionstring.h"
#include "pdk_entrypoints.h"
#include "people/dialogs.h"
#include "people/keystate.h"
#include "scoretext/scoretext.h"
#include "tdata.h"
#include "tmisckernel.h"
#include "toolroutines.h"
#include "transposedview.h"

// The suite's count of its open undo edits (its header clashes with the host's declarations).
extern int HostEditDepth;

namespace {

constexpr int kRespellNotes = 142, kAccidentals = 141;
constexpr int kOptionKeySkips = 4;

struct Road : FreshLifecycle {
    void SetUp() override {
        FreshLifecycle::SetUp();
        FreshStore::Reset();
        host::commands::Reset();
        host::keystate::Reset();
        host::selection::Clear();
        host::ShowAllLayers();
        transposed = false;
        HostYear = 2027;
        MacConfig = TMacConfig{};
        for (TData& d : Options)
            d = TData{};
        std::vector<uint16_t> record(sizeof(FXEnumRecord) / 2 + 8);
        for (int i = 0; HostExtensionEnumerate_UTF16(nullptr, int16_t(i), record.data()); ++i) {
        }
    }
    void TearDown() override {
        host::keystate::Reset();
        host::frames::ForgetFrames();
        host::selection::Clear();
        PSelRegion = nullptr;
        FreshStore::Reset();
        FreshLifecycle::TearDown();
    }

    void Score(const std::string& text) {
        host::scoretext::ParseError error;
        ASSERT_TRUE(host::scoretext::BuildFromText(text, &error)) << error.Text();
    }
    static int IndexOf(int code) {
        for (int i = 0; i < extcount; ++i)
            if (extensions[size_t(PIxref[i])].code == code) return i;
        ADD_FAILURE() << "no menu item with code " << code;
        return -1;
    }
    // The host invokes the item with its selection (none when nothing is selected).
    int16_t Invoke(int code) {
        EREGION selection = host::selection::Selected(), document = host::selection::DocumentRegion();
        return HostExtensionInvoke(nullptr, int16_t(IndexOf(code)),
                                     selection.start.measure ? &selection : nullptr, &document);
    }
    // The Option key skips the dialogs of the tools that allow it.
    void HoldOption() {
        Options[kOptionKeySkips].val = 1;
        host::keystate::Press(host::keystate::kKeyOption);
    }
    // The options dialog the last invoke opened: nobody answers it, so the host cancels it (a modal
    // one at once, a modeless one when the script ends) and reports it. Nothing ran.
    void ExpectDialogLeftUnanswered(int resource) {
        ASSERT_FALSE(host::dialogs::Opened().empty());
        EXPECT_EQ(host::dialogs::Opened().back(), resource);
        host::dialogs::FinishScript();
        ASSERT_FALSE(host::dialogs::Failures().empty());
        EXPECT_EQ(host::dialogs::Failures().back(),
                  "dialog " + std::to_string(resource) + ": left open by the script and cancelled");
        EXPECT_EQ(host::dialogs::FrontDialog(), nullptr);
    }
};

const char* const kLine = "staff 1\nmeasure 1-2\nmusic 1 1\n D4:4 Eb4:4 E4:4 C4:4 | E#4:4 C4:2. \n";

TEST_F(Road, RespellNotesRunsAsOneUndoEditNamedAfterTheTool) {
    Score(kLine);
    ASSERT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 2, 0x7FFFFFFF)));
    const std::string before = host::scoretext::Dump();
    EXPECT_EQ(Invoke(kRespellNotes), 1);
    const std::string after = host::scoretext::Dump();
    // The respelled entries and those after them are marked for the host's accidental update.
    EXPECT_EQ(after, "# muvora score\nstaff 1 clef treble\nmeasure 1-2 time 4/4 key C\nmusic 1 1\n"
                     "  D4:4 D#4:4,f2=0x4 E4:4,f2=0x4 C4:4,f2=0x4 |\n  F4:4,f2=0x4 C4:2.,f2=0x4\n");
    EXPECT_EQ(host::CommittedEdits(), std::vector<std::string>{"MV Respell Notes"});
    EXPECT_EQ(host::UndoDepth(), 0);
    EXPECT_EQ(host::MassEditDepth(), 0);
    EXPECT_EQ(HostEditDepth, 0);
    EXPECT_TRUE(alerts.Transcript().empty());
    EXPECT_NE(before, after);
}

TEST_F(Road, WithoutASelectionTheWholeDocumentIsOfferedAndDeclinedLeavesItAlone) {
    Score(kLine);
    const std::string before = host::scoretext::Dump();
    alerts.Next(host::alerts::No);
    alerts.Next(host::alerts::Yes);
    EXPECT_EQ(Invoke(kRespellNotes), 0);
    EXPECT_EQ(host::scoretext::Dump(), before);
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_EQ(alerts.Transcript()[0].text, "No region selected. Process the whole document?");

    EXPECT_EQ(Invoke(kRespellNotes), 1);
    EXPECT_NE(host::scoretext::Dump().find("F4:4,f2=0x4 C4:2."), std::string::npos);
}

TEST_F(Road, CancelAtTheFirstProgressCallLeavesTheStoreAsItWas) {
    // 40 measures: the driver reports its 40th measure step, which the user cancels.
    std::string text = "staff 1\nmeasure 1-40\nmusic 1 1\n";
    for (int m = 1; m <= 40; ++m)
        text += std::string(m > 1 ? " | " : " ") + "D4:4 Eb4:4 E4:4 C4:4";
    Score(text + "\n");
    ASSERT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 40, 0x7FFFFFFF)));
    const std::string before = host::DocumentText(host::TheStore());
    host::CancelAtProgress(1);
    EXPECT_EQ(Invoke(kRespellNotes), 0);
    EXPECT_EQ(host::DocumentText(host::TheStore()), before);
    EXPECT_EQ(host::MassEditDepth(), 0);
    EXPECT_EQ(host::UndoDepth(), 0);
}

TEST_F(Road, AccidentalsSkipsItsDialogWithTheOptionKeyAndRunsItsSavedRules) {
    Score("staff 1\nmeasure 1\nmusic 1 1\n C4:4 D4:4 E4:4 F4:4\n");
    ASSERT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 1, 0x7FFFFFFF)));
    TData set[kOptionValues];
    DataDefaults(Dialog[41], 41, 1, set);
    for (int i = 0; i < 9; ++i)
        set[i].val = 0;
    set[3].val = 1; // "Put naturals on all notes"
    SaveOptionsString(41, 1, set, AnsiString(""), 1);

    const std::string before = host::scoretext::Dump();
    // Without the Option key its dialog opens, modeless as the menu opens it.
    EXPECT_EQ(Invoke(kAccidentals), 0);
    ExpectDialogLeftUnanswered(10041);
    EXPECT_TRUE(alerts.Transcript().empty());
    EXPECT_EQ(host::scoretext::Dump(), before);
    EXPECT_TRUE(host::CommittedEdits().empty());

    HoldOption();
    EXPECT_EQ(Invoke(kAccidentals), 1);
    EXPECT_NE(host::scoretext::Dump(), before);
    EXPECT_EQ(host::CommittedEdits().back(), "MV Accidentals");
    // The host's selection tool is taken and its accidental update asked for.
    std::vector<std::string> asked;
    for (const auto& e : host::commands::Log())
        asked.push_back(e.name);
    EXPECT_EQ(asked, (std::vector<std::string>{"TOSe", "MUTi"}));
}

TEST_F(Road, CommandHeldNeverSkipsAndShiftWithOptionNeither) {
    Score(kLine);
    ASSERT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 2, 0x7FFFFFFF)));
    HoldOption();
    const std::string before = host::scoretext::Dump();
    for (uint16_t key : {host::keystate::kKeyCommand, host::keystate::kKeyShift}) {
        host::keystate::Press(key);
        EXPECT_EQ(Invoke(kAccidentals), 0);
        ExpectDialogLeftUnanswered(10041);
        EXPECT_EQ(host::scoretext::Dump(), before);
        host::keystate::Release(key);
    }
    EXPECT_TRUE(alerts.Transcript().empty());
}

// What a tool's routine that is not available does.
bool NotBuilt(TMiscKernel& k, int) {
    return ToolNotAvailable(k.tool, k.variant);
}

TEST_F(Road, ARoutineThatIsNotAvailableSaysSoAndLeavesTheDocumentUnchanged) {
    Score(kLine);
    ASSERT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 2, 0x7FFFFFFF)));
    HoldOption();
    const TToolRoutine kept = ToolRoutine(81);
    SetToolRoutine(81, NotBuilt);
    const std::string before = host::DocumentText(host::TheStore());
    EXPECT_EQ(Invoke(181), 0); // Smart Split Point
    SetToolRoutine(81, kept);
    EXPECT_EQ(host::DocumentText(host::TheStore()), before);
    ASSERT_EQ(alerts.Transcript().size(), 1u);
    EXPECT_EQ(alerts.Transcript()[0].text, "\"MV Smart Split Point\" is not available yet.");
    EXPECT_EQ(host::MassEditDepth(), 0);
}

TEST_F(Road, TheMessagesSpeakTheUsersLanguage) {
    Score(kLine);
    language = 1;
    EXPECT_EQ(Invoke(kAccidentals), 0);
    const host::windows::ControlState* go = host::dialogs::Item(host::dialogs::FrontDialog(), 1);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->text, u"Start");
    ExpectDialogLeftUnanswered(10041);
    alerts.Number(11, host::alerts::No);
    EXPECT_EQ(Invoke(kRespellNotes), 0);
    EXPECT_EQ(alerts.Transcript().back().text,
              "Es ist kein Bereich markiert. Soll das ganze Dokument bearbeitet werden?");
}

// A tool's routine that throws: the general error, every edit closed, the command usable again.
bool Throwing(TMiscKernel&, int) {
    throw std::runtime_error("tool failure");
}
bool ThrowingOther(TMiscKernel&, int) {
    throw 42; // not a standard exception
}

TEST_F(Road, AnExceptionShowsTheGeneralErrorClosesEveryEditAndFreesTheCommand) {
    Score(kLine);
    ASSERT_TRUE(host::selection::Select(Region(1, 1, 0, 1, 2, 0x7FFFFFFF)));
    HoldOption();
    const TToolRoutine kept = ToolRoutine(81);
    for (TToolRoutine thrower : {Throwing, ThrowingOther}) {
        SetToolRoutine(81, thrower);
        const size_t shown = alerts.Transcript().size();
        EXPECT_EQ(Invoke(181), 0);
        ASSERT_EQ(alerts.Transcript().size(), shown + 1);
        EXPECT_EQ(alerts.Transcript().back().text.rfind("Well, a small error has occurred.", 0), 0u);
        EXPECT_EQ(host::UndoDepth(), 0);
        EXPECT_EQ(host::MassEditDepth(), 0);
        EXPECT_EQ(HostEditDepth, 0);
        for (int n : InPlugIns)
            EXPECT_EQ(n, 0);
        for (int n : InMisc)
            EXPECT_EQ(n, 0);
    }
    SetToolRoutine(81, NotBuilt);
    EXPECT_EQ(Invoke(181), 0);
    SetToolRoutine(81, kept);
    EXPECT_EQ(alerts.Transcript().back().text, "\"MV Smart Split Point\" is not available yet.");
}

// Every command of the menu, on the example with everything selected and the Option key held: it
// runs; or its dialog, which it may not skip, opens and, left unanswered, is cancelled by the host;
// or it says that it is not available yet. Whatever did not run left the document as it was.
TEST_F(Road, EveryMenuCommandRunsOrSaysWhatIsNotAvailable) {
    std::string error;
    ASSERT_TRUE(host::OpenDocument(std::string(MUVORA_TEST_SOURCE_DIR) + "/examples/trio.json", error))
        << error;
    HoldOption();
    // The Staff List Manager (3) opens its dialog, which nobody answers: cancelled, it changed nothing.
    const std::vector<int> runs = {3, 141, 142, 149, 158, 183};
    // The pitches chart asks before it writes over the example's first measure: leave it.
    host::alerts::AnswerText("Overwrite?", host::alerts::No);
    const std::string notAvailable = " is not available yet.";
    const std::string beta = "This feature is not available in this beta version yet.";
    for (int i = 0; i < extcount; ++i) {
        const int code = extensions[size_t(PIxref[i])].code;
        ASSERT_TRUE(host::selection::Select(host::selection::DocumentRegion()));
        const std::string before = host::DocumentText(host::TheStore());
        const size_t shown = alerts.Transcript().size(), opened = host::dialogs::Opened().size();
        const int16_t result = Invoke(code);
        const bool ran = std::find(runs.begin(), runs.end(), code) != runs.end();
        EXPECT_EQ(host::UndoDepth() + host::MassEditDepth() + HostEditDepth, 0) << "code " << code;
        if (ran) {
            EXPECT_EQ(result, 1) << "code " << code;
        }
        if (result == 1) continue; // the tool ran on the example
        // Word Extensions finds no lyrics and Smart Playback nothing to play back in the example:
        // they leave it as it is, without a word.
        if ((code == 162 || code == 167) && alerts.Transcript().size() == shown) {
            EXPECT_TRUE(host::DocumentText(host::TheStore()) == before);
            continue;
        }
        if (host::dialogs::Opened().size() > opened) {
            EXPECT_EQ(alerts.Transcript().size(), shown) << "code " << code;
            const int resource = host::dialogs::Opened().back();
            // A tool's options dialog, Harmonics' own, or the About box.
            EXPECT_TRUE((resource > 10000 && resource < 10100) || resource == 20129 || resource == 20298)
                << "code " << code << ": a tool's options dialog";
            ExpectDialogLeftUnanswered(resource);
        } else {
            EXPECT_EQ(result, 0) << "code " << code;
            ASSERT_EQ(alerts.Transcript().size(), shown + 1) << "code " << code;
            const std::string& text = alerts.Transcript().back().text;
            // Join and Shift Systems refuse the one-system example with their own messages, Special
            // Measure Regions its lack of a measure-number region; the pitches chart asks before it
            // writes over the example's first measure; Import finds no cue list at its default file name;
            // Smart Split Point wants exactly two of the example's three staves.
            const bool refuses =
                code == 153 || code == 154 || code == 160 || code == 174 || code == 159 || code == 181;
            EXPECT_TRUE(text == beta || text.ends_with(notAvailable) || refuses)
                << "code " << code << ": " << text;
        }
        EXPECT_TRUE(host::DocumentText(host::TheStore()) == before) << "code " << code;
    }
}

TEST_F(Road, ARegionEndingBeforeItStartsHasNoMeasures) {
    Score(kLine);
    EREGION backwards = Region(1, 2, 0, 1, 1, 0x7FFFFFFF);
    Immediate_SelRegion = backwards;
    Immediate_DocRegion = host::selection::DocumentRegion();
    TMiscKernel kernel;
    EXPECT_EQ(kernel.CallUtility(42, 1, 1), -1);
    EXPECT_EQ(host::MassEditDepth(), 0);
}

} // namespace
