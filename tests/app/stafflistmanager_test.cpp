// The Staff List Manager end to end: which system it opens on, the edits its rows, buttons and
// steppers make to the systems' optimisations, the search for hidden music, the tools it runs
// inside its dialog, and cancels and bad fields that change nothing.
#include <gtest/gtest.h>

#include <string>

#include "runfixture.h"

namespace {

// Flute plays in system 1, Horn in system 2, which does not show it.
constexpr const char* kScore =
    "staff 1 name \"Flute\"\nstaff 2 name \"Oboe\"\nstaff 3 name \"Horn\"\nmeasure 1-6\n"
    "music 1 1 C5:4 D5:4 E5:4 F5:4\nmusic 3 3 C4:4 D4:4 E4:4 F4:4\n"
    "system 1 measures 1-2 staves 1 2@-300 3@-600 locked\n"
    "system 2 measures 3-4 staves 1 2@-200 locked\n"
    "system 3 measures 5-6 staves 1 3@-300 locked\n";

constexpr const char* kCommand = " \"Staff List Manager...\"";

struct StaffListManager : CommandRun {
    void SetUp() override { Make("slm", kScore); }
    Outcome Run(const std::string& options, const std::string& script) {
        std::filesystem::remove(out);
        return Muvora("run " + doc.string() + kCommand + " " + options + " --dialog \"" + script + "\" -o " +
                      out.string());
    }
    // The lines of the shown dialog for these items.
    static std::string Items(const std::string& shown, std::initializer_list<int> items) {
        std::string kept;
        std::istringstream lines(shown);
        for (std::string line; std::getline(lines, line);)
            for (int item : items)
                if (line.rfind("  " + std::to_string(item) + " ", 0) == 0) kept += line.substr(2) + "\n";
        return kept;
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(StaffListManager, OpensOnTheSelectionsSystemElseThePagesFirst) {
    struct Case {
        const char* select;
        std::string fields;
    } cases[] = {
        {"--select 1-3:3", "107 edit \"1\"\n110 edit \"2\"\n113 edit \"3\"\n115 text \"to 4\"\n"},
        {"--select 1-3:5-6", "107 edit \"1\"\n110 edit \"3\"\n113 edit \"5\"\n115 text \"to 6\"\n"},
        // A selection from measure 1 is no hint: the page's first system.
        {"--select 1-3:1-4", "107 edit \"1\"\n110 edit \"1\"\n113 edit \"1\"\n115 text \"to 2\"\n"},
        {"", "107 edit \"1\"\n110 edit \"1\"\n113 edit \"1\"\n115 text \"to 2\"\n"},
    };
    const std::string before = ReadFile(doc);
    for (const Case& c : cases) {
        Outcome r = Run(c.select, "show; press Cancel");
        EXPECT_EQ(Items(r.out, {107, 110, 113, 115}), c.fields) << c.select;
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("was cancelled in its dialog; the document is unchanged"), std::string::npos)
            << r.err;
        EXPECT_EQ(ReadFile(doc), before);
    }
    // The rows: a mark for music in the system, the staves it shows ticked with their positions.
    Outcome r = Run("--select 1-3:3", "show; press Cancel");
    EXPECT_EQ(Items(r.out, {3, 4, 5, 23, 24, 25, 26}),
              "3 edit \"0\"\n4 edit \"200\"\n5 edit \"\" hidden\n23 check [x] \" Flute           \"\n"
              "24 check [x] \" Oboe            \"\n25 check [ ] \"*Horn            \"\n"
              "26 check [ ] \" \" hidden\n");
}

TEST_F(StaffListManager, SystemZeroIsShownWithItsNoticeOnceAndCannotBeEdited) {
    Outcome r =
        Run("", "set 110=0; press 110; set 110=1; press 110; set 110=0; press 110; show; press Cancel");
    EXPECT_EQ(
        Count(r.err, "System 0 is the global staff system for non-optimized systems and for scroll view."),
        1u)
        << r.err;
    EXPECT_EQ(Items(r.out, {23, 110, 113}),
              "23 check [x] \" Flute           \" disabled\n110 edit \"0\"\n113 edit \" \"\n");
    // Its buttons that edit do nothing there; Optim is not even offered.
    EXPECT_NE(r.out.find("119 button \"Optim\" disabled"), std::string::npos) << r.out;
    r = Run("", "set 110=0; press 110; press Reset; press Revert; press OK");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"system"}), Lines(doc, {"system"}));
}

TEST_F(StaffListManager, EditsAreStoredByOkOrByMovingOnAndDroppedByCancel) {
    const std::string before = Lines(doc, {"system"});
    struct Case {
        const char* select;
        const char* script;
        const char* system; // the line of the system that changes; "" = none changes
        int status;
    } cases[] = {
        // Absolute positions are downward; the staves below the row keep their distances.
        {"", "set 4=350; press OK", "system 1 measures 1-2 margins 0 0 staves 1 2@-350 3@-600 locked", 0},
        // Relative: the distance from the staff above.
        {"", "check 105; set 5=100; press OK",
         "system 1 measures 1-2 margins 0 0 staves 1 2@-300 3@-400 locked", 0},
        // A staff put in takes the mean distance; one taken out lets the staves below move up.
        {"--select 1-3:3", "check 105; check 25; press OK",
         "system 2 measures 3-4 margins 0 0 staves 1 2@-200 3@-444 locked", 0},
        {"", "check 24; press OK", "system 1 measures 1-2 margins 0 0 staves 1 3@-300 locked", 0},
        // Cancel drops what was not stored; moving on stores it first.
        {"", "set 4=350; check 25; press Cancel", "", 1},
        {"", "set 4=350; step 111 up; press Cancel",
         "system 1 measures 1-2 margins 0 0 staves 1 2@-350 3@-600 locked", 0},
        {"", "set 4=350; set 'Page'=1; press 107; set 'Measures'=5; press 113; press Cancel",
         "system 1 measures 1-2 margins 0 0 staves 1 2@-350 3@-600 locked", 0},
        // In relative mode the staves below keep their distances.
        {"", "check 105; set 4=350; step 111 up; press Cancel",
         "system 1 measures 1-2 margins 0 0 staves 1 2@-350 3@-650 locked", 0},
        // Revert reads the system back; Reset gives it the whole score; Optim keeps the staves with music.
        {"", "set 4=350; press Revert; press OK", "", 0},
        {"--select 1-3:3", "press Reset; press OK", "system 2 measures 3-4 margins 0 0 staves 1 2 3 locked",
         0},
        {"", "press Optim; press OK", "system 1 measures 1-2 margins 0 0 staves 1 locked", 0},
        // The farthest position a staff may take.
        {"", "set 4=999999; press OK", "system 1 measures 1-2 margins 0 0 staves 1 2@-999999 3@-600 locked",
         0},
        // A field that is no number: a message, nothing taken, the dialog stays open.
        {"", "set 4=abc; press OK", "", 1},
        {"", "set 4=12x; step 111 up; press Cancel", "", 1},
    };
    for (const Case& c : cases) {
        // Each case opens in absolute mode: the last one's OK must not choose it.
        std::filesystem::remove_all(dir / "prefs");
        Outcome r = Run(c.select, c.script);
        EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.err;
        if (c.status != 0) {
            EXPECT_FALSE(std::filesystem::exists(out)) << c.script;
            continue;
        }
        std::string after = before;
        if (*c.system) {
            const std::string line = c.system, head = line.substr(0, line.find(" measures"));
            const size_t at = after.find(head + " ");
            after.replace(at, after.find('\n', at) - at, line);
        }
        EXPECT_EQ(Lines(out, {"system"}), after) << c.script;
        EXPECT_EQ(Count(r.err, "undo edit: "), 1u) << r.err;
    }
    Outcome r = Run("", "set 4=abc; press OK");
    EXPECT_NE(r.err.find("Please enter whole numbers only."), std::string::npos) << r.err;
}

TEST_F(StaffListManager, APositionTooFarIsRefusedAndNothingTaken) {
    std::string score;
    for (int s = 1; s <= 22; ++s)
        score += "staff " + std::to_string(s) + "\n";
    score += "measure 1-4\nsystem 1 measures 1-2 staves";
    for (int s = 1; s <= 22; ++s)
        score += " " + std::to_string(s) + "@-" + std::to_string(100 * (s - 1));
    score += " locked\nsystem 2 measures 3-4 staves 1 2@-100 locked\n";
    std::filesystem::remove_all(dir);
    Make("slm-far", score);
    const std::string before = ReadFile(doc);
    const char* scripts[] = {
        "set 4=-2147483648; press OK",
        "set 4=2147483647; press OK",
        "set 4=1000000; step 111 up; press Cancel",
        // Relative: the distance from the staff above, which has moved itself.
        "check 105; set 5=2147483647; press OK",
        "check 105; set 4=999999; press OK",
        // The staves below the rows move with the last one shown.
        "set 22=999999; press OK",
    };
    for (const char* script : scripts) {
        std::filesystem::remove_all(dir / "prefs");
        Outcome r = Run("", script);
        EXPECT_EQ(r.status, 1) << script << "\n" << r.err;
        EXPECT_NE(r.err.find("Please enter positions that keep each staff between -999999 and 999999."),
                  std::string::npos)
            << script << "\n"
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << script;
        EXPECT_EQ(ReadFile(doc), before) << script;
    }
}

TEST_F(StaffListManager, TheSearchStopsAtHiddenMusic) {
    struct Case {
        const char* script;
        const char* alert;
        std::string system;
    } cases[] = {
        {"press 123; show; press OK", "Optimization error found in this system, instrument Horn -> ok",
         "110 edit \"2\"\n"},
        {"set 110=3; press 110; press 123; show; press OK", "No optimization errors found -> ok",
         "110 edit \"3\"\n"},
        // Horn put into system 2 first: stored before the search goes on.
        {"step 111 up; check 25; press 123; show; press OK", "No optimization errors found -> ok",
         "110 edit \"3\"\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Run("", c.script);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.alert), std::string::npos) << c.script << "\n" << r.err;
        EXPECT_EQ(Items(r.out, {110}), c.system) << c.script;
        EXPECT_EQ(Count(r.err, "undo edit: "), 1u) << r.err;
    }
    EXPECT_NE(Lines(out, {"system 2"}).find("staves 1 2@-200 3@"), std::string::npos);
}

TEST_F(StaffListManager, ToolsRunInsideItsDialogAndJoinItsUndoEdit) {
    const std::string all = "staves 1 2@-300 3@-600 locked\n";
    struct Case {
        const char* script;
        std::string systems;
        const char* log;
    } cases[] = {
        // Copy from system 1 into the one shown.
        {"set 110=3; press 110; press 'Copy from...'; set 8=1; press Go; press OK",
         "system 1 measures 1-2 margins 0 0 " + all +
             "system 2 measures 3-4 margins 0 0 staves 1 2@-200 locked\n" +
             "system 3 measures 5-6 margins 0 0 " + all,
         ""},
        // To the later systems; with the same staves only, none would take it.
        {"press 'to...'; check 18=off; press Go; press OK",
         "system 1 measures 1-2 margins 0 0 " + all + "system 2 measures 3-4 margins 0 0 " + all +
             "system 3 measures 5-6 margins 0 0 " + all,
         ""},
        {"press 'to...'; press Go; press OK", Lines(doc, {"system"}), ""},
        // The view: scrolled to the system once, then only redrawn.
        {"step 111 up; press Show; press Show; press View; press OK", Lines(doc, {"system"}),
         "host command: scroll to measure 3 mode 1\nhost command: TOSe\nhost command: TOPg\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Run("", c.script);
        EXPECT_EQ(r.status, 0) << c.script << "\n" << r.err;
        EXPECT_EQ(Lines(out, {"system"}), c.systems) << c.script;
        EXPECT_EQ(Count(r.err, "undo edit: "), 1u) << r.err;
        EXPECT_NE(r.err.find("undo edit: MV Staff List Manager\n"), std::string::npos) << r.err;
        if (*c.log) {
            EXPECT_NE(r.err.find(c.log), std::string::npos) << r.err;
        }
    }
}

// System 0 cannot be edited, but its Scale button still scales the staves (here of every system).
TEST_F(StaffListManager, ScaleRunsAlsoFromASystemThatCannotBeEdited) {
    Outcome r =
        Run("--answer yes", "set 110=0; press 110; press Scale; press Defaults; tab 'Scale'; check 30=on; "
                            "set 32=50; press Go; press OK");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Would you like to scale all staves? -> yes"), std::string::npos) << r.err;
    EXPECT_EQ(Lines(out, {"system"}), "system 1 measures 1-2 margins 0 0 staves 1 2@-150 3@-300 locked\n"
                                      "system 2 measures 3-4 margins 0 0 staves 1 2@-100 locked\n"
                                      "system 3 measures 5-6 margins 0 0 staves 1 3@-150 locked\n");
    EXPECT_EQ(Count(r.err, "undo edit: "), 1u) << r.err;
}

TEST_F(StaffListManager, AToolThatDidNotRunStoresNothing) {
    struct Case {
        const char* options;
        const char* script;
        const char* system; // the line of system 1 after the run; "" = the run stores nothing
    } cases[] = {
        // The copy's own refusal, or its dialog cancelled: a cancel after it changed nothing.
        {"", "press 'Copy from...'; press Go; press Cancel", ""},
        {"", "press 'Copy from...'; press Cancel; press Cancel", ""},
        {"", "press 'to...'; press Cancel; press Cancel", ""},
        // The same for the scaling: its dialog cancelled, or the whole score not to be scaled.
        {"", "press Scale; press Cancel; press Cancel", ""},
        {"--answer no", "press Scale; press Go; press Cancel", ""},
        {"--answer yes",
         "press Scale; press Defaults; tab 'Scale'; check 30=on; set 32=50; press Go; press Cancel",
         "system 1 measures 1-2 margins 0 0 staves 1 2@-150 3@-300 locked"},
        // What the manager stored before the copy stays.
        {"", "set 4=350; press 'Copy from...'; press Go; press Cancel",
         "system 1 measures 1-2 margins 0 0 staves 1 2@-350 3@-600 locked"},
    };
    const std::string before = ReadFile(doc);
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir / "prefs");
        Outcome r = Run(c.options, c.script);
        if (!*c.system) {
            EXPECT_EQ(r.status, 1) << c.script << "\n" << r.err;
            EXPECT_NE(r.err.find("was cancelled in its dialog; the document is unchanged"), std::string::npos)
                << c.script << "\n"
                << r.err;
            EXPECT_FALSE(std::filesystem::exists(out)) << c.script;
        } else {
            EXPECT_EQ(r.status, 0) << c.script << "\n" << r.err;
            EXPECT_NE(Lines(out, {"system 1"}).find(c.system), std::string::npos) << Lines(out, {"system"});
        }
        EXPECT_EQ(ReadFile(doc), before) << c.script;
    }
    Outcome r = Run("", "press 'Copy from...'; press Go; press Cancel");
    EXPECT_NE(r.err.find("FROM system doesn't seem to be optimized."), std::string::npos) << r.err;
}

TEST_F(StaffListManager, RelativeModeIsKeptForTheNextOpening) {
    Outcome r = Run("", "check 105; press OK");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run("", "show; press Cancel");
    EXPECT_EQ(Items(r.out, {3, 4, 5, 105}),
              "3 edit \"0\"\n4 edit \"300\"\n5 edit \"300\"\n105 check [x] \"relative\"\n");
    r = Run("", "check 105; press Cancel");
    r = Run("", "show; press Cancel");
    EXPECT_EQ(Items(r.out, {105}), "105 check [ ] \"relative\"\n");
}

TEST_F(StaffListManager, TheScrollBarMovesTheRowsOverALongList) {
    std::string score;
    for (int s = 1; s <= 22; ++s)
        score += "staff " + std::to_string(s) + " name \"S" + std::to_string(s) + "\"\n";
    score += "measure 1-2\n";
    std::filesystem::remove_all(dir);
    Make("slm-long", score);
    Outcome r = Run("", "show; scroll 103=0; show; press Cancel");
    const size_t second = r.out.find("dialog 21100", 1);
    ASSERT_NE(second, std::string::npos) << r.out;
    EXPECT_EQ(Items(r.out.substr(0, second), {23, 42, 103}),
              "23 check [x] \" S1              \"\n42 check [x] \" S20             \"\n103 scroll 2\n");
    EXPECT_EQ(Items(r.out.substr(second), {23, 42, 103}),
              "23 check [x] \" S3              \"\n42 check [x] \" S22             \"\n103 scroll 0\n");
    // With fewer staves than rows the list cannot move off its top.
    std::filesystem::remove_all(dir);
    Make("slm-short", kScore);
    r = Run("", "scroll 103=-5; show; press Cancel");
    EXPECT_EQ(Items(r.out, {23, 103}), "23 check [x] \"*Flute           \"\n103 scroll 0\n");
}

// The groups of the score beside the staves they begin at: up to three columns of names cut to 16
// characters, in group order, "[Group n]" for a group without a name; a staff without a name of its
// own is named by the one-staff group it forms.
constexpr const char* kGroupScore =
    "staff 1 name \"Flute\"\nstaff 2 name \"Oboe\"\nstaff 3\nstaff 4 name \"Violin\"\n"
    "group 1 staves 1-3 name \"Winds and Brass section\"\ngroup 2 staves 1-2 name \"Woodwinds\"\n"
    "group 3 staves 3 name \"Horn\"\ngroup 4 staves 2-3\ngroup 5 staves 1 abbr \"Fl.\"\n"
    "group 6 staves 1-4 name \"Tutti\"\nmeasure 1-4\nmusic 1 1 C5:1\nmusic 3 3 C4:1\n"
    "system 1 measures 1-2 staves 1 2@-300 3@-600 4@-900 locked\n"
    "system 2 measures 3-4 staves 1 2@-300 4@-600 locked\n";

struct StaffListManagerGroups : StaffListManager {
    void SetUp() override { Make("slm-groups", kGroupScore); }
};

TEST_F(StaffListManagerGroups, ShowsTheGroupsThatBeginAtEachStaff) {
    const std::string before = ReadFile(doc);
    Outcome r = Run("--select 1-4:3", "show; press 123; press Cancel");
    EXPECT_EQ(Items(r.out, {23, 24, 25, 26, 43, 44, 45, 46, 63, 64, 83, 84}),
              "23 check [x] \" Flute           \"\n24 check [x] \" Oboe            \"\n"
              "25 check [ ] \"*Horn            \"\n26 check [x] \" Violin          \"\n"
              "43 text \"Winds and Brass \"\n44 text \"[Group 4]       \"\n45 text \"Horn            \"\n"
              "46 text \" \"\n63 text \"Woodwinds       \"\n64 text \" \"\n83 text \"Fl.             \"\n"
              "84 text \" \"\n");
    // The search names the hidden staff as its row does.
    EXPECT_NE(r.err.find("Optimization error found in this system, instrument Horn -> ok"), std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(doc), before);
    // Editing the system leaves the groups and staves as they were.
    r = Run("--select 1-4:3", "check 25; press OK");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"group ", "staff "}), Lines(doc, {"group ", "staff "}));
    EXPECT_NE(Lines(out, {"system 2"}).find("staves 1 2@-300 3@"), std::string::npos)
        << Lines(out, {"system"});
}

} // namespace
