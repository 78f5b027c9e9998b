// Create Hairpins and Expressions end to end: the document before and after, one undo step named
// after the tool, and a cancel that changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "runfixture.h"

namespace {

// An assign line gives measure, staff and expression, then the position, 1024 to the quarter note.
// Staff 0 stands for an expression shared by the staves: the last line puts one p in measure 2 for
// both of them, which the per-staff conversion below splits into one for staff 1 and one for staff
// 2.
const char* kScore = "staff 1\nstaff 2\nmeasure 1-3 time 4/4\nmusic 1 1\n C4:1 | C4:1 | C4:1\n"
                     "category 1 \"Dynamics\"\n"
                     "expression 1 \"^font(Maestro)^size(24)p\" marking 1\n"
                     "expression 2 \"^font(Maestro)^size(24)f\" marking 1\n"
                     "assign 1 1 1\nassign 2 1 2 at 1024\nassign 2 0 1 at 2048\n";

// SetUp writes kScore before each test of this fixture; a test that needs another score calls Make
// again before its first run.
struct ExpressionCommands : CommandRun {
    void SetUp() override { Make("expressions", kScore); }
    std::string Shapes(const std::filesystem::path& p) {
        return Muvora("dump " + p.string() + " --tag O\\\\x08Sx").out;
    }
};

// The p sits at 0 in measure 1 and the f at 1024 in measure 2. With the default offsets of 256 the
// hairpin opens after the one and closes before the other: 0 + 256 = 256 and 1024 - 256 = 768.
TEST_F(ExpressionCommands, HairpinsFromPToFAsOneStep) {
    const std::string original = ReadFile(doc);
    Outcome r = Muvora("run " + doc.string() + " 144 --select 1:1-3 --cancel-at 1");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);

    // With -o the result goes to a second file, so doc stays as the "before" that the checks below
    // compare with.
    r = Muvora("run " + doc.string() + " 144 --select 1:1-3 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "undo edit: MV Create Hairpins\n");
    EXPECT_EQ(Shapes(doc), "");
    // A crescendo (type 3, flags 0x8200) on staff 1 from measure 1 at 256 to measure 2 at 768.
    const std::string shapes = Shapes(out);
    // Only this run of bytes is looked for, so heights and opening are not pinned here; the tests
    // that read the dump's shape lines pin those.
    EXPECT_NE(shapes.find("bytes=030000820000010001000001000000"), std::string::npos) << shapes;
    EXPECT_NE(Lines(out, {"measure"}), Lines(doc, {"measure"})) << "the measures carry the shape's bit";
    EXPECT_EQ(Lines(out, {"assign"}), Lines(doc, {"assign"}));

    // The document has no "dolce" among its dynamics, so the list in option 3 cannot be matched
    // and the run is refused as a whole.
    r = Muvora("run " + doc.string() + " 144 --select 1:1-3 --set \"3=dolce\" -o " + out.string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Could not identify the specified dynamics expressions"), std::string::npos)
        << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
}

// Option 12 multiplies positions and option 1 splits shared expressions among the staves. Given
// both, the run only multiplies: 1024 and 2048 become 512 and 1024 while the shared one keeps
// staff 0. Option 3 limits the split to the first staff, and with options 4 and 5 both on no split
// takes place.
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
        // A run that leaves the assignments as they were still succeeds and still names its undo
        // step, but adds a note that nothing changed. Of the cases here only the last expects
        // this, its list being the document's own.
        EXPECT_EQ(r.err,
                  "undo edit: MV Expressions\n" +
                      std::string(
                          Lines(doc, {"assign"}) == c.assigned
                              ? "muvora: Modify/Expressions... ran and changed nothing in the document; the "
                                "document is unchanged\n"
                              : ""));
        EXPECT_EQ(Lines(out, {"assign"}), c.assigned);
    }
    const std::string original = ReadFile(doc);
    Outcome r = Muvora("run " + doc.string() + " 172 --select all --dialog \"press Cancel\"");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
    // A word, a negative number and a number with a letter after it get the same refusal. Option 1
    // is on as well and would change the document by itself, so the unchanged file shows that a
    // bad factor stops the whole run.
    for (const char* factor : {"half", "-2", "0.5x"}) {
        SCOPED_TRACE(factor);
        r = Muvora("run " + doc.string() + " 172 --select all --set 1=1 --set \"12=" + factor + "\"");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("The factor for horizontal positions must be a number"), std::string::npos)
            << r.err;
        EXPECT_TRUE(ReadFile(doc) == original);
    }
    // A product past the 16-bit position (2048 x 16 = 32768) is refused, naming the factor, where it
    // was cut to 32767; the largest factor that fits is taken.
    r = Muvora("run " + doc.string() + " 172 --select all --set 1=1 --set 12=16 --audit");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(
        r.err.find("The factor 16 for horizontal positions would move an expression in measure 2 to EDU "
                   "32768, outside the positions -32768 to 32767. Nothing was changed."),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("store:"), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
    r = Muvora("run " + doc.string() + " 172 --select all --set 12=15.99 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    // Products are cut to whole positions, not rounded: 1024 x 15.99 = 16373.76 gives 16373 and
    // 2048 x 15.99 = 32747.52 gives 32747.
    EXPECT_EQ(Lines(out, {"assign"}), "assign 1 1 1\nassign 2 1 2 at 16373\nassign 2 0 1 at 32747\n");
}

// Staff 1: p, f, p a measure apart; staff 2: f and p in one measure. The document's baseline above
// (+10) and staff 2's (-20) add to the default -48, so the hairpins sit at -26 on staff 1 and
// between -76 and -56 on staff 2 (a quarter of the way from each marking's height).
TEST_F(ExpressionCommands, HairpinsBetweenTheDynamicsOfEachStaffInTheDump) {
    // Heights worked through: staff 1's markings stand at -48 + 10 = -38 and its hairpins 12
    // above, at -26. On staff 2 the p stands at -48 + 10 - 20 = -58 and the f, with its offset of
    // -40, at -98. A quarter of the 40 between them is 10, so the ends are -98 + 10 + 12 = -76 and
    // -58 - 10 + 12 = -56.
    Make("hairpins", "staff 1\nstaff 2\nmeasure 1-3 time 4/4\nmusic 1 1\n C4:1 | C4:1 | C4:1\n"
                     "category 1 \"Dynamics\"\n"
                     "expression 1 \"^font(Maestro)^size(24)p\" marking 1\n"
                     "expression 2 \"^font(Maestro)^size(24)f\" marking 1\n"
                     "exprbaseline above 10\nexprbaseline above -20 staff=2\n"
                     "assign 1 1 1\nassign 1 2 2 offset -40\nassign 1 2 1 at 3072\n"
                     "assign 2 1 2 at 1024\nassign 3 1 1 at 2048\n");
    // Builds the dump line of one hairpin. Type 3 is a crescendo and 2 a diminuendo; each end
    // reads staff/measure/position. The opening appears in all three control points, so a change
    // of option 8 has to show in each.
    auto shape = [](int n, int type, const char* ends, int y1, int y2, int width = 36) {
        const std::string w = std::to_string(width);
        const std::string c = "0," + w + ",0,0,16384";
        return "shape " + std::to_string(n) + " " + std::to_string(type) + " " + ends +
               " flags=0x8200 start=0," + std::to_string(y1) + ",16384 end=0," + std::to_string(y2) +
               ",16384 c1=" + c + " c2=" + c + " c=" + c + "\n";
    };
    const std::string cresc = shape(1, 3, "1/1/256 1/2/768", -26, -26);
    // The numbers follow from what each case leaves out. Option 2 off drops both diminuendos, and
    // "p" alone in option 3 gives the same single crescendo. A limit of one measure drops both
    // hairpins of staff 1, which cross a barline, so staff 2's becomes shape 1. With options 5 and
    // 6 at 0 the ends fall on the markings themselves, 0 and 1024 for the first, while the heights
    // stay.
    struct Case {
        const char* name;
        const char* sets;
        std::string shapes, measures;
    } cases[] = {
        {"every pair", "",
         cresc + shape(2, 2, "1/2/1280 1/3/1792", -26, -26) + shape(3, 2, "2/1/256 2/1/2816", -76, -56),
         "measure 1-3 time 4/4 key C flags 0x2000 flags2 0x4000\n"},
        {"crescendos only", " --set 2=0", cresc,
         "measure 1-2 time 4/4 key C flags 0x2000 flags2 0x4000\nmeasure 3 time 4/4 key C flags2 0x4000\n"},
        {"from a p only", " --set 3=p", cresc,
         "measure 1-2 time 4/4 key C flags 0x2000 flags2 0x4000\nmeasure 3 time 4/4 key C flags2 0x4000\n"},
        {"one measure wide at most", " --set 7=1", shape(1, 2, "2/1/256 2/1/2816", -76, -56),
         "measure 1 time 4/4 key C flags 0x2000 flags2 0x4000\nmeasure 2-3 time 4/4 key C flags2 0x4000\n"},
        {"no offsets, narrower", " --set 5=0 --set 6=0 --set 8=20",
         shape(1, 3, "1/1/0 1/2/1024", -26, -26, 20) + shape(2, 2, "1/2/1024 1/3/2048", -26, -26, 20) +
             shape(3, 2, "2/1/0 2/1/3072", -76, -56, 20),
         "measure 1-3 time 4/4 key C flags 0x2000 flags2 0x4000\n"},
    };
    const std::string original = ReadFile(doc);
    EXPECT_EQ(Lines(doc, {"shape"}), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Muvora("run " + doc.string() + " 144 --select all" + c.sets + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(out, {"shape"}), c.shapes);
        // A measure has flag 0x2000 when a hairpin starts or ends in it. The crescendo alone flags
        // measures 1 and 2, and the dump then lists measure 3 apart, since it joins only measures
        // that are alike.
        EXPECT_EQ(Lines(out, {"measure"}), c.measures);
        // The dynamics and baselines are only read to place the hairpins, so they must come out as
        // they went in.
        EXPECT_EQ(Lines(out, {"assign", "exprbaseline"}), Lines(doc, {"assign", "exprbaseline"}));
    }
    // A marking that is no dynamic is refused once for the run, whatever the staves selected.
    Outcome r = Muvora("run " + doc.string() + " 144 --select all --set 4=xyz");
    EXPECT_NE(r.status, 0);
    const std::string alert = "Could not identify the specified dynamics expressions";
    const size_t first = r.err.find(alert);
    EXPECT_NE(first, std::string::npos) << r.err;
    // Two staves are selected, so a check made for each staff would print the alert twice. If the
    // first search failed, npos + 1 wraps to 0 and this one finds nothing either, leaving the
    // failure to the line above.
    EXPECT_EQ(r.err.find(alert, first + 1), std::string::npos) << r.err;
    r = Muvora("run " + doc.string() + " 144 --select all --dialog \"press Cancel\"");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
}

// Staff 1: p, fp, then f early in the next measure (the end moves back into measure 1); staff 2, in
// 3/4 of its own, p to f: three crescendos. A second run finds each of them there and draws none over
// it; one that asks for another opening makes hairpins of its own.
TEST_F(ExpressionCommands, ASecondHairpinsRunAddsNoCopyOfTheFirstRunsHairpins) {
    // The fp ends one crescendo as a loud marking and opens the next as a soft one. The f at 100
    // less the offset of 256 is -156, which lies in the measure before: 4096 - 156 = 3940. Staff 2
    // counts in its own 3/4, and its positions are stretched by 4/3 to the 4/4 measure: (0 + 256)
    // x 4/3 = 341 and (1024 - 256) x 4/3 = 1024.
    Make("hairpins-again", "staff 1\nstaff 2\nmeasure 1 time 4/4 meter 2 3/4\nmeasure 2-3 time 4/4\n"
                           "music 1 1\n C4:1 | C4:1 | C4:1\nmusic 2 1\n C3:2. | C3:2. | C3:2.\n"
                           "category 1 \"Dynamics\"\n"
                           "expression 1 \"^font(Maestro)^size(24)p\" marking 1\n"
                           "expression 2 \"^font(Maestro)^size(24)f\" marking 1\n"
                           "expression 3 \"^font(Maestro)^size(24)fp\" marking 1\n"
                           "assign 1 1 1\nassign 1 1 3 at 1024\nassign 2 1 2 at 100\n"
                           "assign 1 2 1\nassign 2 2 2 at 1024\n");
    Outcome r = Muvora("run " + doc.string() + " 144 --select all -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string ends;
    std::istringstream lines(Lines(out, {"shape"}));
    // Each line is cut before its flags, keeping number, type and ends; heights and openings are
    // covered by the test above.
    for (std::string line; std::getline(lines, line);)
        ends += line.substr(0, line.find(" flags")) + "\n";
    EXPECT_EQ(ends, "shape 1 3 1/1/256 1/1/768\nshape 2 3 1/1/1280 1/1/3940\nshape 3 3 2/1/341 2/2/1024\n");

    const std::filesystem::path again = dir / "again.json";
    // The second run reads the first one's output. It succeeds without a change and still writes
    // its file, which must equal its input byte for byte.
    r = Muvora("run " + out.string() + " 144 --select all -o " + again.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("ran and changed nothing in the document"), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile(again) == ReadFile(out));

    r = Muvora("run " + out.string() + " 144 --select all --set 8=20 -o " + again.string());
    ASSERT_EQ(r.status, 0) << r.err;
    // The opening is part of what makes two hairpins the same. At 20 none of the three present
    // matches, so three more are added as shapes 4 to 6; a shape 7 would mean one drawn twice.
    EXPECT_EQ(Lines(again, {"shape"}).find("shape 7"), std::string::npos);
    EXPECT_NE(Lines(again, {"shape"}).find("shape 6 3 2/1/341 2/2/1024"), std::string::npos);
}

// Measure texts of both staves: options 14 to 16 choose the kinds of block that become expressions.
TEST_F(ExpressionCommands, MeasureTextsBecomeExpressionsOfTheirStaff) {
    // A measuretext line gives staff first and then measure, the other way round from assign: "2
    // 1" is staff 2 in measure 1 and becomes "assign 1 2". The third block is the one with two
    // lines of text.
    Make("measuretexts", "staff 1\nstaff 2\nmeasure 1-2\nmusic 1 1\n C4:1 | C4:1\n"
                         "measuretext 1 1 \"^font(Times)^size(12)rit.\" x -30 y 50\n"
                         "measuretext 2 1 \"^font(Times)^size(10)a tempo\" x 200 bounded\n"
                         "measuretext 2 2 \"^font(Times)^size(12)dolce\" \"cantabile\"\n");
    const char* rit = "measuretext 1 1 \"^font(Times)^size(12)rit.\" x -30 y 50\n";
    const char* tempo = "measuretext 2 1 \"^font(Times)^size(10)a tempo\" x 200 bounded\n";
    const char* dolce = "measuretext 2 2 \"^font(Times)^size(12)dolce\" \"cantabile\"\n";
    // Option 13 turns the conversion on. Bounded blocks (14) and unbounded ones (15) are taken
    // unless switched off, blocks of several lines (16) only when switched on. A negative x
    // becomes a shift, a positive one a position. The offset is y less 3.6 times the font size,
    // cut to a whole number: 50 - 43 = 7 at 12 points, 0 - 36 = -36 at 10.
    struct Case {
        const char* name;
        const char* sets;
        std::string left, assigned;
    } cases[] = {
        {"single lines", " --set 13=1", dolce,
         "assign 1 1 1 shift -30 offset 7\nassign 1 2 2 at 200 offset -36\n"},
        {"and several lines", " --set 13=1 --set 16=1", "",
         "assign 1 1 1 shift -30 offset 7\nassign 1 2 2 at 200 offset -36\nassign 2 2 3 offset -43\n"},
        {"unbounded only", " --set 13=1 --set 14=0", std::string(tempo) + dolce,
         "assign 1 1 1 shift -30 offset 7\n"},
        {"bounded only", " --set 13=1 --set 15=0", std::string(rit) + dolce,
         "assign 1 2 1 at 200 offset -36\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Muvora("run " + doc.string() + " 172 --select all" + c.sets + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        // A converted block leaves the measure texts, so the two lists together show that none is
        // lost or kept twice.
        EXPECT_EQ(Lines(out, {"measuretext"}), c.left);
        EXPECT_EQ(Lines(out, {"assign"}), c.assigned);
    }
    const std::string original = ReadFile(doc);
    // With both conversions off (its defaults) it does nothing: the run is refused, naming them.
    std::filesystem::remove(out);
    Outcome off = Muvora("run " + doc.string() + " 172 --select all -o " + out.string());
    EXPECT_EQ(off.status, 1) << off.err;
    EXPECT_NE(off.err.find("every switch that makes it act is off; set one on (--set N=on): 1 'Convert "
                           "measure-attached expressions into per-staff ones?', 13 'Convert measure-attached "
                           "text blocks to text expressions:'"),
              std::string::npos)
        << off.err;
    // The cases above wrote to this path, so it was removed before the run; otherwise an old file
    // would hide that a refused run writes none.
    EXPECT_FALSE(std::filesystem::exists(out));
    Outcome r = Muvora("run " + doc.string() + " 172 --select all --dialog \"press Cancel\"");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
}

// A shared expression becomes one on each staff its list names, each the staff's own: a second run
// finds nothing shared left to convert.
TEST_F(ExpressionCommands, SharedExpressionsBecomeEachStaffsOwn) {
    // Staff 2's own expression in measure 1 must pass through untouched; only the one on staff 0
    // in measure 3 is split.
    Make("perstaff", "staff 1\nstaff 2\nstaff 3\nmeasure 1-3\n"
                     "expression 1 \"^font(Times)^size(12)dolce\"\nassign 1 2 1 at 512\nassign 3 0 1\n");
    struct Case {
        const char *name, *sets, *assigned;
    } const cases[] = {
        {"every staff", "", "assign 1 2 1 at 512\nassign 3 1 1\nassign 3 2 1\nassign 3 3 1\n"},
        {"the first staff only", " --set 3=1", "assign 1 2 1 at 512\nassign 3 1 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r =
            Muvora("run " + doc.string() + " 172 --select all --set 1=1" + c.sets + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(out, {"assign"}), c.assigned);
        const std::filesystem::path again = dir / "again.json";
        // The same switches are given again, so the conversion is still asked for and it is the
        // missing staff 0 that leaves nothing to do.
        r = Muvora("run " + out.string() + " 172 --select all --set 1=1" + c.sets + " -o " + again.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("ran and changed nothing in the document"), std::string::npos) << r.err;
    }
}

// A block without a font or size of its own takes the document's default text font (record 8), not
// what the block converted before it had; a document without that record (as `new` makes them) gives
// it Times New Roman 16, as labels get, where it became a music-font expression of size 0.
TEST_F(ExpressionCommands, EachTextBlockStartsFromTheDefaultFont) {
    // The block with its own font comes first, so a font carried over from one block to the next
    // would show as Arial 20 on "plain".
    Make("blockfonts", "staff 1\nmeasure 1-2\nmeasuretext 1 1 \"^font(Arial)^size(20)big\" y 10\n"
                       "measuretext 1 2 \"plain\" y 10\n");
    const std::string json = ReadFile(doc), records = "\"records\": [";
    std::string withFont = json;
    // Record 8: Times (font 1), 12 point, plain.
    withFont.insert(withFont.find(records) + records.size(),
                    "{\"tag\":\"pfdf\",\"key\":{\"id\":8},\"bytes\":\"01000c000000000000000000\"},\n");
    // Converting the plain block alone gives it the same font and offset as converting it after
    // the Arial one. The offsets show the size really used, since y is 10 throughout: 10 - 72 =
    // -62 at 20 points, 10 - 43 = -33 at 12 and 10 - 57 = -47 at 16.
    struct Case {
        const char *name, *measures;
        std::string json, converted;
    } const cases[] = {
        {"with the default font", "all", withFont,
         "expression 1 \"^font(Arial)^size(20)big\"\nexpression 2 \"^font(Times)^size(12)plain\"\n"
         "assign 1 1 1 offset -62\nassign 2 1 2 offset -33\n"},
        {"the plain block alone", "1:2", withFont,
         "expression 1 \"^font(Times)^size(12)plain\"\nassign 2 1 1 offset -33\n"},
        {"without it", "all", json,
         "expression 1 \"^font(Arial)^size(20)big\"\nexpression 2 \"^font(Times New Roman)^size(16)plain\"\n"
         "assign 1 1 1 offset -62\nassign 2 1 2 offset -47\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(doc) << c.json;
        // The stream above is a temporary and closes at the end of its statement, so the file is
        // complete before this run reads it.
        Outcome r =
            Muvora("run " + doc.string() + " 172 --select " + c.measures + " --set 13=1 -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(out, {"expression ", "assign"}), c.converted);
    }
}

// Find's text-expression search through its dialog: the rows of the result list it shows.
struct FindCommand : CommandRun {
    // The text goes into the quoted dialog script as it is, so it must hold no double quote and no
    // semicolon, which separates the script's steps.
    std::string Found(const std::string& text, bool musicFont) {
        const Outcome r = Muvora("run " + doc.string() +
                                 " Find... --select all --dialog \"set 'Find text expressions:'=" + text +
                                 "; set 'Must be music font:'=" + (musicFont ? "on" : "off") +
                                 "; press Go; show; close\" -o " + out.string());
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // form.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFile(out), ReadFile(doc)) << "Find changes nothing";
        std::string rows;
        // The marker that opens a row is ten characters long, six spaces and "[ ] ", hence the 10
        // skipped and taken off the length. What is left is the row's number and its quoted text,
        // up to the line's end.
        for (size_t at = r.out.find("      [ ] "); at != std::string::npos;
             at = r.out.find("      [ ] ", at + 1))
            rows += r.out.substr(at + 10, r.out.find('\n', at) - at - 10) + "\n";
        return rows;
    }
};

// With "Must be music font" only the definitions set in the music font count, letter case and all.
TEST_F(FindCommand, TheMusicFontOptionFindsOnlyTheMusicFontsDynamic) {
    // Both definitions read "mf" and differ in font. Measure 7 is assigned before measure 3, so
    // the expected rows also show that results come in the order of the measures.
    Make("find-music",
         "staff 1\nmeasure 1-8\nmusic 1 1\n C4:1 | C4:1 | C4:1 | C4:1 | C4:1 | C4:1 | C4:1 | C4:1\n"
         "expression 1 \"^font(Maestro)^size(24)mf\" marking 1\n"
         "expression 2 \"^font(Times)^size(12)mf\"\n"
         "assign 7 1 1\nassign 3 1 2 at 1024\n");
    EXPECT_EQ(Found("mf", true), "1 \"meas 7\"\n");
    EXPECT_EQ(Found("mf", false), "1 \"meas 3\"\n2 \"meas 7\"\n");
    // An empty result is a row of its own, not an empty list. Without the music font option the
    // search ignores letter case, so the same "MF" finds both.
    EXPECT_EQ(Found("MF", true), "1 \"Nothing found.\"\n");
    EXPECT_EQ(Found("MF", false), "1 \"meas 3\"\n2 \"meas 7\"\n");
}

// The example's assignments name their staves: each text is found where it is assigned.
TEST_F(FindCommand, FindsTheExamplesExpressionsOnTheirStaves) {
    // The example is read from the source tree, so this test needs MUVORA_SOURCE_DIR set in its
    // environment. Changing the texts or measures of that example means changing the rows expected
    // below.
    std::ifstream example(std::string(std::getenv("MUVORA_SOURCE_DIR")) + "/examples/expressions.txt");
    std::stringstream score;
    score << example.rdbuf() << "music 1 1\n C4:1 | D4:1 | E4:1\nmusic 2 1\n C3:1 | D3:1 | E3:1\n";
    Make("find-example", score.str());
    EXPECT_EQ(Found("dolce", false), "1 \"meas 1\"\n");
    EXPECT_EQ(Found("arco", false), "1 \"meas 2\"\n");
    EXPECT_EQ(Found("pizz", false), "1 \"meas 2\"\n");
    EXPECT_EQ(Found("f", true), "1 \"meas 3\"\n");
    // Measure 1 alone is expected, although the "pizz" found in measure 2 starts with the same
    // letter.
    EXPECT_EQ(Found("p", true), "1 \"meas 1\"\n");
}

} // namespace
