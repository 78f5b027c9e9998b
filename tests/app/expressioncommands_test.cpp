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

} // namespace
