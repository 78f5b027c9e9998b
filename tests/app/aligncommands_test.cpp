// Align/Move end to end: the score expressions of a staff aligned per side and chunk, their
// followers moved along, as one undo step; its hot keys; a cancel changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "runfixture.h"

namespace {

// A dynamic p and f below the staff (heights -198 and -168 from the default baseline, -48), a text
// expression that only follows, and with measure 2 and 3 empty.
const char* kScore = "staff 1\nmeasure 1-4\nmusic 1 1\n C4:1 | C4:1 | C4:1 | C4:1\n"
                     "category 1 \"Dynamics\"\n"
                     "expression 1 \"^font(Maestro)^size(24)p\" marking 1\n"
                     "expression 2 \"^font(Maestro)^size(24)f\" marking 1\n"
                     "expression 3 \"^font(Times)^size(12)dolce\"\n"
                     "assign 1 1 1 offset -150\nassign 1 1 3 at 512 offset -30\nassign 4 1 2 offset -120\n";

struct AlignCommands : CommandRun {
    void SetUp() override { Make("align", kScore); }
    std::string Assigned(const std::filesystem::path& p) { return Lines(p, {"assign"}); }
    static std::string Expect(int p, int dolce, int f) {
        auto line = [](const std::string& head, int offset) {
            return head + (offset ? " offset " + std::to_string(offset) : "") + "\n";
        };
        return line("assign 1 1 1", p) + line("assign 1 1 3 at 512", dolce) + line("assign 4 1 2", f);
    }
};

TEST_F(AlignCommands, TheModesChunksAndFollowersAsOneStep) {
    struct Case {
        const char* name;
        const char* sets;
        std::string after;
    } cases[] = {
        {"average, followers along", "", Expect(-135, -15, -135)},
        {"nearest", " --set 6=0", Expect(-120, 0, -120)},
        {"farthest, moved up", " --set 6=1 --set 5=10", Expect(-140, -20, -140)},
        {"set to value", " --set 6=3 --set 5=-20", Expect(-128, -8, -128)},
        {"avoiding the staff", " --set 6=3 --set 5=100", Expect(-108, 12, -108)},
        {"no followers", " --set 11=0", Expect(-135, -30, -135)},
        {"restart after one empty measure", " --set 18=1", Expect(-150, -30, -120)},
        {"above only", " --set 7=0 --set 8=1", Expect(-150, -30, -120)},
        {"straighten only", " --set 22=1", Expect(-150, -30, -120)},
    };
    const std::string before = Assigned(doc);
    ASSERT_EQ(before, Expect(-150, -30, -120));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Muvora("run " + doc.string() + " 129 --select all" + c.sets + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        // A run that moved nothing says so.
        EXPECT_EQ(r.err,
                  "undo edit: MV Align/Move\n" +
                      std::string(c.after == before ? "muvora: Modify/Align/Move... ran and changed "
                                                      "nothing in the document; the document is unchanged\n"
                                                    : ""));
        EXPECT_EQ(Assigned(out), c.after);
        EXPECT_EQ(Lines(out, {"music", " C4"}), Lines(doc, {"music", " C4"}));
    }
    Outcome r = Muvora("run " + doc.string() + " 129 --select all --cancel-at 1 -o " + out.string());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Assigned(doc), before);
}

// Measures 1-2 and 3-4 in two systems; the dynamics within 70 EVPU of the note are snapped to -14.
TEST_F(AlignCommands, SystemsChunksAndSnapping) {
    Make("align-systems", std::string(kScore) +
                              "system 1 measures 1-2 locked\nsystem 2 measures 3-4 locked\n"
                              "assign 2 1 2 shift 40 offset -160\nassign 3 1 1 shift 90 offset -100\n");
    struct Case {
        const char* name;
        const char* sets;
        const char* after;
    } cases[] = {
        {"together", " --set 18=10",
         "assign 1 1 1 offset -132\nassign 1 1 3 at 512 offset -12\nassign 2 1 2 shift 40 offset -132\n"
         "assign 3 1 1 shift 90 offset -132\nassign 4 1 2 offset -132\n"},
        {"each system", " --set 18=10 --set 17=1",
         "assign 1 1 1 offset -155\nassign 1 1 3 at 512 offset -35\nassign 2 1 2 shift 40 offset -155\n"
         "assign 3 1 1 shift 90 offset -110\nassign 4 1 2 offset -110\n"},
        {"snapped", " --set 18=10 --set 23=1 --set 6=3 --set 5=-20",
         "assign 1 1 1 shift -14 offset -128\nassign 1 1 3 at 512 offset -8\nassign 2 1 2 shift -14 offset "
         "-128\n"
         "assign 3 1 1 shift 90 offset -128\nassign 4 1 2 shift -14 offset -128\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Muvora("run " + doc.string() + " 129 --select all" + c.sets + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Assigned(out), c.after);
    }
}

TEST_F(AlignCommands, HotKeysAlignToTheFarthestAndMoveByTheGeneralStep) {
    struct Case {
        const char* keys;
        std::string after;
    } cases[] = {
        {"command+keypad*", Expect(-150, -30, -150)},
        {"command+option+keypad+", Expect(-135, -15, -135)},
        {"command+option+keypad-", Expect(-165, -45, -165)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Outcome r = Muvora("keys " + doc.string() + " " + c.keys + " --select 1:1-4 -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Assigned(out), c.after);
    }
}

// An empty name in the list of extra music fonts names no font: the run aligns as without it.
TEST_F(AlignCommands, AnEmptyNameInTheFontListAddsNothing) {
    const std::filesystem::path plain = dir / "plain.json";
    ASSERT_EQ(Muvora("run " + doc.string() + " 129 --select all -o " + plain.string()).status, 0);
    for (const char* fonts : {"Maestro,", "Maestro,,Petrucci", ","}) {
        std::filesystem::remove(out);
        Outcome r =
            Muvora("run " + doc.string() + " 129 --select all --set \"19=" + fonts + "\" -o " + out.string());
        ASSERT_EQ(r.status, 0) << fonts << "\n" << r.err;
        EXPECT_EQ(Assigned(out), Assigned(plain)) << fonts;
    }
}

// The height of an expression on the baseline above is the sum of the document's, the staff's and
// its system's baseline (from -48) and its offset: aligned heights make offsets that differ by
// system, and a value set is the same height whatever the baselines.
TEST_F(AlignCommands, SummedBaselinesGiveTheHeightsAligned) {
    const std::string systems =
        std::string(kScore) + "system 1 measures 1-2 locked\nsystem 2 measures 3-4 locked\n";
    const char* document = "exprbaseline above 10\n";
    const char* staff = "exprbaseline above -20 staff=1\n";
    const char* inSystem = "exprbaseline above 6 staff=1 system=2\n";
    struct Case {
        const char* name;
        std::string baselines;
        const char* sets;
        std::string after;
    } cases[] = {
        {"average, no baselines", "", "", Expect(-135, -15, -135)},
        {"average, the same sum on both", std::string(document) + staff, "", Expect(-135, -15, -135)},
        {"average, system 2 higher", std::string(document) + staff + inSystem, "", Expect(-132, -12, -138)},
        {"set to value, the document's", document, " --set 6=3 --set 5=-20", Expect(-138, -18, -138)},
        {"set to value, the staff's too", std::string(document) + staff, " --set 6=3 --set 5=-20",
         Expect(-118, 2, -118)},
        {"set to value, system 2 higher", std::string(document) + staff + inSystem, " --set 6=3 --set 5=-20",
         Expect(-118, 2, -124)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make("align-baselines", systems + c.baselines);
        Outcome r =
            Muvora("run " + doc.string() + " 129 --select all --set 18=10" + c.sets + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Assigned(out), c.after);
        EXPECT_EQ(Lines(out, {"exprbaseline"}), c.baselines);
    }
    const std::string original = ReadFile(doc);
    Outcome r = Muvora("run " + doc.string() + " 129 --select all --dialog \"press Cancel\"");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
}

// A crescendo from -130 to -190 is aligned with the dynamics (its height 12 above theirs, plus
// option 20), straightened alone with option 22, and left with option 2 off; the dolce follows it as
// the nearest aligned item. The trill line is no hairpin and stays.
TEST_F(AlignCommands, HairpinsAlignWithTheDynamics) {
    Make("align-hairpins", std::string(kScore) +
                               "measure 1-3 flags 0x2000\n"
                               "shape 1 3 1/1/256 1/3/768 flags=0x8200 start=0,-130,16384 end=0,-190,16384\n"
                               "shape 2 14 1/2/0 1/2/1024 start=0,-60,0 end=0,-60,0\n");
    auto hairpin = [](int y1, int y2) {
        return "shape 1 3 1/1/256 1/3/768 flags=0x8200 start=0," + std::to_string(y1) + ",16384 end=0," +
               std::to_string(y2) + ",16384\nshape 2 14 1/2/0 1/2/1024 start=0,-60,0 end=0,-60,0\n";
    };
    struct Case {
        const char* name;
        const char* sets;
        std::string assigned, shapes;
    } cases[] = {
        {"average with the hairpin", "", Expect(-131, -37, -131), hairpin(-167, -167)},
        {"hairpins left out", " --set 2=0", Expect(-135, -15, -135), hairpin(-130, -190)},
        {"straightened only", " --set 22=1", Expect(-150, -30, -120), hairpin(-160, -160)},
        {"hairpins 10 higher", " --set 20=10", Expect(-134, -30, -134), hairpin(-160, -160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Muvora("run " + doc.string() + " 129 --select all" + c.sets + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Assigned(out), c.assigned);
        EXPECT_EQ(Lines(out, {"shape"}), c.shapes);
    }
}

} // namespace
