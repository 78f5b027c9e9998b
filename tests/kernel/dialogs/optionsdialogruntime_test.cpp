// The options dialog at work: Go, Defaults, units, dependent items and the timer.
#include "optionsdialogfixture.h"

#include <cstring>
#include <memory>

#include "commandglobals.h"
#include "commands/hostcommands.h"
#include "texts/macroman.h"
#include "pdk_records_prefs.h"
#include "scoretext/scoretext.h"

namespace {

namespace d = host::dialogs;

// The engine as the Go button runs it: each run's tool, parameter, options and selection.
struct Run {
    int tool, param;
    TData data[kOptionValues];
    EREGION selected;
};
std::vector<Run> runs;
// Stands in for the tools. It copies the options and selection at the moment of the call, because
// a modeless dialog destroys its kernel on closing and the selection may change before the test
// looks.
int Engine(TMiscKernelMac* k, int tool, int, int param, bool, bool) {
    Run r{tool, param, {}, {}};
    for (int i = 0; i < kOptionValues; ++i)
        r.data[i] = k->data[i];
    FX_GetCurERegions(nullptr, &r.selected, nullptr, FX_VERSION);
    runs.push_back(r);
    return 1;
}

struct OptionsDialogRuntime : OptionsDialogTest {
    void SetUp() override {
        OptionsDialogTest::SetUp();
        // The list is global, so runs of an earlier test must go before this one counts its own.
        runs.clear();
        OptionsDialogRunner.engine = &Engine;
    }
    static void Unit(int16_t unit) {
        EDTGeneralPrefs2008 prefs;
        // Writes the measurement unit as a 16-bit value at byte 30 of the preferences record.
        // Copying bytes avoids a write through a pointer of another type.
        std::memcpy(reinterpret_cast<uint8_t*>(&prefs) + 30, &unit, sizeof unit);
        EDataID key{};
        FX_SaveEData(TAG_GENERAL_PREFS, &key, &prefs, sizeof prefs, FX_VERSION);
    }
    // Steps for the open modeless dialog, played at once.
    static void Play(const std::string& script) {
        // Script alone only sets the steps, which suits a modal dialog: they must be ready before
        // ShowOptionsDialog blocks. An open modeless dialog needs PlayScript as well.
        Script(script);
        d::PlayScript();
    }
    static std::string Text(OpaqueCocoaWindow* dialog, int item) {
        return host::Utf8FromUtf16(Item(dialog, item)->text);
    }
};

constexpr int kAlign = 29;          // Align/Move: a distance, a radio group, sheets, dependencies
constexpr int kCompareEntries = 63; // modeless: Read (176), Compare (1)

TEST_F(OptionsDialogRuntime, GoSavesTheOptionsAndRunsTheToolOnce) {
    TMiscKernelMac* k = Kernel(kAlign);
    // A doubled apostrophe in a quoted name stands for one. The steps name controls by their
    // label.
    Script("set 'Move vertically'=12; pick 'Align'=4; tab 'What'; check 'Align what''s above the staff'=on; "
           "press Go");
    EXPECT_EQ(ShowOptionsDialog(k, true), 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].tool, kAlign);
    EXPECT_EQ(runs[0].param, 1);
    // The values are indexed from 0, so data[4] belongs to item 5.
    EXPECT_EQ(runs[0].data[4].val, 12);
    // The script counts radio choices from 1 and the options from 0: pick 4 is stored as 3.
    EXPECT_EQ(runs[0].data[5].val, 3);
    EXPECT_EQ(runs[0].data[7].val, 1);
    EXPECT_EQ(k->page, 2); // the sheet shown at Go
    // A modal dialog leaves its kernel to the caller, who deletes it here. A modeless one destroys
    // its own.
    delete k;

    TData saved[kOptionValues];
    int tab = 0;
    // Reads back through the saved string, which shows that Go stored the options and the sheet
    // and did not only hand them to the run.
    ASSERT_TRUE(LoadOptions(Dialog[kAlign], kAlign, 1, saved, nullptr, nullptr, &tab));
    EXPECT_EQ(saved[4].val, 12);
    EXPECT_EQ(saved[5].val, 3);
    EXPECT_EQ(saved[7].val, 1);
    EXPECT_EQ(tab, 2);

    // The next run opens with them, and Cancel leaves them.
    k = Kernel(kAlign);
    const AnsiString before = MacConfig.slot[OptionSlot(kAlign, 1)];
    Script("set 'Move vertically'=40; press Cancel");
    // The result is 1 after Cancel too: it says that the dialog was shown, not that Go was
    // pressed.
    EXPECT_EQ(ShowOptionsDialog(k, true), 1);
    // The 40 typed before Cancel never reaches the kernel, which keeps the 12 it loaded.
    EXPECT_EQ(k->data[4].val, 12);
    EXPECT_EQ(MacConfig.slot[OptionSlot(kAlign, 1)], before);
    EXPECT_EQ(runs.size(), 1u);
    delete k;
}

TEST_F(OptionsDialogRuntime, DefaultsRefillsTheDialogAndLeavesTheSavedOptions) {
    OpaqueCocoaWindow* dialog = Open(Kernel(kAlign));
    Play("set 'Move vertically'=30; check 'Text expressions'=off; pick 'Align'=1; press Defaults");
    // Control 20 is the edit field of item 5 (3 * 5 + 5), and control 9 below is the check box of
    // item 1 (3 * 1 + 6).
    EXPECT_EQ(Text(dialog, 20), "0");
    EXPECT_EQ(Item(dialog, 9)->value, 1);
    EXPECT_EQ(Item(dialog, 159)->value, 1); // the default choice, "to average distance"
    // Defaults changes the dialog alone. The slot would be written only by a Go, and none has been
    // pressed yet.
    EXPECT_EQ(MacConfig.slot[OptionSlot(kAlign, 1)], AnsiString());
    Play("pick 'Align'=1; press Go"); // the rebuilt dialog still knows its radio group
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].data[5].val, 0);
    EXPECT_EQ(runs[0].data[4].val, 0);
    d::Click(dialog, 2);
}

TEST_F(OptionsDialogRuntime, UnitsConvertBothWays) {
    Unit(2); // inches
    TMiscKernelMac* k = Kernel(kAlign);
    OpaqueCocoaWindow* dialog = Open(k);
    EXPECT_EQ(Text(dialog, 20), "0.000");
    EXPECT_EQ(Text(dialog, 101), "Inches");
    // Control 101 is the unit button of item 5 (96 + 5). Each press moves to the next unit and
    // converts the number shown: 1 inch becomes 2.540 cm.
    Play("set 'Move vertically'=1; press 101");
    EXPECT_EQ(Text(dialog, 20), "2.540");
    EXPECT_EQ(Text(dialog, 101), "cm");
    // The kernel holds the distance in internal units, 288 to the inch, whatever unit is
    // displayed.
    EXPECT_EQ(k->data[4].val, 288);
    Play("press 101");
    EXPECT_EQ(Text(dialog, 20), "72.00"); // points
    // The 72 points shown stand for 288, so a point is 4 units and 36.5 points give 146.
    Play("set 'Move vertically'=36.5; press Go");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].data[4].val, 146); // 36.5 pt, rounded half away from zero
    // The dialog stays open after the first Go, so a second Go can follow. 9000 points would be
    // 36000 units, far above the item's limit.
    Play("set 'Move vertically'=9000; press Go; press Close");
    EXPECT_EQ(runs[1].data[4].val, 500); // clamped to the item's range
}

TEST_F(OptionsDialogRuntime, ADependentItemFollowsItsMaster) {
    OpaqueCocoaWindow* dialog = Open(Kernel(kAlign));
    // The check box of item 9 is control 33 and the edit field of item 24 is control 77, by the
    // same numbering as in the tables' dialogs.
    const int dependent = 3 * 9 + 6, distance = 3 * 24 + 5;
    EXPECT_FALSE(Item(dialog, dependent)->enabled); // item 9 needs item 8 on
    EXPECT_FALSE(Item(dialog, distance)->enabled);  // item 24 needs item 23 on
    // A check step without on or off switches the box over; here item 8 goes from off to on.
    Play("tab 2; check 'Align what''s above the staff'");
    EXPECT_TRUE(Item(dialog, dependent)->enabled);
    EXPECT_TRUE(Item(dialog, 3 * 9 + 4)->enabled); // and its label
    Play("check 'Align what''s above the staff'=off; tab 'Horizontal'; check 'Align short note-attached "
         "dynamic "
         "markings with their note'");
    EXPECT_FALSE(Item(dialog, dependent)->enabled);
    EXPECT_TRUE(Item(dialog, distance)->enabled);
    // Each distance has two unit controls, a button at 96 + item and a plain text at 126 + item.
    // One of them is shown at a time, the button while the item is enabled.
    EXPECT_TRUE(Item(dialog, 96 + 24)->shown);
    EXPECT_FALSE(Item(dialog, 126 + 24)->shown);
    // The same step as before now switches the box off again, and its distance must be disabled
    // with it.
    Play("check 'Align short note-attached dynamic markings with their note'");
    EXPECT_FALSE(Item(dialog, distance)->enabled);
    EXPECT_FALSE(Item(dialog, 96 + 24)->shown); // the disabled unit stands in for the button
    EXPECT_TRUE(Item(dialog, 126 + 24)->shown);
    // Control 33 is item 9's check box, disabled again since item 8 was switched off. The step
    // must be reported as a failure and not quietly applied.
    Play("set 33=on");
    ASSERT_EQ(d::Failures().size(), 1u); // a disabled check box cannot be set
    EXPECT_NE(d::Failures()[0].find("disabled"), std::string::npos);
    d::Reset();
}

TEST_F(OptionsDialogRuntime, TheFirstTimerTickRefreshesOnceAndStops) {
    OpaqueCocoaWindow* dialog = Open(Kernel(kAlign));
    // An open dialog starts with one timer, which removes itself after its first tick.
    EXPECT_EQ(host::clock::TimerCount(), 1u);
    // Enabled directly, behind the dialog's back, while its master item is off. If the refresh set
    // every control anew, this one would be disabled again.
    FX_EnableDlgItem(dialog, 3 * 9 + 6, 1, FX_VERSION); // out of step with its master
    Play("wait 1");
    EXPECT_EQ(host::clock::TimerCount(), 0u);
    EXPECT_TRUE(Item(dialog, 3 * 9 + 6)->enabled); // the refresh only acts on changes of state
    d::Click(dialog, 2);
}

TEST_F(OptionsDialogRuntime, AModelessSessionReadsOneRegionAndComparesAnother) {
    host::scoretext::ParseError error;
    // Four measures, so that the two regions chosen below, 1-2 and 3-4, do not overlap and can be
    // told apart in the recorded runs.
    ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nmusic 1 1\n C4:1 | D4:1 | C4:1 | E4:1\n", &error))
        << error.Text();
    TMiscKernelMac* k = Kernel(kCompareEntries);
    OpaqueCocoaWindow* dialog = Open(k);
    EXPECT_EQ(Text(dialog, 1), "Compare");
    EXPECT_EQ(Text(dialog, 176), "Read");
    // Both buttons run the tool, but with different parameters: Read passes 3 and Compare 1. The
    // selection is taken afresh at each press, and the box checked in between belongs to the
    // second run.
    Play("region 1-2; press 'Read'; region 3-4; check 'Ignore enharmonics'; press 'Compare'; press Close");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].param, 3);
    EXPECT_EQ(runs[0].selected.start.measure, 1);
    EXPECT_EQ(runs[1].param, 1);
    EXPECT_EQ(runs[1].selected.start.measure, 3);
    EXPECT_EQ(runs[1].data[2].val, 1);
    EXPECT_FALSE(d::IsOpen(dialog));
    EXPECT_EQ(OpenOptionsDialogs(), 0); // the kernel went with its dialog
}

TEST_F(OptionsDialogRuntime, TheStaffListFollowsTheDocumentWhenTheDialogIsActiveAgain) {
    host::scoretext::ParseError error;
    const std::string music = "music 1 1\n C4:1 | D4:1\n";
    ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nstaff 2\nstaff 3\n" + music, &error))
        << error.Text();
    // The list is filled from the three staves when the dialog opens.
    OpaqueCocoaWindow* dialog = Open(Kernel(14)); // its list is the score's staves
    EXPECT_EQ(Item(dialog, 174)->rows.size(), 3u);
    Reset();
    // The score is replaced by one with two staves while the dialog stays open, so its three rows
    // are out of date at this point.
    ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nstaff 2\n" + music, &error)) << error.Text();
    // The region step brings the dialog back to the front, and that is when the list must be read
    // again.
    Play("region 1-2");
    EXPECT_EQ(Item(dialog, 174)->rows.size(), 2u);
    d::Click(dialog, 2);
}

TEST_F(OptionsDialogRuntime, AfterARunTheModelessDialogShowsCloseAndKeepsItsOptions) {
    OpaqueCocoaWindow* dialog = Open(Kernel(kCompareEntries));
    EXPECT_EQ(Text(dialog, 2), "Cancel");
    Play("check 'Ignore enharmonics'; press 'Compare'");
    // Go in a modeless dialog runs the tool and leaves the dialog open. Cancel is then renamed
    // Close, since there is a finished run that it cannot take back.
    EXPECT_TRUE(d::IsOpen(dialog));
    EXPECT_EQ(Text(dialog, 2), "Close");
    // Control 15 is the check box of item 3, which must survive the run as it was set.
    EXPECT_EQ(Item(dialog, 3 * 3 + 6)->value, 1);
    EXPECT_NE(MacConfig.slot[OptionSlot(kCompareEntries, 1)], AnsiString());
}

// Go in a modeless dialog redraws the selection the run worked on; a modal one leaves that to the
// command that opened it.
TEST_F(OptionsDialogRuntime, AModelessGoRedrawsTheRunsSelection) {
    host::commands::Reset();
    OpaqueCocoaWindow* dialog = Open(Kernel(kCompareEntries));
    // The run records its selection, measures 2 to 3.
    OptionsDialogRunner.engine = [](TMiscKernelMac* k, int tool, int variant, int param, bool a, bool b) {
        _SelRegion.start = {0, 1, 2, 0};
        _SelRegion.end = {0, 1, 3, 0x7FFFFFFF};
        PSelRegion = &_SelRegion;
        return Engine(k, tool, variant, param, a, b);
    };
    Play("press 'Compare'");
    ASSERT_EQ(host::commands::Redraws().size(), 1u);
    // The redraw must name a region, and that region must be the one the run left in PSelRegion,
    // not the one selected when the button was pressed.
    ASSERT_TRUE(host::commands::Redraws()[0].has_value());
    EXPECT_EQ(host::commands::Redraws()[0]->start.measure, 2);
    EXPECT_EQ(host::commands::Redraws()[0]->end.measure, 3);
    d::Click(dialog, 2);
    // Clears the first redraw, so that the empty list expected below speaks for the modal dialog
    // alone.
    host::commands::Reset();
    Script("press Go");
    std::unique_ptr<TMiscKernelMac> modal(Kernel(kAlign)); // a modal dialog's kernel is the caller's
    EXPECT_EQ(ShowOptionsDialog(modal.get(), true), 1);
    EXPECT_TRUE(host::commands::Redraws().empty());
    // The pointer is global and would otherwise keep naming this test's region in later tests.
    PSelRegion = nullptr;
}

// While host commands wait in the queue (or a part-distribution job runs) Go keeps even a modal
// dialog open; the command runner says so to every options dialog it opens.
TEST_F(OptionsDialogRuntime, GoKeepsTheDialogOpenWhileCommandsWait) {
    // MiscDialog opens a modal dialog, so the step that ends it must be set beforehand.
    Script("press Cancel");
    MiscDialog(nullptr, 100 + kAlign, false, false, false, nullptr, true);
    ASSERT_NE(OptionsDialogRunner.keepOpen, nullptr);
    // Set again after MiscDialog so that the Go below is recorded and runs no real tool.
    OptionsDialogRunner.engine = &Engine;
    // One waiting command is enough to make keepOpen answer true.
    SimulateMenuItem = HostCommand('M', 'S', 'p', 'N');
    EXPECT_TRUE(OptionsDialogRunner.keepOpen());
    // The second step is the proof: had Go closed the dialog, Close would find none and be listed
    // as a failure.
    Script("press Go; press Close");
    std::unique_ptr<TMiscKernelMac> modal(Kernel(kAlign)); // a modal dialog's kernel is the caller's
    EXPECT_EQ(ShowOptionsDialog(modal.get(), true), 1);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(d::Failures().empty()) << "the Close found its dialog open";
    // With the queue empty the same function answers false, so it looks at the queue at each call
    // and not once when it is installed.
    ClearSimulationQueue();
    EXPECT_FALSE(OptionsDialogRunner.keepOpen());
}

TEST_F(OptionsDialogRuntime, EveryEndOfAModelessDialogDestroysItsKernelOnce) {
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        TMiscKernelMac* k = Kernel(kCompareEntries);
        OpaqueCocoaWindow* dialog = Open(k);
        // The dialog is also entered as the one waiting for its OK. Whatever ends it must clear
        // both globals, or they would point to a destroyed dialog and kernel.
        NextOkDialogHandle = dialog;
        NextOkDialogData = k;
        ASSERT_EQ(OpenOptionsDialogs(), 1);
        // The four ways are the user's close box, the host closing all dialogs, the suite ending
        // and a script that runs out. Each must leave no dialog, no waiting entry and no timer.
        if (way == 0) d::Play(dialog, d::PressCloseBox());
        if (way == 1) d::CloseAll();           // the host closed the document
        if (way == 2) EndOpenOptionsDialogs(); // the suite terminates
        if (way == 3) d::FinishScript();       // a script that leaves it open
        EXPECT_EQ(OpenOptionsDialogs(), 0);
        EXPECT_EQ(NextOkDialogHandle, nullptr);
        EXPECT_EQ(NextOkDialogData, nullptr);
        EXPECT_EQ(host::clock::TimerCount(), 0u);
        EndOpenOptionsDialogs(); // nothing left to end twice
    }
    d::Reset(); // the reported cancel of the last way
}

TEST_F(OptionsDialogRuntime, CloseCompletesADialogWaitingForItsOk) {
    TMiscKernelMac* waiting = Kernel(kAlign);
    OpaqueCocoaWindow* first = Open(waiting);
    OpaqueCocoaWindow* second = Open(Kernel(kCompareEntries));
    // The first dialog now waits for its OK, which the next Cancel or Close in another dialog has
    // to deliver.
    NextOkDialogHandle = first;
    NextOkDialogData = waiting;
    // The click completes the waiting Align dialog: its tool runs and the entry is cleared. The
    // clicked dialog is not closed by it and needs another click for that.
    d::Click(second, 2);
    EXPECT_TRUE(d::IsOpen(second)); // it did not close itself
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].tool, kAlign);
    EXPECT_EQ(NextOkDialogHandle, nullptr);
}

TEST_F(OptionsDialogRuntime, MoreShowsTheSubDialogThatOnlySavesItsOptions) {
    TMiscKernelMac* k = Kernel(26); // its sub-dialog is tool 28's
    OpaqueCocoaWindow* dialog = Open(k);
    ASSERT_NE(Item(dialog, 4), nullptr);
    TData sub[kOptionValues];
    // Kept as the plain defaults, to show below that the item started at 0 and the 1 came from the
    // script.
    DataDefaults(Dialog[28], 28, 1, sub);
    // The first Go pressed belongs to the sub-dialog, which is the one open after More.
    Script("press More; check 'Maintain voice order'; press Go"); // item 1 of tool 28, off by default
    d::PlayScript();
    EXPECT_EQ(d::Opened(), (std::vector<int>{10026, 10028}));
    // Go in the sub-dialog stores its options and hands them to the outer kernel's subData, but
    // runs no tool.
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(sub[0].val, 0);
    EXPECT_EQ(k->subData[0][0].val, 1);
    TData saved[kOptionValues];
    LoadOptions(Dialog[28], 28, 1, saved, nullptr, nullptr, nullptr);
    // Saved at once under tool 28's own slot, although the outer dialog has not been confirmed.
    EXPECT_EQ(saved[0].val, 1);
    d::Click(dialog, 2);
}

TEST_F(OptionsDialogRuntime, BrowsePutsTheWholePathAndRefusesOneTooLong) {
    OpaqueCocoaWindow* dialog = Open(Kernel(59));
    const std::string path = "/music/" + std::string(300, 'x') + "/cues.txt"; // longer than 100 bytes
    // A file step prepares the answer for the file dialog that the next button press opens.
    // Buttons 201 and 202 fill item 1 and item 12, whose edit fields are controls 8 and 41.
    Play("file '" + path + "'; press 201; file '/midi/a.mid'; tab 2; press 202");
    EXPECT_EQ(Text(dialog, 8), path);
    EXPECT_EQ(Text(dialog, 3 * 12 + 5), "/midi/a.mid");
    // This path has 1101 bytes and must be refused. The steps are only set here, not played,
    // because the answer to the resulting alert has to be ready first.
    Script("tab 1; file '/" + std::string(1100, 'y') + "'; press 201; press Go");
    alerts.Next(host::alerts::OK);
    d::PlayScript();
    EXPECT_EQ(Text(dialog, 8), path); // kept: another file is not named by a cut path
    ASSERT_EQ(runs.size(), 1u);
    // The long path reaches the tool uncut: 7 + 300 + 9 = 316 bytes.
    EXPECT_EQ(runs[0].data[0].str.std_str(), path); // read whole
    d::Click(dialog, 2);
}

TEST_F(OptionsDialogRuntime, AMissingResourceIsReportedAndNothingRuns) {
    // The host finds no resource where it looks: the user is told, and nothing ran.
    d::SetResourceFolder(testing::TempDir() + "no-such-bundle-resources");
    for (bool modal : {true, false}) {
        TMiscKernelMac* k = Kernel(kAlign);
        // A result of 0 means that no dialog was opened. The kernel then stays with the caller
        // even in the modeless case, so it is deleted below.
        EXPECT_EQ(ShowOptionsDialog(k, modal), 0);
        EXPECT_EQ(OpenOptionsDialogs(), 0);
        delete k;
        // The transcript keeps growing over the loop, so each attempt must add exactly one alert.
        ASSERT_EQ(alerts.Transcript().size(), modal ? 1u : 2u);
        EXPECT_EQ(alerts.Transcript().back().text, "Cocoa Dialog Resource Missing: 10029");
        EXPECT_EQ(alerts.Transcript().back().style, 0);
    }
    EXPECT_TRUE(runs.empty());
    d::SetResourceFolder("");

    // A tool has a dialog exactly when its table row has a first item.
    for (int tool = 0; tool < DialogTools; ++tool)
        EXPECT_EQ(DetermineIfCocoaDlg(tool), Dialog[tool][0].label[0] != nullptr) << tool;
    // The resource is looked for next to the executable's folder inside the bundle, under the
    // dialog's number. An executable outside such a bundle gives an empty path.
    const struct {
        const char* executable;
        const char* resource;
    } paths[] = {{"/p/Muvora.bundle/Contents/MacOS/libmuvora_suite.so",
                  "/p/Muvora.bundle/Contents/Resources/10029.nib"},
                 {"/p/libmuvora_suite.so", ""},
                 {"", ""}};
    for (const auto& p : paths)
        EXPECT_EQ(DialogResourcePath(p.executable, 10029), p.resource);
}

TEST_F(OptionsDialogRuntime, ThePrinterShowsTheDialogInTheUsersLanguage) {
    // Turns on the recording of each dialog as text, which Shown returns in the order of opening.
    d::ShowDialogs(true);
    for (int lang : {0, 1}) {
        language = lang;
        Script("press Cancel");
        // Tool 4 is small but has most kinds of control: an edit field, a unit button, a radio
        // group and an information text.
        TMiscKernelMac* k = Kernel(4);
        EXPECT_EQ(ShowOptionsDialog(k, true), 1);
        delete k;
    }
    ASSERT_EQ(d::Shown().size(), 2u);
    const std::string version = MVVersion.std_str();
    EXPECT_EQ(
        d::Shown()[0],
        "dialog 10004 \" Add/Remove space in measure" + version +
            " \"\n"
            "  1 button \"Go\"\n"
            "  2 button \"Cancel\"\n"
            "  3 button \"Defaults\"\n"
            "  5 button \"About...\"\n"
            "  7 label \"Space to add as free space (negative=remove):\" for 8\n"
            "  8 edit \"50\"\n"
            "  97 button \"EVPUs\"\n"
            "  127 button \"EVPUs\" hidden\n"
            "  162 radio ( ) \"beginning\"\n"
            "  163 radio ( ) \"selection\"\n"
            "  164 radio (o) \"end\"\n"
            "  165 label \"Add after:\"\n"
            "  200 text \"This plug-in requires that Automatic Music Spacing or manual Note Spacing has "
            "previously performed an initial spacing of the measures.\"\n");
    // Only the texts may differ from the English dialog: the control numbers, the value 50, the
    // chosen third button and the hidden unit stay the same.
    EXPECT_EQ(d::Shown()[1],
              "dialog 10004 \" Platz hinzuf\u00FCgen/entfernen" + version +
                  " \"\n"
                  "  1 button \"Start\"\n"
                  "  2 button \"Abbruch\"\n"
                  "  3 button \"Standard\"\n"
                  "  5 button \"\u00DCber...\"\n"
                  "  7 label \"Wieviel Platz hinzuf\u00FCgen (negativ=entfernen):\" for 8\n"
                  "  8 edit \"50\"\n"
                  "  97 button \"EVPU\"\n"
                  "  127 button \"EVPU\" hidden\n"
                  "  162 radio ( ) \"Anfang\"\n"
                  "  163 radio ( ) \"Auswahl\"\n"
                  "  164 radio (o) \"Ende\"\n"
                  "  165 label \"Wo:\"\n"
                  "  200 text \"Dieser Plug-In setzt voraus, dass die automatische oder manuelle "
                  "Notenausrichtung die Takte bereits einmal ausgerichtet hat.\"\n");
}

} // namespace
