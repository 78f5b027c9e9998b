// Create Hairpins and Expressions end to end: the document before and after, one undo step named
// after the tool, and a cancel that changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "runfixture.h"

namespace {

const char* kScore = "staff 1\nstaff 2\nmeasure 1-3 time 4/4\nmusic 1 1\n C4:1 | C4:1 | C4:1\n"
                     "category 1 \"Dynamics\"\n"
                     "expression 1 \"^font(Maestro)^size(24)p\" marking 1\n"
                     "expression 2 \"^font(Maestro)^size(24)f\" marking 1\n"
                     "assign 1 1 1\nassign 2 1 2 at 1024\nassign 2 0 1 at 2048\n";

struct ExpressionCommands : CommandRun {
    void SetUp() override { Make("expressions", kScore); }
    std::string Shapes(const std::filesystem::path& p) {
        return Muvora("dump " + p.string() + " --tag O\\\\x08Sx").out;
    }
};

TEST_F(ExpressionCommands, HairpinsFromPToFAsOneStep) {
    const std::string original = ReadFile(doc);
    Outcome r = Muvora("run " + doc.string() + " 144 --select 1:1-3 --cancel-at 1");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);

    r = Muvora("run " + doc.string() + " 144 --select 1:1-3 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Create Hairpins\n");
    EXPECT_EQ(Shapes(doc), "");
    // A crescendo (type 3, flags 0x8200) on staff 1 from measure 1 at 256 to measure 2 at 768.
    const std::string shapes = Shapes(out);
    EXPECT_NE(shapes.find("bytes=030000820000010001000001000000"), std::string::npos) << shapes;
    EXPECT_NE(Lines(out, {"measure"}), Lines(doc, {"measure"})) << "the measures carry the shape's bit";
    EXPECT_EQ(Lines(out, {"assign"}), Lines(doc, {"assign"}));

    r = Muvora("run " + doc.string() + " 144 --select 1:1-3 --set \"3=dolce\" -o " + out.string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Could not identify the specified dynamics expressions"), std::string::npos)
        << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
}

TEST_F(ExpressionCommands, ExpressionsMultipliesPositionsOrGivesEachStaffItsCopy) {
    struct Case {
        const char* name;
        const char* sets;
        const char* assigned;
    } cases[] = {
        {"halved", " --set 12=0.5", "assign 1 1 1\nassign 2 1 2 at 512\nassign 2 0 1 at 1024\n"},
        {"halved, not converted in the same run", " --set 12=0.5 --set 1=1",
         "assign 1 1 1\nassign 2 1 2 at 512\nassign 2 0 1 at 1024\n"},
        {"per staff", " --set 1=1",
         "assign 1 1 1\nassign 2 1 2 at 1024\nassign 2 1 1 at 2048\nassign 2 2 1 at 2048\n"},
        {"on the first staff only", " --set 1=1 --set 3=1",
         "assign 1 1 1\nassign 2 1 2 at 1024\nassign 2 1 1 at 2048\n"},
        {"no copies when made note-attached and removed", " --set 1=1 --set 4=1 --set 5=1",
         "assign 1 1 1\nassign 2 1 2 at 1024\nassign 2 0 1 at 2048\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Muvora("run " + doc.string() + " 172 --select all" + c.sets + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "undo edit: MV Expressions\n");
        EXPECT_EQ(Lines(out, {"assign"}), c.assigned);
    }
    const std::string original = ReadFile(doc);
    Outcome r = Muvora("run " + doc.string() + " 172 --select all --dialog \"press Cancel\"");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
    for (const char* factor : {"half", "-2", "0.5x"}) {
        SCOPED_TRACE(factor);
        r = Muvora("run " + doc.string() + " 172 --select all --set 1=1 --set \"12=" + factor + "\"");
        EXPECT_NE(r.err.find("The factor for horizontal positions must be a number"), std::string::npos)
            << r.err;
        EXPECT_TRUE(ReadFile(doc) == original);
    }
}

} // namespace
