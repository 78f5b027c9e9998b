// Scale Staff Positions and Copy System Optimization end to end: the systems' staff positions
// before and after each run through muvora run, the refusals, and cancels that change nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runfixture.h"

namespace {

// Staff 2 and 3 at their own distances; system 3 shows only staves 1 and 3.
constexpr const char* kScore = "staff 1\nstaff 2\nstaff 3\nmeasure 1-6\n"
                               "system 1 measures 1-2 staves 1 2@-300 3@-600 locked\n"
                               "system 2 measures 3-4 staves 1 2@-200 3@-500 locked\n"
                               "system 3 measures 5-6 staves 1 3@-300 locked\n";

struct StaffPositions : CommandRun {
    void SetUp() override {
        Make("staffpositions", kScore);
        // The dialogs' Go saves the options: keep them to this test.
        setenv("MUVORA_PREFS_DIR", (dir / "prefs").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("MUVORA_PREFS_DIR");
        CommandRun::TearDown();
    }
    // The staff lists of the systems, one "n: staves" a line ("n:" for a system without one).
    std::string Staves(const std::filesystem::path& p) {
        std::istringstream lines(Lines(p, {"system"}));
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find(" staves ");
            kept += line.substr(7, line.find(' ', 7) - 7) + ":" +
                    (at == std::string::npos ? "" : line.substr(at + 7, line.rfind(" locked") - at - 7)) +
                    "\n";
        }
        return kept;
    }
    // Six one-measure systems, two a page, so that pages 2 and 3 face each other. Staff 2 stands
    // higher on page 2 than on page 3; staff 3 stands level everywhere.
    std::filesystem::path FacingPages() {
        std::string score = "staff 1\nstaff 2\nstaff 3\nmeasure 1-6\n";
        for (int s = 1; s <= 6; ++s)
            score += "system " + std::to_string(s) + " measures " + std::to_string(s) + "-" +
                     std::to_string(s) + " staves 1 2@-" + std::to_string(200 + 10 * s) + " 3@-900 locked\n";
        std::ofstream(dir / "facing.txt") << score;
        const std::filesystem::path p = dir / "facing.json";
        EXPECT_EQ(Muvora("new " + p.string() + " --force --from " + (dir / "facing.txt").string()).status, 0);
        return p;
    }
    // A copy of the document in which system s has no optimisation (no staff list of its own),
    // which no score text can say.
    std::filesystem::path WithoutOptimisation(const std::filesystem::path& from, int s) {
        const std::filesystem::path p = dir / ("unoptimised-" + from.stem().string() + ".json");
        std::ifstream in(from);
        std::ofstream o(p);
        const std::string list = "{\"tag\":\"SOIu\",\"key\":{\"cmper\":" + std::to_string(s) + ",";
        for (std::string line; std::getline(in, line);)
            if (line.find(list) == std::string::npos) o << line << "\n";
        o.close();
        EXPECT_EQ(Lines(p, {("system " + std::to_string(s) + " ").c_str()}).find(" staves "),
                  std::string::npos);
        return p;
    }
    std::string Layout(const std::filesystem::path& p) {
        return Muvora("dump " + p.string() + " --layout").out;
    }
    // The systems' staff lists as the layout listing shows them, in the form Staves gives.
    std::string LayoutStaves(const std::filesystem::path& p) {
        std::istringstream lines(Layout(p));
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("system ", 0) != 0) continue;
            const size_t at = line.find(" staves ") + 7;
            kept += line.substr(7, line.find(' ', 7) - 7) + ":" +
                    line.substr(at, line.find(" margins") - at) + "\n";
        }
        return kept;
    }
    // A listing without its positions after "@".
    static std::string Unplaced(std::string text) {
        for (size_t at; (at = text.find('@')) != std::string::npos;)
            text.erase(at, text.find_first_of(" \n", at) - at);
        return text;
    }
    Outcome Scale(const std::string& select, const std::string& script) {
        std::filesystem::remove(out);
        return Muvora("run " + doc.string() + " \"Scale Staff Positions...\" --select " + select +
                      " --dialog \"press Defaults; tab 'Scale'; " + script + "; press Go\" -o " +
                      out.string());
    }
};

TEST_F(StaffPositions, ScaleStretchesOrCompressesTheDistancesTowardTheBottomStaff) {
    const std::string before = Staves(doc), layout = Layout(doc);
    struct Case {
        const char* select;
        const char* script;
        const char* after; // "" = unchanged
    } cases[] = {
        // 100 % given: rewritten as they were.
        {"all", "check 30=on", ""},
        {"all", "check 30=on; set 32=50", "1: 1 2@-150 3@-300\n2: 1 2@-100 3@-250\n3: 1 3@-150\n"},
        // A target below the bottom staff expands (option 11 is on by default) ...
        {"all", "set 35=900", "1: 1 2@-450 3@-900\n2: 1 2@-360 3@-900\n3: 1 3@-900\n"},
        {"all", "set 35=900; check 39=off", ""},
        // ... one above it compresses only with option 12.
        {"all", "set 35=400; check 39=off", ""},
        {"all", "set 35=400; check 42=on", "1: 1 2@-200 3@-400\n2: 1 2@-160 3@-400\n3: 1 3@-400\n"},
        // Staves 1-2 only: the staves below follow by the bottom's move (option 13), a system without
        // staff 2 is left alone.
        {"1-2:1-6", "check 30=on; set 32=200", "1: 1 2@-600 3@-900\n2: 1 2@-400 3@-700\n3: 1 3@-300\n"},
        {"1-2:1-6", "check 30=on; set 32=200; check 45=off",
         "1: 1 2@-600 3@-600\n2: 1 2@-400 3@-500\n3: 1 3@-300\n"},
        // The range of systems.
        {"all", "set 23=2; set 26=2; set 35=1000", "1: 1 2@-300 3@-600\n2: 1 2@-400 3@-1000\n3: 1 3@-300\n"},
        // A percentage typed out of range is taken at its nearest bound.
        {"all", "check 30=on; set 32=0", "1: 1 2@-3 3@-6\n2: 1 2@-2 3@-5\n3: 1 3@-3\n"},
        {"all", "check 30=on; set 32=2001", "1: 1 2@-6000 3@-12000\n2: 1 2@-4000 3@-10000\n3: 1 3@-6000\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Scale(c.select, c.script);
        ASSERT_EQ(r.status, 0) << c.script << "\n" << r.err;
        EXPECT_NE((r.out + r.err).find("undo edit: MV Scale Staff Positions"), std::string::npos) << r.out;
        EXPECT_EQ(Staves(out), *c.after ? c.after : before) << c.script;
        // Only positions change: which staves each system shows, the score's own list and the pages
        // stay; the layout listing shows the systems' positions as the score text does.
        EXPECT_EQ(Unplaced(Layout(out)), Unplaced(layout)) << c.script;
        EXPECT_EQ(LayoutStaves(out), Staves(out)) << c.script;
    }
}

// Four staves of the score's distances, scaled by 150 % in their one system: the layout listing
// shows the system's own positions, as the score text does.
TEST_F(StaffPositions, TheLayoutListingShowsTheScaledPositions) {
    std::filesystem::remove_all(dir); // the fixture's own document is not used
    Make("scaledlayout", "staff 1\nstaff 2\nstaff 3\nstaff 4\nmeasure 1-2\n");
    setenv("MUVORA_PREFS_DIR", (dir / "prefs").c_str(), 1);
    ASSERT_EQ(Scale("all", "check 30=on; set 32=150").status, 0);
    EXPECT_EQ(Staves(out), "1: 1 2@-432 3@-864 4@-1296\n");
    EXPECT_EQ(Layout(out), "staff 1 at 0\nstaff 2 at -288\nstaff 3 at -576\nstaff 4 at -864\n"
                           "system 1 measures 1-2 staves 1 2@-432 3@-864 4@-1296 margins 0 0\n"
                           "page 1 systems 1-1 size 2448x3168\n");
}

// A damaged document's staff far below the others (no score text writes one that far): scaled
// by 2000 % it would leave the 32-bit position, which is refused, naming the percentage, before any
// system changes.
TEST_F(StaffPositions, AScaledPositionPastThe32BitRangeIsRefused) {
    std::string json = ReadFile(doc);
    const std::string staff3 = "\"staff\":3,\"position\":-600}";
    ASSERT_NE(json.find(staff3), std::string::npos);
    json.replace(json.find(staff3), staff3.size(), "\"staff\":3,\"position\":-200000000}");
    std::ofstream(doc) << json;
    const std::string original = ReadFile(doc);
    const Outcome r = Scale("all", "check 30=on; set 32=2000");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("The scaling percentage 2000 would move a staff of system 1 past the largest staff "
                         "position. Nothing was changed."),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(StaffPositions, ScaleLeavesSystemsWhoseStavesGiveNoDistance) {
    // Staff 2 alone, or both staves at 0: nothing to measure the target against.
    Make("staffpositions-flat", "staff 1\nstaff 2\nmeasure 1-4\n"
                                "system 1 measures 1-2 staves 2@-300 locked\n"
                                "system 2 measures 3-4 staves 1 2@0 locked\n");
    setenv("MUVORA_PREFS_DIR", (dir / "prefs").c_str(), 1);
    const std::string before = Staves(doc);
    Outcome r = Scale("all", "set 35=900");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Staves(out), before);
}

TEST_F(StaffPositions, AlignLinesUpTheStavesOfFacingPages) {
    // 16 one-measure systems: pages of 5, 5, 4 and 2 systems; pages 2 and 3 face each other.
    std::string score = "staff 1\nstaff 2\nmeasure 1-16\n";
    for (int s = 1; s <= 16; ++s)
        score += "system " + std::to_string(s) + " measures " + std::to_string(s) + "-" + std::to_string(s) +
                 " staves 1 2@-" + std::to_string(200 + 10 * s) + " locked\n";
    Make("staffpositions-align", score);
    setenv("MUVORA_PREFS_DIR", (dir / "prefs").c_str(), 1);
    struct Case {
        const char* script;
        const char* changed; // the systems that moved, as "system: staff 2's new position"
    } cases[] = {
        // Systems 6-9 stand higher than 11-14 and move down; system 10 has no partner on page 3.
        {"press Go", "6:-310 7:-320 8:-330 9:-340"},
        // Only systems of the range move; a pair counts when either is in it.
        {"set 'From system'=11; press Go", ""},
        {"set 'From system'=7; set 'to'=8; press Go", "7:-320 8:-330"},
        // With the first page even, pages 1 and 2 face each other, and 3 and 4.
        {"check 'First page is even'=on; press Go", "1:-260 2:-270 3:-280 4:-290 5:-300 11:-350 12:-360"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        Outcome r = Muvora("run " + doc.string() +
                           " \"Scale Staff Positions...\" --select all --dialog \"press Defaults; " +
                           c.script + "\" -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.script << "\n" << r.err;
        std::istringstream lines(Staves(out));
        std::string moved;
        int s = 0;
        for (std::string line; std::getline(lines, line);) {
            ++s;
            const std::string expected = "1 2@-" + std::to_string(200 + 10 * s);
            if (line.substr(line.find(':') + 2) != expected)
                moved +=
                    (moved.empty() ? "" : " ") + std::to_string(s) + ":" + line.substr(line.find('@') + 1);
        }
        EXPECT_EQ(moved, c.changed) << c.script;
    }

    // Staff 2 of systems 3 and 4 moves down to its partner's; with option 5 staff 3 goes with it, and
    // then stands lower than on the facing page, whose staff 3 moves down to line up.
    const std::filesystem::path facing = FacingPages();
    struct Below {
        const char* option5;
        const char* after;
    } below[] = {
        {"off", "1: 1 2@-210 3@-900\n2: 1 2@-220 3@-900\n3: 1 2@-250 3@-900\n4: 1 2@-260 3@-900\n"
                "5: 1 2@-250 3@-900\n6: 1 2@-260 3@-900\n"},
        {"on", "1: 1 2@-210 3@-900\n2: 1 2@-220 3@-900\n3: 1 2@-250 3@-920\n4: 1 2@-260 3@-920\n"
               "5: 1 2@-250 3@-920\n6: 1 2@-260 3@-920\n"},
    };
    for (const Below& c : below) {
        std::filesystem::remove(out);
        Outcome r = Muvora("run " + facing.string() +
                           " \"Scale Staff Positions...\" --select all --dialog \"press Defaults; "
                           "check 'Move subsequent staves down'=" +
                           c.option5 + "; press Go\" -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.option5 << "\n" << r.err;
        EXPECT_EQ(Staves(out), c.after) << "option 5 " << c.option5;
    }
}

TEST_F(StaffPositions, CopyTakesTheSourceListToTheTargetsItFits) {
    const std::filesystem::path bare = WithoutOptimisation(doc, 2);
    const std::string before = Staves(doc), bareBefore = Staves(bare);
    struct Case {
        const char* sets;
        const char* after; // "" = unchanged
        const char* alert;
        int status = 0;
        bool bare = false; // on the document whose system 2 is not optimised
    } cases[] = {
        // System 3 lacks staff 2: a different set, skipped while option 4 is on.
        {"--set 1=1", "1: 1 2@-300 3@-600\n2: 1 2@-300 3@-600\n3: 1 3@-300\n", nullptr},
        {"--set 1=1 --set 4=0", "1: 1 2@-300 3@-600\n2: 1 2@-300 3@-600\n3: 1 2@-300 3@-600\n", nullptr},
        // Two staves, both in system 1's list: the same number of staves is asked too.
        {"--set 1=3 --set 2=1 --set 3=2", "", nullptr},
        {"--set 1=3 --set 2=1 --set 3=2 --set 4=0", "1: 1 3@-300\n2: 1 3@-300\n3: 1 3@-300\n", nullptr},
        // A refusal: the run did not happen.
        {"--set 1=0", "", "FROM system doesn't seem to be optimized.", 1},
        {"--set 1=4", "", "Invalid FROM system specified.", 1},
        {"--set 1=1 --set 2=3 --set 3=2", "", nullptr},
        // A system without an optimisation gets one only with option 5, whatever option 4 says.
        {"--set 1=1", "", nullptr, 0, true},
        {"--set 1=1 --set 4=0", "1: 1 2@-300 3@-600\n2:\n3: 1 2@-300 3@-600\n", nullptr, 0, true},
        {"--set 1=1 --set 5=1", "1: 1 2@-300 3@-600\n2: 1 2@-300 3@-600\n3: 1 3@-300\n", nullptr, 0, true},
        {"--set 1=1 --set 4=0 --set 5=1", "1: 1 2@-300 3@-600\n2: 1 2@-300 3@-600\n3: 1 2@-300 3@-600\n",
         nullptr, 0, true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        const std::filesystem::path& from = c.bare ? bare : doc;
        Outcome r = Muvora("run " + from.string() + " \"Copy System Optimization...\" --select all " +
                           c.sets + " -o " + out.string());
        EXPECT_EQ(r.status, c.status) << c.sets << "\n" << r.err;
        if (c.status != 0) {
            EXPECT_FALSE(std::filesystem::exists(out)) << c.sets;
        }
        EXPECT_EQ(Staves(std::filesystem::exists(out) ? out : from),
                  *c.after ? c.after : (c.bare ? bareBefore : before))
            << c.sets;
        if (c.alert) {
            EXPECT_NE((r.out + r.err).find(c.alert), std::string::npos) << r.out << r.err;
        }
    }
}

TEST_F(StaffPositions, BadNumbersAndCancelsChangeNothing) {
    const std::filesystem::path bare = WithoutOptimisation(FacingPages(), 5);
    const std::string original = ReadFile(doc), bareOriginal = ReadFile(bare);
    struct Case {
        const char* run;
        const char* message; // null: a cancel
        bool bare = false;   // on facing pages whose system 5 is not optimised: the run goes, alerted
    } cases[] = {
        {"\"Copy System Optimization...\" --select all --set 2=0", "takes a whole number from 1 to 65000"},
        {"\"Scale Staff Positions...\" --select all --dialog \"tab 'Scale'; set 23=3; set 26=2; press Go\"",
         "Please give a system range from 1 to 9999"},
        {"\"Scale Staff Positions...\" --select all --dialog \"tab 'Scale'; press Cancel\"", nullptr},
        {"\"Copy System Optimization...\" --select all --set 1=1 --set 4=0 --cancel-at 1", nullptr},
        // No selection, and the whole score not to be scaled.
        {"\"Scale Staff Positions...\" --dialog \"press Go\" --answer no", nullptr},
        // A percentage given out of range is refused (the dialog takes it at its nearest bound).
        {"\"Scale Staff Positions...\" --select all --set 8=1 --set 9=0",
         "takes a whole number from 1 to 2000"},
        {"\"Scale Staff Positions...\" --select all --set 8=1 --set 9=2001",
         "takes a whole number from 1 to 2000"},
        // Only system 5 to scale, or to align with system 3.
        {"\"Scale Staff Positions...\" --select all --dialog \"press Defaults; tab 'Scale'; set 23=5; set "
         "26=5; "
         "press Go\"",
         "At least one system could not be processed because it is not optimized.", true},
        {"\"Scale Staff Positions...\" --select all --dialog \"press Defaults; tab 'Align'; set 'From "
         "system'=3; "
         "set 'to'=3; press Go\"",
         "At least one system could not be processed because it is not optimized.", true},
    };
    for (const Case& c : cases) {
        const std::filesystem::path& p = c.bare ? bare : doc;
        Outcome r = Muvora("run " + p.string() + " " + c.run);
        EXPECT_EQ(r.status == 0, c.bare) << c.run << "\n" << r.err;
        EXPECT_EQ(ReadFile(p), c.bare ? bareOriginal : original) << c.run << "\n" << r.out << r.err;
        if (c.message) {
            EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        }
    }
}

} // namespace
