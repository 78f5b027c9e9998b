// The system layout commands end to end: fit measures, split, join, shift optimisations and measure
// widths through muvora run on a small score, the systems and widths before and after, their
// refusals, and a cancel that leaves the document as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runfixture.h"

namespace {

constexpr const char* kScore =
    "staff 1\nstaff 2\nmeasure 1-10\n"
    "music 1 1\n  C4:1 | r:1 | C4:2 D4:2 | C4:1 | r:1 | r:1 | r:1 | r:1 | r:1 | r:1\n"
    "mmrest 8 width 200 end 11\n"
    "system 1 measures 1-4 staves 1 2 locked\n"
    "system 2 measures 5-7 staves 1 2 locked\n"
    "system 3 measures 8-10 staves 2 locked\n";

struct LayoutCommands : CommandRun {
    void SetUp() override { Make("layout", kScore); }
    std::string Layout(const std::filesystem::path& p) { return Lines(p, {"measure", "mmrest", "system"}); }
    // The measure ranges of the "system <n> measures <a>-<b> ..." lines of a dump, in order.
    static std::string Ranges(const std::string& dump) {
        std::istringstream lines(dump);
        std::string text, word;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("system ", 0) != 0) continue;
            std::istringstream words(line);
            words >> word >> word >> word >> word;
            text += (text.empty() ? "" : " ") + word;
        }
        return text;
    }
};

TEST_F(LayoutCommands, EachCommandLaysOutTheSystemsAsOneStepAndACancelChangesNothing) {
    const std::string measures = "measure 1-10 time 4/4 key C\nmmrest 8 width 200 end 11\n";
    struct Case {
        const char* command;
        const char* layout; // after the run
        const char* undo;
        bool cancellable; // the command shows progress
    } cases[] = {
        // A cancel in the fitting's redistribution keeps what was fitted: below.
        {"\"Fit Measures...\" --set 1=1 --set 4=2 --select 1:1-6",
         "system 1 measures 1-3 margins 0 0 staves 1 2 locked\nsystem 2 measures 4-6 margins 0 0 staves 1 2 "
         "locked\n"
         "system 3 measures 7-7 margins 0 0 staves 1 2 locked\nsystem 4 measures 8-10 margins 0 0 staves 2 "
         "locked\n",
         "MV Fit Measures", false},
        {"\"Split Staff System...\" --set 1=2 --select 1:2",
         "system 1 measures 1-2 margins 0 0 staves 1 2 locked\nsystem 2 measures 3-4 margins 0 0 staves 1 2 "
         "locked\n"
         "system 3 measures 5-7 margins 0 0 staves 1 2 locked\nsystem 4 measures 8-10 margins 0 0 staves 2 "
         "locked\n",
         "MV Split Staff System", true},
        {"\"Join Two Staff Systems\" --select 1:6-8",
         "system 1 measures 1-4 margins 0 0 staves 1 2 locked\nsystem 2 measures 5-10 margins 0 0 staves 1 2 "
         "locked\n",
         "MV Join Two Staff Systems", false},
        {"\"Shift System Optimization...\" --set 1=-1 --set 2=0 --select 1:8",
         "system 1 measures 1-4 margins 0 0 staves 1 2 locked\nsystem 2 measures 5-7 margins 0 0 staves 2 "
         "locked\n"
         "system 3 measures 8-10 margins 0 0 staves 2 locked\n",
         "MV Shift System Optimization", false},
    };
    const std::string original = ReadFile(doc);
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        Outcome r = Muvora("run " + doc.string() + " " + c.command + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.command << "\n" << r.err;
        EXPECT_EQ(Layout(out), measures + c.layout) << c.command;
        EXPECT_EQ(r.err, "undo edit: " + std::string(c.undo) + "\n") << c.command;
        if (!c.cancellable) continue;
        r = Muvora("run " + doc.string() + " " + c.command + " --cancel-at 1 -o " + out.string() +
                   "-cancelled");
        EXPECT_EQ(r.status, 1) << c.command << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(out.string() + "-cancelled")) << c.command;
        EXPECT_TRUE(ReadFile(doc) == original) << c.command;
    }
}

TEST_F(LayoutCommands, ACancelWhileRedistributingKeepsTheFittedSystems) {
    Outcome r =
        Muvora("run " + doc.string() +
               " \"Fit Measures...\" --set 1=1 --set 4=2 --select 1:1-6 --cancel-at 1 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Layout(out), "measure 1-10 time 4/4 key C\nmmrest 8 width 200 end 11\n"
                           "system 1 measures 1-4 margins 0 0 staves 1 2 locked\n"
                           "system 2 measures 5-6 margins 0 0 staves 1 2 locked\n"
                           "system 3 measures 7-7 margins 0 0 staves 1 2 locked\n"
                           "system 4 measures 8-10 margins 0 0 staves 2 locked\n");
}

// A multimeasure rest over measures 3-6 is one measure of a system: the fitting counts it once
// (nine measures in all) and neither tool puts a system break among the measures it covers. The
// layout places measures 1-11 (the rest as one) in the first system, 12 in the second.
TEST_F(LayoutCommands, AMultimeasureRestStaysInOneSystem) {
    std::filesystem::remove_all(dir); // the fixture's own document is not used
    Make("restlayout", "staff 1\nmeasure 1-12\nmmrest 3 width 300 end 7\n");
    const std::string original = ReadFile(doc);
    auto ranges = [&] { return Ranges(Lines(out, {"system"})); };
    struct Case {
        const char* command;
        const char* ranges; // empty: refused with the message
        const char* message;
    } cases[] = {
        {"\"Fit Measures...\" --set 1=0 --set 2=1 --set 3=12 --set 4=9",
         "1-1 2-2 3-6 7-7 8-8 9-9 10-10 11-11 12-12", ""},
        {"\"Fit Measures...\" --set 1=0 --set 2=1 --set 3=12 --set 4=4", "1-2 3-7 8-9 10-12", ""},
        // A range beginning inside the rest takes the whole rest.
        {"\"Fit Measures...\" --select 1:4-8 --set 1=1 --set 4=2", "1-2 3-6 7-8 9-11 12-12", ""},
        {"\"Fit Measures...\" --set 1=0 --set 2=1 --set 3=12 --set 4=10", "",
         "Error: the amount of systems does not seem appropriate for the number of measures."},
        {"\"Split Staff System...\" --select 1:1 --set 1=5", "1-2 3-6 7-8 9-10 11-11 12-12", ""},
        // The cut after a selection that ends inside the rest comes after the rest.
        {"\"Split Staff System...\" --select 1:4 --set 1=2", "1-7 8-11 12-12", ""},
        {"\"Split Staff System...\" --select 1:1 --set 1=9", "", "Number of systems specified is too high"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        Outcome r = Muvora("run " + doc.string() + " " + c.command + " -o " + out.string());
        if (!*c.ranges) {
            EXPECT_EQ(r.status, 1) << c.command << "\n" << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.command << "\n" << r.err;
            EXPECT_FALSE(std::filesystem::exists(out)) << c.command;
            EXPECT_TRUE(ReadFile(doc) == original) << c.command;
            continue;
        }
        ASSERT_EQ(r.status, 0) << c.command << "\n" << r.err;
        EXPECT_EQ(ranges(), c.ranges) << c.command;
    }
}

TEST_F(LayoutCommands, MeasureWidthsFollowContentAndTheRestWidthAndCancelsAtAMeasure) {
    Outcome r =
        Muvora("run " + doc.string() + " \"Measure Widths...\" --set 3=0 --select all -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    // Measures 2 and 5-10 hold one rest on staff 1 and nothing on staff 2: not empty; no measure is.
    EXPECT_EQ(Layout(out), "measure 1-10 time 4/4 key C\nmmrest 8 width 250 end 11\n"
                           "system 1 measures 1-4 margins 0 0 staves 1 2 locked\n"
                           "system 2 measures 5-7 margins 0 0 staves 1 2 locked\n"
                           "system 3 measures 8-10 margins 0 0 staves 2 locked\n");
    r = Muvora("run " + doc.string() + " \"Measure Widths...\" --select all -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Layout(out).find("measure 1-2 time 4/4 key C width 180\nmeasure 3 time 4/4 key C\n"),
              std::string::npos)
        << Layout(out);
    const std::string original = ReadFile(doc);
    r = Muvora("run " + doc.string() + " \"Measure Widths...\" --select all --cancel-at 3 -o " +
               out.string() + "-c");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
}

// The layout a score text gets counts a multimeasure rest as one measure of its own width too, so no
// system break falls among the measures it covers: also where the rest is wider than a system or runs
// past the last measure. A locked group keeps the measures it names. Twelve measures of 400 EVPU;
// five fit in a system.
TEST_F(LayoutCommands, TheLayoutOfAScoreTextKeepsAMultimeasureRestInOneSystem) {
    std::filesystem::remove_all(dir); // the fixture's own document is not used
    struct Case {
        const char* score; // after the measures
        const char* ranges;
    } cases[] = {
        {"mmrest 3 width 300 end 7\n", "1-8 9-12"},
        {"mmrest 5 width 2000 end 9\n", "1-4 5-8 9-12"},
        {"mmrest 10 width 300 end 20\n", "1-5 6-12"},
        {"mmrest 3 width 300 end 7\nlock 4 end 6\n", "1-8 9-12"},
        {"mmrest 3 width 300 end 7\nsystem 1 measures 1-4 locked\n", "1-4 5-9 10-12"},
    };
    for (const Case& c : cases) {
        Make("hostrest", std::string("staff 1\nmeasure 1-12 width 400\n") + c.score);
        EXPECT_EQ(Ranges(Muvora("dump " + doc.string() + " --layout").out), c.ranges) << c.score;
    }
    // Split Staff System then has the rest's first system to split.
    Make("hostrest", "staff 1\nmeasure 1-12 width 400\nmmrest 3 width 300 end 7\n");
    Outcome r = Muvora("run " + doc.string() + " \"Split Staff System...\" --select 1:1 --set 1=5 -o " +
                       out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"system 3 "}), "system 3 measures 3-6 margins 0 0 staves 1 locked\n");
}

// A width scaled for a long time signature past what a measure specification holds (9999 x 400%
// in 16/4) is refused, naming the option, before any width is set; where it fits it is taken.
TEST_F(LayoutCommands, AMeasureWidthPastWhatAMeasureHoldsIsRefused) {
    std::filesystem::remove_all(dir); // the fixture's own document is not used
    Make("widthrange", "staff 1\nmeasure 1\nmeasure 2 time 16/4\nmeasure 3 time 4/4\nmusic 1 3\n C4:1\n");
    const std::string original = ReadFile(doc);
    Outcome r =
        Muvora("run " + doc.string() + " \"Measure Widths...\" --select all --set 2=9999 --set 4=100");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("The width for empty measures, scaled for the time signature of measure 2, would be "
                         "39996 EVPU, more than a measure can hold (32767). Nothing was changed."),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
    r = Muvora("run " + doc.string() + " \"Measure Widths...\" --select all --set 2=9999 --set 4=50 -o " +
               out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(out, {"measure "}),
              "measure 1 time 4/4 key C width 9999\nmeasure 2 time 16/4 key C width "
              "24997\nmeasure 3 time 4/4 key C width 180\n");
}

TEST_F(LayoutCommands, BadSelectionsAndOptionsAreRefusedWithAMessage) {
    const std::string original = ReadFile(doc);
    struct Case {
        const char* command;
        const char* message;
    } cases[] = {
        {"\"Fit Measures...\" --set 1=0 --set 2=6 --set 3=2 --set 4=1 --select 1:1",
         "first measure not after its last"},
        {"\"Fit Measures...\" --set 1=0 --set 2=6 --set 3=12 --set 4=1 --select 1:1",
         "measure range of the document"},
        {"\"Fit Measures...\" --set 1=1 --set 4=5 --select 1:1-3", "amount of systems"},
        {"\"Split Staff System...\" --set 1=2 --select 1:4-5", "exactly one system"},
        {"\"Split Staff System...\" --set 1=5 --select 1:5", "too high"},
        {"\"Join Two Staff Systems\" --select 1:1-8", "exactly two systems"},
        {"\"Shift System Optimization...\" --set 1=0 --select 1:5", "other than 0"},
        {"\"Shift System Optimization...\" --set 1=2 --select 1:5", "beyond the end of the file"},
        {"\"Fit Measures...\" --set 4=10000", "takes a whole number from 1 to 9999"},
    };
    for (const Case& c : cases) {
        Outcome r = Muvora("run " + doc.string() + " " + c.command);
        EXPECT_NE(r.status, 0) << c.command;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.command << "\n" << r.err;
        EXPECT_TRUE(ReadFile(doc) == original) << c.command;
    }
}

} // namespace
